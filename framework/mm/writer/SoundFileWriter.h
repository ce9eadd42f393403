// Makes a sound resource file ("VIRI Sounds", section version 8): each sound's
// format and coding bytes, lip-sync and decoded byte counts, and a subfile of
// lip-sync bytes, frame-size table (compressed sounds) and sound data. One
// thread; owns copies of the sounds it was given.
#pragma once

#include "framework/mm/writer/ResourceFileWriter.h"

#include <cstdint>
#include <string>
#include <vector>

struct SoundSource {
    uint8_t rateCode = 1; // 0 11025 Hz, 1 22050 Hz, 2 44100 Hz
    bool sixteenBit = true;
    bool stereo = false;
    uint8_t preloadMode = 0;          // 0 whole sound in memory, else streamed after a head
    uint8_t coding = 0;               // 0 PCM, 1 byte-delta, 2 compressed frames
    uint8_t headDivisor = 1;          // 1 to 31, used when preloadMode is not 0
    std::vector<uint8_t> lipSync;     // one signed mouth level per 40 ms
    bool claimsLipSync = false;       // the format byte marks lip sync even without levels
    std::vector<uint16_t> frameSizes; // compressed sounds: the size of each frame
    std::vector<uint8_t> data;        // PCM samples little-endian, or codes, or frames
    uint32_t decodedSize = 0;         // coded sounds: bytes of PCM that decoding yields
    std::string name;

    uint8_t formatByte() const;
    uint8_t codingByte() const;
};

class SoundFileWriter {
  public:
    static constexpr uint16_t kSoundVersion = 8;

    explicit SoundFileWriter(uint16_t collectionNumber);

    // Returns the sound's index.
    int32_t addSound(const SoundSource& sound);

    // The file; little-endian unless a big-endian twin is asked for (tests):
    // the twin stores the frame-size table and 16-bit PCM samples big-endian.
    std::vector<uint8_t> write(ResourceByteOrder order = ResourceByteOrder::Little) const;

  private:
    static std::vector<uint8_t> subfileOf(const SoundSource& sound, ResourceByteOrder order);

    ResourceFileWriter container_;
    std::vector<SoundSource> sounds_;
};
