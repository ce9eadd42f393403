// Makes a picture resource file ("VIRI Pictures", picture version 10): each
// picture's flags, size, unpacked size and palette choice, the shared
// palettes, and each picture's data as plain rows or a run-length encoded
// block, optionally LZO1X-compressed. The writer stores what it is given
// without judging it, so tests can also make pictures the reader must refuse.
// One thread; owns copies of the pictures it was given.
#pragma once

#include "framework/mm/writer/ResourceFileWriter.h"

#include <cstdint>
#include <string>
#include <vector>

enum class PicturePalette { None, Own, Shared };

struct PictureSource {
    int32_t width = 0;
    int32_t height = 0;
    bool eightBit = false;
    uint8_t transparencyMode = 0; // 0 opaque, 1 colour key, 2 premultiplied, 3 blended
    // Rows top first, width x bytes per pixel each without padding; a 32-bit
    // pixel is the bytes blue, green, red, transparency.
    std::vector<uint8_t> pixels;
    PicturePalette palette = PicturePalette::None;
    std::vector<uint8_t> ownPalette; // 1024 bytes: 256 entries of blue, green, red, transparency
    uint16_t sharedPalette = 0;      // index into the shared palettes
    bool encoded = false;    // run-length encode; plain rows when the block would pass 64 KB
    bool compressed = false; // LZO1X-compress the data
    std::string name;
};

class PictureFileWriter {
  public:
    static constexpr uint16_t kPictureVersion = 10;
    static constexpr size_t kPaletteSize = 1024;
    static constexpr size_t kMaxEncodedBlock = 65535;

    explicit PictureFileWriter(uint16_t collectionNumber);

    // Adds a shared palette of 1024 bytes; returns its index.
    uint16_t addSharedPalette(const std::vector<uint8_t>& palette);
    // Returns the picture's index.
    int32_t addPicture(const PictureSource& picture);

    // Whether the picture was stored as an encoded block (after any fall-back).
    bool storedEncoded(int32_t index) const;

    // The file; little-endian unless a big-endian twin is asked for (tests).
    std::vector<uint8_t> write(ResourceByteOrder order = ResourceByteOrder::Little) const;

    // Row stride of plain rows: width x bytes per pixel rounded up to 4.
    static int32_t rowStride(int32_t width, int32_t bytesPerPixel);

  private:
    struct Stored {
        PictureSource source;
        bool encoded;
        std::vector<uint8_t> encodedBlock; // little-endian
    };
    std::vector<uint8_t> dataOf(const Stored& picture, ResourceByteOrder order) const;
    std::vector<uint8_t> plainRows(const PictureSource& picture) const;
    bool isSkipped(const PictureSource& picture, int32_t x, int32_t y) const;
    std::vector<uint8_t> encodeBlock(const PictureSource& picture) const;
    const uint8_t* paletteOf(const PictureSource& picture) const;

    ResourceFileWriter container_;
    std::vector<std::vector<uint8_t>> sharedPalettes_;
    std::vector<Stored> pictures_;
};
