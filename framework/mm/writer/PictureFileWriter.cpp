/*
 * Collects pictures and shared palettes, then lays them out as tables and one subfile for each
 * picture. addPicture does the run-length encoding at once and keeps the block in little-endian
 * order. write takes each picture through dataOf, which joins palette and pixels and swaps them if
 * needed, then through LZO if asked, and hands the result to the container. Shared palettes that
 * blended eight-bit pictures use must be added before those pictures, because encoding looks up
 * their transparency in addPicture.
 */
#include "framework/mm/writer/PictureFileWriter.h"

#include <lzo/lzo1x.h>

#include <stdexcept>

namespace {

int32_t bytesPerPixel(const PictureSource& picture) {
    return picture.eightBit ? 1 : 4;
}

// Bit 0 marks eight-bit pixels, bits 2 and 3 hold the transparency mode, and bit 4 marks an
// encoded block. An encoded eight-bit picture of mode 1 gives 0x01 + 0x04 + 0x10 = 0x15. The
// encoded argument is the outcome of addPicture, not the wish in the source, since a block that is
// too large falls back to plain rows.
uint8_t flagsOf(const PictureSource& picture, bool encoded) {
    uint8_t flags = picture.eightBit ? 0x01 : 0x00;
    flags |= (picture.transparencyMode & 0x3) << 2;
    if (encoded)
        flags |= 0x10;
    return flags;
}

uint8_t paletteChoiceOf(const PictureSource& picture) {
    switch (picture.palette) {
    case PicturePalette::None:
        return 0;
    case PicturePalette::Own:
        return 1;
    case PicturePalette::Shared:
        // 0 and 1 are taken by None and Own, so shared palette 3 is stored as 5.
        return static_cast<uint8_t>(2 + picture.sharedPalette);
    }
    return 0;
}

std::vector<uint8_t> lzoCompress(const std::vector<uint8_t>& data) {
    if (lzo_init() != LZO_E_OK)
        throw std::runtime_error("LZO cannot start");
    // LZO can make data that does not compress slightly larger, and this is its worst-case output
    // size. The compressor does not check the room itself, so a smaller buffer could be overrun.
    std::vector<uint8_t> out(data.size() + data.size() / 16 + 64 + 3);
    std::vector<uint8_t> work(LZO1X_1_MEM_COMPRESS);
    lzo_uint outSize = out.size();
    if (lzo1x_1_compress(data.data(), data.size(), out.data(), &outSize, work.data()) != LZO_E_OK)
        throw std::runtime_error("LZO compression failed");
    out.resize(outSize);
    return out;
}

// Appends one run count, splitting runs longer than 255 with empty runs of the
// other kind between the pieces.
void appendRun(std::vector<uint8_t>& counts, int32_t length) {
    // A length of 600 gives 255, 0, 255, 0, 90, while 255 stays a single count. A length of 0
    // still writes one 0, which keeps skip and copy counts alternating.
    while (length > 255) {
        counts.push_back(255);
        counts.push_back(0);
        length -= 255;
    }
    counts.push_back(static_cast<uint8_t>(length));
}

} // namespace

PictureFileWriter::PictureFileWriter(uint16_t collectionNumber)
    : container_("VIRI Pictures", true) {
    container_.setCollectionNumber(collectionNumber);
}

uint16_t PictureFileWriter::addSharedPalette(const std::vector<uint8_t>& palette) {
    std::vector<uint8_t> copy = palette;
    // Forces 1024 bytes, cutting or padding with zeros, so that a lookup of entry 255, whose last
    // byte is at 1023, stays inside the palette.
    copy.resize(kPaletteSize);
    sharedPalettes_.push_back(std::move(copy));
    return static_cast<uint16_t>(sharedPalettes_.size() - 1);
}

int32_t PictureFileWriter::rowStride(int32_t width, int32_t bytes) {
    // An eight-bit row of 5 pixels takes 8 bytes; 32-bit rows are multiples of 4 already.
    return (width * bytes + 3) & ~3;
}

const uint8_t* PictureFileWriter::paletteOf(const PictureSource& picture) const {
    if (picture.palette == PicturePalette::Own && picture.ownPalette.size() >= kPaletteSize)
        return picture.ownPalette.data();
    if (picture.palette == PicturePalette::Shared && picture.sharedPalette < sharedPalettes_.size())
        return sharedPalettes_[picture.sharedPalette].data();
    return nullptr;
}

