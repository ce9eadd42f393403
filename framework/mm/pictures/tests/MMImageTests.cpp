/*
 * Checks how picture descriptions are validated, how pixel addresses are found in plain and
 * encoded pictures, and how an encoded block changes byte order. Blocks come from
 * MMBuildEncodedBlock, mostly as the three-row sample of skipCopySkipBlock, and are described with
 * MMDescribeEncoded before isValid or pixelAddress is asked. Damage tests alter a copy of a good
 * block, so a refusal can be traced to the one change made. The byte positions they use depend on
 * three rows.
 */
#include "framework/mm/pictures/MMBitmap.h"
#include "framework/mm/pictures/MMEncodedImage.h"
#include "framework/mm/testsupport/MMEncodedBlockBuilder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Keeps the pixel pointer as given, so the buffer must outlive the bitmap. It does no checking,
// which lets the tests build invalid descriptions.
MMBitmap describe(int32_t format, int32_t bits, int32_t bytes, int32_t mode, MMRect bounds,
                  uint8_t* pixels, int32_t stride) {
    MMBitmap bitmap;
    bitmap.format = format;
    bitmap.bitsPerPixel = bits;
    bitmap.bytesPerPixel = bytes;
    bitmap.transparencyMode = mode;
    bitmap.bounds = bounds;
    bitmap.pixelPointer = pixels;
    bitmap.rowStride = stride;
    return bitmap;
}

// Width 10 rows: skip 3, copy 4, skip 3.
std::vector<uint8_t> skipCopySkipBlock(int32_t bytesPerPixel) {
    // The four copied pixels of row 0 get bytes counting up from 1, so a wrong pixel or byte order
    // is noticed.
    std::vector<uint8_t> pixels(4 * bytesPerPixel);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>(i + 1);
    // Row 0 mixes skips and a copy, row 1 is copied whole after a skip of 0, and row 2 is one skip
    // with no pixel bytes.
    return MMBuildEncodedBlock(
        {{{3, 4, 3}, pixels}, {{0, 10}, std::vector<uint8_t>(10 * bytesPerPixel, 9)}, {{10}, {}}});
}

} // namespace

TEST(MMImageDescription, ValidityOfDescriptionsAndBitmaps) {
    uint8_t pixels[64] = {};
    struct Case {
        MMBitmap bitmap;
        bool valid;
    } cases[] = {
        {describe(0, 8, 1, 0, {0, 0, 0, 10}, pixels, 0), false}, // zero width
        {describe(0, 8, 1, 0, {0, 0, 1, 1}, pixels, 0), true},
        {describe(0, 8, 1, 0, {0, 5, 1, 5}, pixels, 0), false},  // zero height
        {describe(2, 24, 3, 1, {0, 0, 1, 1}, pixels, 3), false}, // 24 bits keyed
        {describe(2, 24, 3, 0, {0, 0, 1, 1}, pixels, 3), true},
        {describe(1, 24, 3, 0, {0, 0, 1, 1}, pixels, 4), false}, // 32-bit format, 24 bits
        {describe(1, 32, 4, 4, {0, 0, 1, 1}, pixels, 4), false}, // unknown mode
        {describe(3, 32, 4, 0, {0, 0, 1, 1}, pixels, 4), false}, // unknown format
        {describe(1, 32, 3, 0, {0, 0, 1, 1}, pixels, 4), false}, // bytes x 8 != bits
        {describe(1, 32, 4, 3, {0, 0, 10, 1}, pixels, -40), true},
        {describe(1, 32, 4, 3, {0, 0, 10, 1}, pixels, 39), false},
        {describe(1, 32, 4, 3, {0, 0, 10, 1}, pixels, 0), true},
        {describe(1, 32, 4, 3, {0, 0, 10, 1}, nullptr, 40), false},
    };
    // Ten 32-bit pixels take 40 bytes, so a stride of 39 is refused while -40, for rows stored
    // bottom up, is accepted. A stride of 0 is accepted too, even for that width.
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].bitmap.isValid(), cases[i].valid) << "case " << i;
}

