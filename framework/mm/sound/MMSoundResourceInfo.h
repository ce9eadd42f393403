// The per-sound tables of a sound resource file: format and coding bytes, and
// the lip-sync and decoded byte counts, each kept sparse (sorted sound numbers
// and their values) when fewer than two thirds of the sounds have one, else
// dense. Lookups of a sound number outside the file give 0. Same thread rules
// as the sound file; owns its tables.
#pragma once

#include "framework/uu/UUPointerArray.h"

#include <cstdint>

class MMSoundResourceInfo {
  public:
    // A count per sound, for the sounds that have one.
    class KeyedTable {
      public:
        // Keeps values[i] for every i where keyed[i]; sparse or dense as fits.
        void build(const uint32_t* values, const bool* keyed, int32_t soundCount);
        uint32_t lookup(int32_t sound) const;
        // Dense with every value 0.
        void fillDense(int32_t soundCount);
        void set(int32_t sound, uint32_t value) { values_[sound] = value; }
        bool isSparse() const { return keys_.count() > 0; }
        bool hasStorage() const { return values_.count() > 0; }
        const uint32_t* values() const { return values_.elements(); }
        void clear();

      private:
        UUArray<uint16_t> keys_; // sorted sound numbers; empty when dense
        UUArray<uint32_t> values_;
    };

    int32_t soundCount() const { return formats_.count(); }
    bool isSound(int32_t sound) const { return sound >= 0 && sound < formats_.count(); }

    uint8_t formatByte(int32_t sound) const { return isSound(sound) ? formats_[sound] : 0; }
    uint8_t codingByte(int32_t sound) const { return isSound(sound) ? codings_[sound] : 0; }
    // 0 11025 Hz, 1 22050 Hz, 2 and 3 44100 Hz.
    int32_t getRateCode(int32_t sound) const { return formatByte(sound) & 0x3; }
    bool is16Bit(int32_t sound) const { return formatByte(sound) & 0x4; }
    bool isStereo(int32_t sound) const { return formatByte(sound) & 0x8; }
    // 0: the whole sound stays in memory; else a head stays and the rest streams.
    int32_t getPreloadMode(int32_t sound) const { return (formatByte(sound) >> 4) & 0x3; }
    bool hasLipSync(int32_t sound) const { return (formatByte(sound) >> 6) != 0; }
    // 0 PCM, 1 byte-delta, 2 and 3 compressed frames.
    int32_t getCoding(int32_t sound) const { return codingByte(sound) & 0x3; }
    int32_t getHeadDivisor(int32_t sound) const { return (codingByte(sound) >> 2) & 0x1F; }

    uint32_t getLipSyncSize(int32_t sound) const;
    // For PCM the subfile's bytes after the lip-sync bytes (given by the file).
    uint32_t storedDecodedSize(int32_t sound) const;

  protected:
    UUArray<uint8_t> formats_;
    UUArray<uint8_t> codings_;
    KeyedTable lipSyncSizes_;
    KeyedTable decodedSizes_;
};

// Milliseconds of decodedSize bytes of PCM at the rate code, sample size and channels.
int32_t MMSoundDurationMs(uint32_t decodedSize, int32_t rateCode, bool sixteenBit, bool stereo);