// A pixel goes into a skip run when the picture's mode would leave the
// destination unchanged there.
bool PictureFileWriter::isSkipped(const PictureSource& picture, int32_t x, int32_t y) const {
    if (picture.transparencyMode == 0)
        return false;
    size_t at = static_cast<size_t>(y) * picture.width * bytesPerPixel(picture) +
                x * bytesPerPixel(picture);
    // In 32-bit pictures the fourth byte decides for modes 1 to 3 alike; 255 is fully transparent.
    if (!picture.eightBit)
        return picture.pixels[at + 3] == 255;
    uint8_t index = picture.pixels[at];
    if (picture.transparencyMode == 1)
        return index == 0;
    // Without a usable palette no pixel is skipped, so they are all stored.
    const uint8_t* palette = paletteOf(picture);
    return palette && palette[4 * index + 3] == 255;
}

// The block holds h offsets of the rows' counts, h + 1 offsets of the rows' pixels, the counts,
// padding to a multiple of 4, and the pixels. Offsets are 16 bits wide and relative to the block's
// start. An empty result means that the block would be too large.
std::vector<uint8_t> PictureFileWriter::encodeBlock(const PictureSource& picture) const {
    int32_t w = picture.width, h = picture.height, bpp = bytesPerPixel(picture);
    std::vector<std::vector<uint8_t>> counts(h), pixels(h);
    for (int32_t y = 0; y < h; ++y) {
        int32_t x = 0;
        while (x < w) {
            // Each row starts with a skip count, then copy and skip counts alternate. With 5
            // pixels of which the first 2 are skipped the counts are 2, 3; if the last 2 are
            // skipped they are 0, 3, 2.
            int32_t start = x;
            while (x < w && isSkipped(picture, x, y))
                ++x;
            appendRun(counts[y], x - start);
            // A row that ends in a skip run gets no empty copy run after it.
            if (x == w)
                break;
            start = x;
            while (x < w && !isSkipped(picture, x, y))
                ++x;
            appendRun(counts[y], x - start);
            const uint8_t* row = picture.pixels.data() + static_cast<size_t>(y) * w * bpp;
            pixels[y].insert(pixels[y].end(), row + start * bpp, row + x * bpp);
        }
    }
    size_t countsStart = 2 * (2 * static_cast<size_t>(h) + 1);
    size_t countsSize = 0, pixelsSize = 0;
    for (int32_t y = 0; y < h; ++y) {
        countsSize += counts[y].size();
        pixelsSize += pixels[y].size();
    }
    size_t pixelsStart = (countsStart + countsSize + 3) & ~size_t(3);
    // The last offset written is the end of the pixels, so this limit keeps all the offsets within
    // 16 bits.
    if (pixelsStart + pixelsSize > kMaxEncodedBlock)
        return {};

    ResourceBytes block;
    size_t offset = countsStart;
    for (int32_t y = 0; y < h; ++y) {
        block.u16(static_cast<uint16_t>(offset));
        offset += counts[y].size();
    }
    offset = pixelsStart;
    for (int32_t y = 0; y < h; ++y) {
        block.u16(static_cast<uint16_t>(offset));
        offset += pixels[y].size();
    }
    // The extra entry ends the last row, so a row's pixel size is the next offset minus its own.
    block.u16(static_cast<uint16_t>(offset));
    for (int32_t y = 0; y < h; ++y)
        block.append(counts[y]);
    // With 2 rows the counts start at 10; 4 bytes of counts end at 14, and 2 zeros bring the
    // pixels to 16.
    block.zeros(pixelsStart - block.size());
    for (int32_t y = 0; y < h; ++y)
        block.append(pixels[y]);
    return std::move(block.data());
}

int32_t PictureFileWriter::addPicture(const PictureSource& picture) {
    Stored stored{picture, false, {}};
    // Pictures without any area stay plain, so an empty block here can only mean that the limit
    // was passed.
    if (picture.encoded && picture.width > 0 && picture.height > 0) {
        stored.encodedBlock = encodeBlock(picture);
        stored.encoded = !stored.encodedBlock.empty();
    }
    pictures_.push_back(std::move(stored));
    return static_cast<int32_t>(pictures_.size() - 1);
}