TEST(MMBitmap, SubBitmapAddressesTheRectanglesTopLeftPixel) {
    uint8_t pixels[4 * 10 * 10] = {};
    uint8_t* bottomRow = pixels + 9 * 40;
    // The pointer addresses the top row, (100, 50), which is last in memory, and the negative
    // stride steps back towards the start of the buffer.
    const MMBitmap bottomUp = describe(1, 32, 4, 0, {100, 50, 110, 60}, bottomRow, -40);
    MMBitmap sub;
    bottomUp.getSubBitmap({102, 53, 105, 55}, sub);
    EXPECT_EQ(sub.bounds, MMRect(102, 53, 105, 55));
    // Two columns right is 2 * 4 = 8 bytes forward, and three rows down is 3 * 40 = 120 bytes
    // back. The sub-bitmap keeps the parent's coordinates, so (104, 54) has the same address in
    // both.
    EXPECT_EQ(sub.pixelPointer, bottomRow + 2 * 4 - 3 * 40);
    EXPECT_EQ(sub.rowStride, -40);
    EXPECT_EQ(sub.format, 1);
    EXPECT_EQ(sub.pixelAddress(104, 54), bottomUp.pixelAddress(104, 54));
}

TEST(MMEncodedImage, ValidatesRunsAndOffsets) {
    for (int32_t bytes : {1, 4}) {
        std::vector<uint8_t> block = skipCopySkipBlock(bytes);
        MMEncodedImage image = MMDescribeEncoded(block, 10, 3, bytes, 1);
        EXPECT_TRUE(image.isValid()) << bytes;
        // Without a block size there is no limit to check the offsets and runs against, so the
        // image is refused.
        image.blockSize = 0;
        EXPECT_FALSE(image.isValid()) << "size unknown";
    }
    struct Case {
        const char* what;
        int32_t width;
        MMEncodedRow row;
        bool valid;
    } cases[] = {
        {"sum beyond the width", 10, {{3, 4, 4}, std::vector<uint8_t>(4)}, false},
        {"sum short of the width", 10, {{3, 4}, std::vector<uint8_t>(4)}, false},
        {"pixel bytes do not match", 10, {{3, 4, 3}, std::vector<uint8_t>(3)}, false},
        {"fully opaque row", 10, {{0, 10}, std::vector<uint8_t>(10)}, true},
        {"fully transparent row", 10, {{10}, {}}, true},
        {"long skip", 260, {{255, 0, 5}, {}}, true},
        {"long copy", 260, {{0, 255, 0, 5}, std::vector<uint8_t>(260)}, true},
    };
    // A count is one byte, so a run of 260 is written as 255, a run of 0 of the other kind, then
    // 5. In the mismatch case the counts copy four pixels but the row holds three bytes.
    for (auto& c : cases) {
        std::vector<uint8_t> block = MMBuildEncodedBlock({c.row});
        EXPECT_EQ(MMDescribeEncoded(block, c.width, 1, 1, 1).isValid(), c.valid) << c.what;
    }
}

TEST(MMEncodedImage, RefusesDamagedBlocks) {
    std::vector<uint8_t> good = skipCopySkipBlock(1);
    // For three rows the block starts with seven 16-bit offsets: the control offsets at bytes 0, 2
    // and 4, the pixel offsets at 6, 8 and 10, and the end of the pixels at 12. The changes below
    // write to these positions.
    auto damaged = [&](auto change) {
        std::vector<uint8_t> block = good;
        change(block);
        return MMDescribeEncoded(block, 10, 3, 1, 1).isValid();
    };
    auto put16 = [](std::vector<uint8_t>& b, size_t at, uint16_t v) { std::memcpy(&b[at], &v, 2); };
    auto get16 = [](const std::vector<uint8_t>& b, size_t at) {
        uint16_t v;
        std::memcpy(&v, &b[at], 2);
        return v;
    };
    // Rows 0 and 1 share a control offset.
    EXPECT_FALSE(damaged([&](auto& b) { put16(b, 2, get16(b, 0)); }));
    // The last control offset reaches the pixel offsets.
    EXPECT_FALSE(damaged([&](auto& b) { put16(b, 4, get16(b, 6)); }));
    // Pixel offsets decrease.
    EXPECT_FALSE(damaged([&](auto& b) { put16(b, 8, get16(b, 6) - 1); }));
    // The last pixel offset lies beyond the block.
    EXPECT_FALSE(damaged([&](auto& b) { put16(b, 12, 0xFFF0); }));
    // A row's counts run off the end of the block.
    EXPECT_FALSE(damaged([&](auto& b) {
        // Row 2's counts now begin at the block's last byte. That byte is set to 1, so the counts
        // cannot reach the width of 10 before the block ends.
        put16(b, 4, static_cast<uint16_t>(b.size() - 1));
        put16(b, 6, static_cast<uint16_t>(b.size() - 1));
        put16(b, 8, static_cast<uint16_t>(b.size() - 1));
        put16(b, 10, static_cast<uint16_t>(b.size()));
        put16(b, 12, static_cast<uint16_t>(b.size()));
        b.back() = 1;
    }));
    // The offset table does not fit in the block.
    std::vector<uint8_t> tiny(5);
    // Three rows need 14 bytes of offsets, and the block has five.
    EXPECT_FALSE(MMDescribeEncoded(tiny, 10, 3, 1, 1).isValid());
    // Encoded images start at (0, 0).
    std::vector<uint8_t> block = good;
    MMEncodedImage moved = MMDescribeEncoded(block, 10, 3, 1, 1);
    // Width and height are unchanged, so the moved origin is the one thing wrong.
    moved.bounds = {1, 0, 11, 3};
    EXPECT_FALSE(moved.isValid());
}

