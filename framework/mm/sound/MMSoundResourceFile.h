// A sound resource file ("VIRI Sounds", section version 8): per sound a format
// byte, a coding byte, a lip-sync byte count and a decoded byte count, and a
// subfile of lip-sync bytes, frame-size table (compressed sounds) and data.
// Opening checks that every streamed sound has a head divisor, that the
// lip-sync bytes and frame-size table fit in the sound's subfile, so no size
// derived from them can be negative. Used under the sound loader's lock;
// owns its tables.
#pragma once

#include "framework/mm/resources/MMResourceFileWithNamedSubfiles.h"
#include "framework/mm/sound/MMSoundResourceInfo.h"

class MMSoundResourceFile : public MMResourceFileWithNamedSubfiles, public MMSoundResourceInfo {
  public:
    static constexpr int32_t kErrorBase = 14;
    static constexpr uint16_t kSoundVersion = 8;

    MMSoundResourceFile() : MMResourceFileWithNamedSubfiles(kErrorBase) {}
    ~MMSoundResourceFile() override;

    const char* kindTag() const override { return "MMA"; }
    const char* magic() const override { return "VIRI Sounds"; }
    bool readContents() override;
    bool writeContents() override;
    void allocateTables() override;
    bool closeFile(bool deleteFile, bool failed) override;

    // Bytes of PCM the sound decodes to; for PCM the subfile less the lip-sync bytes.
    uint32_t getDecodedSize(int16_t sound) const;
    int32_t getDuration(int16_t sound) const;
    // Compressed sounds: the number of frames and the bytes of their size table.
    uint32_t getFrameCount(int16_t sound) const;

    // Producers of files set the tables of a created file.
    void setFormatByte(int16_t sound, uint8_t format) { formats_[sound] = format; }
    void setCodingByte(int16_t sound, uint8_t coding) { codings_[sound] = coding; }
    void setLipSyncSize(int16_t sound, uint32_t size);
    void setDecodedSize(int16_t sound, uint32_t size);

  private:
    bool readKeyedTable(KeyedTable& table, const bool* keyed);
    bool checkSounds();
};
