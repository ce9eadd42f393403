/*
 * Draws small pictures with MMDrawPicture onto offscreen surfaces and compares what arrives there.
 * The first group uses TestPictures, a collection in memory that counts locks and references, so a
 * test can also tell whether a draw gave back what it took. The second writes three pictures to a
 * file, loads them and checks whole frames against one worked out pixel by pixel with
 * MMReferencePixel. In both, a reference finds its picture by an id with the collection's number
 * above the low 16 bits, so the collection or loader is set up first.
 */
#include "framework/mm/pictures/MMDrawPicture.h"
#include "framework/mm/pictures/MMPictureLoader.h"
#include "framework/mm/resources/MMReferenceManager.h"
#include "framework/mm/testsupport/MMBlitReference.h"
#include "framework/mm/testsupport/MMEncodedBlockBuilder.h"
#include "framework/mm/testsupport/MMTestSurfaces.h"
#include "framework/mm/testsupport/ResourceFixtures.h"
#include "framework/mm/writer/PictureFileWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Keeps one count for both pictures and ignores the index, so a reference left over on either
// shows up in the same number.
class CountingReferences : public MMReferenceManager {
  public:
    int32_t getCount() override { return 2; }
    void addRef(int32_t) override { ++references; }
    void release(int32_t) override { --references; }
    int32_t getRefCount(int32_t) override { return references; }
    int32_t references = 0;
};

// Picture 0: a 4 x 2 8-bit colour-keyed bitmap; picture 1: the same as an encoded image.
// Both lend out the collection's palette, unless it is taken away.
class TestPictures : public MMPictureCollection {
  public:
    // The first byte of a palette entry ends up as a pixel's blue, and here it equals the index,
    // so blues can read the drawn indexes off a 32-bit surface.
    TestPictures() : MMPictureCollection(4242) {
        for (int32_t i = 0; i < 256; ++i)
            entries[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(2 * i), 0, 0};
        palette.set(entries);
        // Row 0 of the block draws like the bitmap's, 1, gap, 3, 4, but row 1 draws nothing, where
        // the bitmap has 5, 6, gap, 7.
        block = MMBuildEncodedBlock({{{0, 1, 1, 2}, {1, 3, 4}}, {{4}, {}}});
    }
    bool beginLoadAll() override { return true; }
    void endLoadAll(bool) override {}
    void purgeUnused() override {}
    MMPictureSize getSize(int16_t) override { return {4, 2}; }
    int32_t getTransparencyMode(int16_t) override { return mode; }
    int32_t getBitsPerPixel(int16_t) override { return 8; }
    bool isBitmap(int16_t index) override { return index == 0; }
    bool lockBitmap(int16_t, MMBitmap& bitmap, const AFPalette** colours) override {
        // Refused before the count goes up: an unlock after a failed lock would show as -1.
        if (!lockable)
            return false;
        ++locks;
        describe(bitmap);
        bitmap.pixelPointer = pixels;
        bitmap.rowStride = 4;
        *colours = withPalette ? &palette : nullptr;
        return true;
    }
    bool lockEncodedImage(int16_t, MMEncodedImage& image, const AFPalette** colours) override {
        ++locks;
        describe(image);
        image.blockPointer = block.data();
        image.blockSize = static_cast<uint32_t>(block.size());
        *colours = withPalette ? &palette : nullptr;
        return true;
    }
    void unlock(int16_t) override { --locks; }
    MMReferenceManager* getReferenceManager() override { return &references; }

    void describe(MMImageDescription& image) {
        image.bitsPerPixel = 8;
        // Fits 8 bits only while bitsPerByte is 1; a test sets 2 to make the description
        // contradict itself.
        image.bytesPerPixel = bitsPerByte;
        image.format = MM_FORMAT_8_BIT;
        image.transparencyMode = mode;
        image.bounds = {0, 0, 4, 2};
    }

    CountingReferences references;
    AFPaletteEntry entries[256];
    AFPalette palette;
    uint8_t pixels[8] = {1, 0, 3, 4, 5, 6, 0, 7};
    std::vector<uint8_t> block;
    int32_t mode = MM_COLOUR_KEY;
    // Successful locks minus unlocks, so 0 after a draw means that what was locked has been
    // unlocked.
    int32_t locks = 0;
    int32_t bitsPerByte = 1;
    bool lockable = true;
    bool withPalette = true;
};