bool PictureFileWriter::storedEncoded(int32_t index) const {
    return pictures_[index].encoded;
}

std::vector<uint8_t> PictureFileWriter::plainRows(const PictureSource& picture) const {
    int32_t bpp = bytesPerPixel(picture);
    size_t rowBytes = static_cast<size_t>(picture.width) * bpp;
    size_t stride = rowStride(picture.width, bpp);
    // Starting from zeros leaves the row padding zero, as well as whatever the source has too few
    // pixels for.
    std::vector<uint8_t> out(stride * picture.height, 0);
    for (int32_t y = 0; y < picture.height; ++y)
        for (size_t i = 0; i < rowBytes && y * rowBytes + i < picture.pixels.size(); ++i)
            out[y * stride + i] = picture.pixels[y * rowBytes + i];
    return out;
}

std::vector<uint8_t> PictureFileWriter::dataOf(const Stored& picture,
                                               ResourceByteOrder order) const {
    const PictureSource& source = picture.source;
    std::vector<uint8_t> data;
    if (source.palette == PicturePalette::Own) {
        data = source.ownPalette;
        data.resize(kPaletteSize);
    }
    size_t pixelsStart = data.size();
    std::vector<uint8_t> pixels = picture.encoded ? picture.encodedBlock : plainRows(source);
    data.insert(data.end(), pixels.begin(), pixels.end());

    if (order == ResourceByteOrder::Big) {
        if (source.palette == PicturePalette::Own)
            swapUnits32(data, 0, 256);
        if (picture.encoded) {
            size_t h = source.height;
            // Reads the offsets as little-endian, so it must run before the offset table itself is
            // swapped below.
            auto offsetAt = [&](size_t entry) {
                return static_cast<size_t>(data[pixelsStart + 2 * entry] |
                                           data[pixelsStart + 2 * entry + 1] << 8);
            };
            if (!source.eightBit) {
                // Entry h is where the first row's pixels start and entry 2 * h where the last
                // row's end. Only this range holds 32-bit units; the counts are single bytes and
                // stay as they are.
                size_t first = offsetAt(h), last = offsetAt(2 * h);
                swapUnits32(data, pixelsStart + first, (last - first) / 4);
            }
            swapUnits16(data, pixelsStart, 2 * h + 1);
        } else if (!source.eightBit) {
            swapUnits32(data, pixelsStart, pixels.size() / 4);
        }
    }
    return data;
}

std::vector<uint8_t> PictureFileWriter::write(ResourceByteOrder order) const {
    std::vector<ResourceSubfile> subfiles;
    std::vector<uint32_t> unpackedSizes;
    for (const Stored& picture : pictures_) {
        std::vector<uint8_t> data = dataOf(picture, order);
        uint32_t unpacked = 0;
        // Byte order is settled before compression, since packed data can no longer be swapped. An
        // unpacked size of 0 marks data stored without compression.
        if (picture.source.compressed) {
            unpacked = static_cast<uint32_t>(data.size());
            data = lzoCompress(data);
        }
        unpackedSizes.push_back(unpacked);
        subfiles.push_back({std::move(data), picture.source.name, 0});
    }

    ResourceBytes tables(order);
    tables.u16(kPictureVersion);
    tables.zeros(pictures_.size()); // extra bytes
    for (const Stored& picture : pictures_)
        tables.u8(flagsOf(picture.source, picture.encoded));
    for (const Stored& picture : pictures_)
        tables.u32(static_cast<uint32_t>(picture.source.height) << 16 |
                   (static_cast<uint32_t>(picture.source.width) & 0xFFFF));
    for (uint32_t unpacked : unpackedSizes)
        tables.u32(unpacked);
    for (const Stored& picture : pictures_)
        tables.u8(paletteChoiceOf(picture.source));
    tables.u16(static_cast<uint16_t>(sharedPalettes_.size()));
    for (const std::vector<uint8_t>& palette : sharedPalettes_) {
        size_t start = tables.size();
        tables.append(palette);
        // append copies bytes unchanged, so the palette's 256 entries are swapped in the output,
        // leaving the stored palette ready for another write.
        if (order == ResourceByteOrder::Big)
            swapUnits32(tables.data(), start, 256);
    }
    return container_.build(order, subfiles, tables.data());
}