TEST(MMEncodedImage, PixelAddressFindsCopiedPixels) {
    std::vector<uint8_t> block = skipCopySkipBlock(4);
    const MMEncodedImage image = MMDescribeEncoded(block, 10, 3, 4, 1);
    ASSERT_TRUE(image.isValid());
    const uint8_t* first = image.pixelAddress({3, 0});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first[0], 1);
    for (int32_t x : {0, 1, 2, 7, 8, 9})
        EXPECT_EQ(image.pixelAddress({x, 0}), nullptr) << x;
    // x = 6 is the fourth copied pixel, three pixels of 4 bytes after the first.
    EXPECT_EQ(image.pixelAddress({6, 0}), first + 12);
    EXPECT_EQ(image.pixelAddress({0, 2}), nullptr);
    EXPECT_EQ(*image.pixelAddress({9, 1}), 9);
}

TEST(MMEncodedImage, SwapsBigEndianTwinToNativeOrder) {
    for (int32_t bytes : {1, 3, 4}) {
        const std::vector<uint8_t> native = skipCopySkipBlock(bytes);
        std::vector<uint8_t> twin = native;
        // Swaps the seven offsets by hand. The run counts are single bytes and need no swap.
        for (size_t i = 0; i < 2 * 3 + 1; ++i)
            std::swap(twin[2 * i], twin[2 * i + 1]);
        uint16_t start, end;
        // Read from native because the twin's offsets are already swapped. Byte 6 holds where the
        // pixels start and byte 12 where they end.
        std::memcpy(&start, &native[6], 2);
        std::memcpy(&end, &native[12], 2);
        // Just 4-byte pixels are reversed as whole words. Pixels of 1 and 3 bytes keep their
        // order.
        if (bytes == 4) {
            for (size_t at = start; at < end; at += 4) {
                std::swap(twin[at], twin[at + 3]);
                std::swap(twin[at + 1], twin[at + 2]);
            }
        }
        MMEncodedImage::swapByteOrder(twin.data(), 3, bytes, static_cast<uint32_t>(twin.size()));
        EXPECT_EQ(twin, native) << bytes;
    }
}

TEST(MMEncodedImage, SwapStaysInsideTheBlock) {
    // Offsets that, once swapped, point far beyond the block.
    std::vector<uint8_t> block = {0x00, 0x10, 0x00, 0x20, 0xF0, 0xFF, 7, 7};
    // One row has three offsets in the first six bytes. After the swap the pixels would start at
    // 0x0020 on a little-endian machine, past the 8-byte block, so the two trailing bytes must
    // stay 7.
    MMEncodedImage::swapByteOrder(block.data(), 1, 4, 8);
    EXPECT_EQ(block[6], 7);
    std::vector<uint8_t> shortBlock = {1, 2, 3};
    // Five rows would need eleven offsets, but three bytes hold one whole offset. That one is
    // swapped and the odd byte is left alone.
    MMEncodedImage::swapByteOrder(shortBlock.data(), 5, 4, 3);
    EXPECT_EQ(shortBlock, (std::vector<uint8_t>{2, 1, 3}));
}
