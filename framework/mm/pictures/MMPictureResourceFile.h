// A picture resource file ("VIRI Pictures", picture version 10): per picture a
// flags byte (8 or 32 bits, transparency mode, plain or run-length encoded),
// its size, the size its LZO1X data unpack to (0 when stored as is) and its
// palette choice (none, its own, or one of the shared palettes), then the
// shared palettes. The picture loader reads the pictures' data on demand.
// Stage thread while the game runs, main thread before and after; owns its
// tables.
#pragma once

#include "framework/af/AFPalette.h"
#include "framework/mm/resources/MMResourceFileWithNamedSubfiles.h"

struct MMPictureSize {
    int32_t width = 0;
    int32_t height = 0;
};

class MMPictureResourceFile : public MMResourceFileWithNamedSubfiles {
  public:
    static constexpr int32_t kErrorBase = 4;
    static constexpr uint16_t kPictureVersion = 10;

    MMPictureResourceFile() : MMResourceFileWithNamedSubfiles(kErrorBase) {}
    ~MMPictureResourceFile() override;

    const char* kindTag() const override { return "MMP"; }
    const char* magic() const override { return "VIRI Pictures"; }
    bool readContents() override;
    bool writeContents() override;
    void allocateTables() override;
    bool closeFile(bool deleteFile, bool failed) override;

    // Per picture; an index outside the file gives 0 (and an empty size).
    bool isPicture(int32_t index) const { return index >= 0 && index < flags_.count(); }
    bool is8Bit(int16_t index) const { return flagsOf(index) & 0x01; }
    int32_t transparencyMode(int16_t index) const { return (flagsOf(index) >> 2) & 0x3; }
    bool isEncoded(int16_t index) const { return flagsOf(index) & 0x10; }
    MMPictureSize size(int16_t index) const {
        return isPicture(index) ? sizes_[index] : MMPictureSize{};
    }
    uint32_t unpackedSize(int16_t index) const {
        return isPicture(index) ? unpackedSizes_[index] : 0;
    }
    // 0 none, 1 its own (the first 1024 bytes of its data), 2 shared.
    int32_t paletteKind(int16_t index) const;
    // The shared palette's index for kind 2, else -1.
    int32_t sharedPalette(int16_t index) const;
    int32_t paletteCount() const { return palettes_.count(); }
    // Shared palette k; the caller keeps k below paletteCount.
    const AFPalette& palette(int16_t k) const { return palettes_[k]; }

  private:
    uint8_t flagsOf(int16_t index) const { return isPicture(index) ? flags_[index] : 0; }

    UUArray<uint8_t> extraBytes_;
    UUArray<uint8_t> flags_;
    UUArray<MMPictureSize> sizes_;
    UUArray<uint32_t> unpackedSizes_;
    UUArray<uint8_t> paletteChoices_;
    UUArray<AFPalette> palettes_;
};