using Surface = MMTestSurface;

// The blue bytes of a 32-bit surface's first rows, 0xEE where nothing was drawn.
std::vector<int32_t> blues(MMSurface& surface, int32_t width, int32_t height) {
    // pixelAddress gives the first byte of a pixel, which is blue at 32 bits and the index itself
    // at 8.
    MMBitmap bitmap;
    surface.getImageDescription(bitmap);
    std::vector<int32_t> out;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            out.push_back(*bitmap.pixelAddress(x, y));
    return out;
}

Surface blankSurface(int32_t bits) {
    Surface surface(MMCreateOffscreenSurface(bits, {0, 0, 8, 4}, AFPalette()));
    MMBitmap bitmap;
    surface->getImageDescription(bitmap);
    // A new surface is zeroed, and 0 could pass for a drawn colour; 0xEE, 238, is a value that
    // none of the tests using this surface draws.
    for (int32_t y = 0; y < 4; ++y)
        std::memset(bitmap.pixelAddress(0, y), 0xEE, 8 * bitmap.bytesPerPixel);
    return surface;
}

constexpr int32_t N = 0xEE;

} // namespace

TEST(MMDrawPicture, DrawsPlainAndEncodedPicturesThroughTheirPalette) {
    TestPictures pictures;
    for (int16_t index : {0, 1}) {
        Surface surface = blankSurface(32);
        MMPictureReference picture((4242 << 16) | index);
        ASSERT_FALSE(picture.isEmpty());
        MMDrawPicture(*surface, picture, {0, 0, 4, 2}, {1, 1, 5, 3}, nullptr, nullptr);
        EXPECT_EQ(pictures.locks, 0);
        EXPECT_EQ(pictures.references.references, 1) << "only the caller's reference is left";
        // Read as three rows of six. Row 1 is N, 1, N, 3, 4, N for both pictures, the inner gap
        // being the transparent index 0.
        const std::vector<int32_t> expected =
            index == 0 ? std::vector<int32_t>{N, N, N, N, N, N, N, 1, N, 3, 4, N, N, 5, 6, N, 7, N}
                       : std::vector<int32_t>{N, N, N, N, N, N, N, 1, N, 3, 4, N, N, N, N, N, N, N};
        EXPECT_EQ(blues(*surface, 6, 3), expected) << index;
    }
}

TEST(MMDrawPicture, RemapsMirrorsAndTakesAGivenColourTable) {
    TestPictures pictures;
    MMPictureReference picture(4242 << 16);
    uint8_t remap[256];
    // Index 0 would become 10, so the untouched third pixel below shows that the colour key is
    // tested before the remap.
    for (int32_t i = 0; i < 256; ++i)
        remap[i] = static_cast<uint8_t>(i + 10);
    Surface surface = blankSurface(32);
    // A source whose left is above its right mirrors: 1, 0, 3, 4 is read as 4, 3, 0, 1 and becomes
    // 14, 13, gap, 11.
    MMDrawPicture(*surface, picture, {4, 0, 0, 1}, {0, 0, 4, 1}, remap, nullptr);
    EXPECT_EQ(blues(*surface, 4, 1), (std::vector<int32_t>{14, 13, N, 11}));

    AFPaletteEntry grey[256];
    // The given table turns index 1 into 199, where the picture's own would give 1.
    for (int32_t i = 0; i < 256; ++i)
        grey[i] = {static_cast<uint8_t>(200 - i), 0, 0, 0};
    const AFPalette given(grey);
    MMDrawPicture(*surface, picture, {0, 0, 4, 1}, {4, 0, 8, 1}, nullptr, &given);
    EXPECT_EQ(blues(*surface, 8, 1), (std::vector<int32_t>{14, 13, N, 11, 199, N, 197, 196}));
}

TEST(MMDrawPicture, WhatCannotBeDrawnIsStillUnlocked) {
    TestPictures pictures;
    MMPictureReference picture(4242 << 16);
    Surface surface = blankSurface(32);
    const std::vector<int32_t> untouched(8 * 4, N);

    MMDrawPicture(*surface, picture, {0, 0, 4, 2}, {20, 20, 24, 22}, nullptr, nullptr);
    EXPECT_EQ(pictures.locks, 0) << "off the surface";

    // Indexes mean no colour on a 32-bit surface until a palette is applied, so without one
    // nothing may be drawn.
    pictures.withPalette = false;
    MMDrawPicture(*surface, picture, {0, 0, 4, 2}, {0, 0, 4, 2}, nullptr, nullptr);
    EXPECT_EQ(pictures.locks, 0) << "8-bit without a palette";
    pictures.withPalette = true;

    pictures.bitsPerByte = 2; // a description that does not validate
    MMDrawPicture(*surface, picture, {0, 0, 4, 2}, {0, 0, 4, 2}, nullptr, nullptr);
    // The temporary reference is gone when the statement ends, which leaves the count at 1 for the
    // last check.
    MMDrawPicture(*surface, MMPictureReference((4242 << 16) | 1), {0, 0, 4, 2}, {0, 0, 4, 2},
                  nullptr, nullptr);
    EXPECT_EQ(pictures.locks, 0) << "invalid description";
    pictures.bitsPerByte = 1;

    pictures.lockable = false;
    MMDrawPicture(*surface, picture, {0, 0, 4, 2}, {0, 0, 4, 2}, nullptr, nullptr);
    EXPECT_EQ(pictures.locks, 0) << "cannot be locked";

    MMDrawPicture(*surface, MMPictureReference(-1), {0, 0, 4, 2}, {0, 0, 4, 2}, nullptr, nullptr);
    // No draw above may have touched the surface, so one comparison covers them all.
    EXPECT_EQ(blues(*surface, 8, 4), untouched);
    EXPECT_EQ(pictures.references.references, 1);
}

TEST(MMDrawPicture, EightBitSurfacesTakeIndexes) {
    TestPictures pictures;
    MMPictureReference picture(4242 << 16);
    Surface surface = blankSurface(8);
    pictures.withPalette = false; // not needed for indexes
    MMDrawPicture(*surface, picture, {0, 0, 4, 2}, {0, 0, 4, 2}, nullptr, nullptr);
    EXPECT_EQ(blues(*surface, 4, 2), (std::vector<int32_t>{1, N, 3, 4, 5, 6, N, 7}));
}

namespace {

// 32-bit blended pixels with a transparent left column, or 8-bit keyed indexes with 0
// in the left column.
PictureSource sourcePicture(int32_t width, int32_t height, bool eightBit) {
    PictureSource p;
    p.width = width;
    p.height = height;
    p.eightBit = eightBit;
    p.transparencyMode = eightBit ? MM_COLOUR_KEY : MM_BLENDED;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            // Adding 1 after the modulo keeps the index within 1 to 250, so only the left column
            // is transparent. The last byte of a blended pixel is 255 in the left column and also
            // at x 6, y 3, where 6 * 37 + 3 * 11 = 255.
            if (eightBit)
                p.pixels.push_back(x == 0 ? 0 : static_cast<uint8_t>(1 + (5 * x + 3 * y) % 250));
            else
                p.pixels.insert(p.pixels.end(),
                                {static_cast<uint8_t>(20 * x), static_cast<uint8_t>(30 * y), 0x40,
                                 static_cast<uint8_t>(x == 0 ? 255 : (x * 37 + y * 11) % 256)});
        }
    return p;
}

std::vector<uint8_t> paletteBytes() {
    std::vector<uint8_t> entries;
    // Blue rises as green falls, so each entry has a colour of its own and a wrong index shows.
    for (int32_t i = 0; i < 256; ++i)
        entries.insert(entries.end(),
                       {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 7, 0});
    return entries;
}

} // namespace

class MMDrawPictureFromFile : public ResourceFileTest {};

// Pictures written to a picture file, read back by the loader and drawn 1:1, mirrored and
// scaled onto a patterned frame: every pixel as the formats and modes define it.
TEST_F(MMDrawPictureFromFile, DrawsLoadedPicturesAsTheirPixelsDefine) {
    PictureFileWriter writer(4300);
    const std::vector<uint8_t> palette = paletteBytes();
    writer.addSharedPalette(palette);
    std::vector<PictureSource> sources = {sourcePicture(12, 6, false), sourcePicture(10, 5, true),
                                          sourcePicture(9, 7, true)};
    sources[0].encoded = true;
    sources[1].palette = PicturePalette::Own;
    // The same bytes as the shared palette, so the expected pixels can use one table for both
    // 8-bit pictures.
    sources[1].ownPalette = palette;
    sources[2].palette = PicturePalette::Shared;
    sources[2].encoded = true;
    sources[2].compressed = true;
    for (const PictureSource& p : sources)
        writer.addPicture(p);
    std::unique_ptr<MMPictureLoader> loader(
        MMPictureLoader::open(folder.path(), put("pictures.mmp", writer.write()), false));
    ASSERT_NE(loader, nullptr);

    // Sources are corners in units of the picture's size. Of a destination, left and top are real
    // positions; a right of 2 only marks doubling across, and a left of 30 also marks halving.
    const MMRect placements[][2] = {
        {{0, 0, 1, 1}, {3, 2, 3, 2}},   // 1:1 (sizes filled in below)
        {{1, 0, 0, 1}, {-4, 1, -4, 1}}, // mirrored horizontally, partly off the left edge
        {{0, 1, 1, 0}, {10, 10, 2, 3}}, // mirrored vertically, doubled across
        {{0, 0, 1, 1}, {30, 5, 1, 1}},  // halved
    };
    for (int16_t index = 0; index < 3; ++index) {
        const PictureSource& p = sources[index];
        const int32_t bytes = p.eightBit ? 1 : 4;
        for (const auto& placement : placements) {
            const MMRect source(placement[0].left * p.width, placement[0].top * p.height,
                                placement[0].right * p.width, placement[0].bottom * p.height);
            const bool halved = placement[1].left == 30;
            const int32_t w = placement[1].right == 2 ? 2 * p.width
                              : halved                ? p.width / 2
                                                      : p.width;
            const int32_t h = halved ? p.height / 2 : p.height;
            const MMRect destination(placement[1].left, placement[1].top, placement[1].left + w,
                                     placement[1].top + h);
            // A fresh surface for each placement, so that earlier draws do not show in the
            // comparison.
            Surface surface(MMCreateOffscreenSurface(32, {0, 0, 48, 24}, AFPalette()));
            MMBitmap frame;
            surface->getImageDescription(frame);
            // 48 pixels of 4 bytes are 192, already a multiple of 4, so the rows have no padding
            // and the frame can be treated as one run of bytes.
            for (int32_t i = 0; i < 48 * 24 * 4; ++i)
                frame.pixelPointer[i] = static_cast<uint8_t>(i * 13);
            std::vector<uint8_t> expected(frame.pixelPointer, frame.pixelPointer + 48 * 24 * 4);
            // Source step per destination pixel in 16.16 fixed point: 9 columns halved into 4 give
            // 2.25, and a mirrored source gives a negative step.
            const int32_t xStep = (source.width() << 16) / destination.width();
            const int32_t yStep = (source.height() << 16) / destination.height();
            const MMReferenceCombination combination{p.eightBit ? 0 : 1, 1, p.transparencyMode,
                                                     false, 0};
            for (int32_t y = std::max(0, destination.top); y < std::min(24, destination.bottom);
                 ++y)
                for (int32_t x = std::max(0, destination.left); x < std::min(48, destination.right);
                     ++x) {
                    // Half a step moves the sample to the middle of the pixel. Mirrored from width
                    // 12, the first column is 12 - 0.5, so 11; without the half it would be 12,
                    // past the row. The distance counts from the unclipped left, so at x 0 with
                    // left -4 it is 12 - 4 - 0.5, so 7.
                    const int32_t column =
                        ((source.left << 16) + (x - destination.left) * xStep + xStep / 2) >> 16;
                    const int32_t row =
                        ((source.top << 16) + (y - destination.top) * yStep + yStep / 2) >> 16;
                    MMReferencePixel(combination,
                                     p.pixels.data() + (row * p.width + column) * bytes,
                                     expected.data() + (y * 48 + x) * 4, palette.data(), nullptr);
                }
            MMPictureReference picture((4300 << 16) | index);
            MMDrawPicture(*surface, picture, source, destination, nullptr, nullptr);
            // Comparing the whole frame also catches pixels written outside the destination.
            ASSERT_EQ(std::vector<uint8_t>(frame.pixelPointer, frame.pixelPointer + 48 * 24 * 4),
                      expected)
                << "picture " << index << " into " << destination.left << "," << destination.top;
        }
    }
}
