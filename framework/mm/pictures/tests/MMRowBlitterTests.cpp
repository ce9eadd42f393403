/*
 * Checks the row functions in MMRowBlitterTable, and the requests that drive them, against a plain
 * reference that works one pixel at a time. The usual path is to fill buffers from a seeded
 * generator, copy the destination, let the reference draw into the copy and the code under test
 * into the original, then compare whole buffers, so that stray writes show up as well. The table
 * is shared by the whole program: tests that install the fast functions put the portable ones back
 * at the end. Other tests pin down blend arithmetic, table indexes, refusals and MMX sections with
 * fixed numbers.
 */
#include "framework/mm/pictures/MMBitmapBlitRequest.h"
#include "framework/mm/pictures/MMProcessorFeatures.h"
#include "framework/mm/pictures/MMRowBlitters.h"
#include "framework/mm/pictures/MMXCopy.h"
#include "framework/mm/testsupport/MMBlitReference.h"
#include "framework/mm/testsupport/MMEncodedBlockBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

// A request whose fields the row functions read; never executed.
struct RowRequest : MMBlitRequest {
    bool execute() override { return false; }
};

// Transparency bytes that reach every branch of the modes.
uint8_t randomTransparency(std::mt19937& random) {
    // 0 and 255 appear twice, so half of the picks from this list are one of the two extremes. A
    // third of the calls skip the list and return a random byte.
    static const uint8_t interesting[] = {0, 0, 255, 255, 1, 127, 128, 254};
    if (random() % 3 == 0)
        return static_cast<uint8_t>(random());
    return interesting[random() % std::size(interesting)];
}

// Format 1 has its transparency in the fourth byte of a pixel, so the buffer must start on a pixel
// for i % 4 to find it. Format 0 is palette indexes, with at least a quarter of them 0, the index
// that colour keying leaves out. Other formats get plain random bytes.
void fillRandom(std::vector<uint8_t>& bytes, std::mt19937& random, int32_t format) {
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (format == 1 && i % 4 == 3)
            bytes[i] = randomTransparency(random);
        else if (format == 0)
            bytes[i] = random() % 4 == 0 ? 0 : static_cast<uint8_t>(random());
        else
            bytes[i] = static_cast<uint8_t>(random());
    }
}

// 256 colours of four bytes and one remap index per colour. Both are drawn from the caller's
// generator, so building the tables at another point changes all the random data that follows.
struct Tables {
    std::vector<uint8_t> colours = std::vector<uint8_t>(1024);
    std::vector<uint8_t> remap = std::vector<uint8_t>(256);
    explicit Tables(std::mt19937& random) {
        fillRandom(colours, random, 1);
        for (auto& entry : remap)
            entry = static_cast<uint8_t>(random());
    }
};

// Steps are 16.16 fixed point. Scale 0 is 1:1, scale 1 is mirrored, and otherwise the step is
// either one of the listed values, such as 0x18000 for 1.5 or 0 for one column repeated, or a
// random one from -2.0 to just under 2.0.
int32_t stepFor(int32_t scale, std::mt19937& random) {
    if (scale == 0)
        return 0x10000;
    if (scale == 1)
        return -0x10000;
    static const int32_t steps[] = {0x8000,   0x20000, 0x18000, -0x8000,
                                    -0x20000, 0x10001, 0x4000,  0};
    if (random() % 2 == 0)
        return steps[random() % std::size(steps)];
    return static_cast<int32_t>(random() % 0x40000) - 0x20000;
}

// Every entry of the current table against the reference, over source and destination
// offsets, widths 0 to 70, all modes, steps and fractions.
void checkTableAgainstReference(uint32_t seed) {
    std::mt19937 random(seed);
    const Tables tables(random);
    for (int32_t entry = 0; entry < MM_ROW_BLITTER_COUNT; ++entry) {
        const MMReferenceCombination c = MMReferenceEntry(entry);
        const int32_t sourceBytes = MMReferenceBytes(c.sourceFormat);
        const int32_t destinationBytes = MMReferenceBytes(c.destinationFormat);
        // At width 0 the expected buffer stays a plain copy, so the row function must write
        // nothing.
        for (int32_t width = 0; width <= 70; ++width) {
            for (int32_t trial = 0; trial < 3; ++trial) {
                RowRequest request;
                request.width = static_cast<uint16_t>(width);
                request.xStep = stepFor(c.scale, random);
                // Whole part 5 with a random fraction, so that scaled rows do not start on a
                // column boundary.
                request.xStart = static_cast<int32_t>(random() & 0xFFFF) | (5 << 16);
                request.colourTable = tables.colours.data();
                // Entries without remapping get no table, so one that reads it anyway cannot go
                // unnoticed.
                request.remapTable = c.remap ? tables.remap.data() : nullptr;
                // Room for reads in both directions of up to 2.0 per pixel.
                const int32_t reach = 2 * 72 + 2;
                // From a start below 6.0, 69 steps of at most 2.0 reach columns -133 to 143. The
                // row begins reach (146) pixels into the buffer plus an offset of up to 7, so the
                // furthest read is pixel 296 of 300.
                std::vector<uint8_t> source((2 * reach + 8) * sourceBytes);
                fillRandom(source, random, c.sourceFormat);
                const int32_t sourceOffset = static_cast<int32_t>(random() % 8);
                const uint8_t* sourceRow = source.data() + (reach + sourceOffset) * sourceBytes;
                // The row starts 0 to 7 bytes into this buffer, counted in bytes and not in
                // pixels, so 32-bit pixels also land on odd addresses. The bytes left before and
                // after the row are compared too and catch writes outside it.
                std::vector<uint8_t> destination((width + 8) * destinationBytes + 8);
                fillRandom(destination, random, c.destinationFormat);
                std::vector<uint8_t> expected = destination;
                const int32_t destinationOffset = static_cast<int32_t>(random() % 8);
                for (int32_t i = 0; i < width; ++i) {
                    const int32_t column =
                        MMReferenceColumn(c.scale, request.xStart, request.xStep, i);
                    MMReferencePixel(c, sourceRow + column * sourceBytes,
                                     expected.data() + destinationOffset + i * destinationBytes,
                                     tables.colours.data(), tables.remap.data());
                }
                MMRowBlitterTable[entry](sourceRow, destination.data() + destinationOffset,
                                         request);
                ASSERT_EQ(destination, expected)
                    << "entry " << entry << " width " << width << " step " << request.xStep
                    << " offsets " << sourceOffset << "/" << destinationOffset;
            }
        }
    }
}

// The bitmap only points into pixels, so the vector must outlive it and must not be resized. With
// a negative stride the first row is the last one stored: 40 rows of -244 bytes start at 39 * 244
// = 9516, and adding the stride walks back to offset 0.
MMBitmap bitmapOver(std::vector<uint8_t>& pixels, int32_t format, int32_t mode, MMRect bounds,
                    int32_t stride) {
    MMBitmap bitmap;
    bitmap.format = format;
    bitmap.bytesPerPixel = MMReferenceBytes(format);
    bitmap.bitsPerPixel = 8 * bitmap.bytesPerPixel;
    bitmap.transparencyMode = mode;
    bitmap.bounds = bounds;
    bitmap.rowStride = stride;
    bitmap.pixelPointer = pixels.data() + (stride < 0 ? -(bounds.height() - 1) * stride : 0);
    return bitmap;
}

} // namespace

TEST(MMRowBlitters, PortableEntriesMatchTheReference) {
    MMInstallRowBlitters(false);
    checkTableAgainstReference(1);
}

TEST(MMRowBlitters, FastCopiesMatchTheReference) {
    MMInstallRowBlitters(true);
    checkTableAgainstReference(2);
    // A failed assertion inside the helper returns from the helper only, so this line still puts
    // the portable table back.
    MMInstallRowBlitters(false);
}

#if MM_HAVE_FAST_COPIES
TEST(MMXCopy, CopiesMatchPlainRulesAtEveryAlignment) {
    std::mt19937 random(3);
    // Lengths 0 to 80 one by one, then 117, 154 and so on up to 265.
    for (int32_t n = 0; n <= 300; n += (n < 80 ? 1 : 37)) {
        for (int32_t offset = 0; offset < 16; ++offset) {
            std::vector<uint8_t> source(4 * n + 32), destination(4 * n + 32);
            fillRandom(source, random, 1);
            fillRandom(destination, random, 1);
            // As the destination offset runs from 0 to 15, offset * 7 % 16 also takes each value
            // from 0 to 15 once, in another order: 0, 7, 14, 5. That mixes equal and unequal
            // alignments. The 32 spare bytes leave at least 17 after the longest copy.
            const uint8_t* from = source.data() + (offset * 7) % 16;
            uint8_t* to = destination.data() + offset;

            std::vector<uint8_t> expected = destination;
            // n counts bytes here and in the 8-bit copy below, but pixels of four bytes in the
            // 32-bit copy, hence buffers of 4 * n.
            std::memcpy(expected.data() + offset, from, n);
            std::vector<uint8_t> copied = destination;
            MMXCopy(copied.data() + offset, from, n);
            ASSERT_EQ(copied, expected) << "copy " << n << " at " << offset;

            expected = destination;
            for (int32_t i = 0; i < n; ++i)
                if (from[i] != 0)
                    expected[offset + i] = from[i];
            copied = destination;
            MMXCopyTransparent8(copied.data() + offset, from, n);
            ASSERT_EQ(copied, expected) << "transparent 8 " << n << " at " << offset;

            // Here a fourth byte of 255 means fully transparent: such a pixel is skipped whole,
            // and others are copied with their fourth byte.
            expected = destination;
            for (int32_t i = 0; i < n; ++i)
                if (from[4 * i + 3] != 255)
                    std::memcpy(expected.data() + offset + 4 * i, from + 4 * i, 4);
            // This call writes into destination itself, so it has to come last: the checks above
            // take their starting bytes from it.
            MMXCopyTransparent32(to, from, n);
            ASSERT_EQ(destination, expected) << "transparent 32 " << n << " at " << offset;
        }
    }
}
#endif

TEST(MMRowBlitters, BlendArithmeticOfModesTwoAndThree) {
    // The transparency t is 128, over white. Premultiplied adds the source to the dimmed
    // destination: 48 + 255 * 128 / 255 = 176. Blended weighs both: (255 * 128 + 48 * 127) / 255 =
    // 38736 / 255, rounded down to 151.
    const uint8_t pixel[4] = {48, 32, 16, 128};
    struct Case {
        int32_t entry;
        uint8_t expected[4];
    } cases[] = {
        {6, {176, 160, 144, 0}}, // premultiplied
        {9, {151, 143, 135, 0}}, // blended
    };
    for (const Case& c : cases) {
        RowRequest request;
        request.width = 1;
        uint8_t white[4] = {255, 255, 255, 0};
        MMRowBlitterTable[c.entry](pixel, white, request);
        EXPECT_EQ(std::vector<uint8_t>(white, white + 4),
                  std::vector<uint8_t>(c.expected, c.expected + 4))
            << c.entry;
    }
    // t = 255 leaves the destination, t = 0 replaces it with the fourth byte.
    for (int32_t entry : {6, 9}) {
        RowRequest request;
        request.width = 2;
        const uint8_t pixels[8] = {1, 2, 3, 255, 4, 5, 6, 0};
        uint8_t destination[8] = {9, 9, 9, 9, 9, 9, 9, 9};
        MMRowBlitterTable[entry](pixels, destination, request);
        const uint8_t expected[8] = {9, 9, 9, 9, 4, 5, 6, 0};
        EXPECT_EQ(0, std::memcmp(destination, expected, 8)) << entry;
    }
}

// A colour-keyed 8-bit source leaves out index 0 only: an entry whose fourth byte is 255
// is still drawn, into 32 and 24 bits, with and without remapping, at any scale.
TEST(MMRowBlitters, EightBitColourKeyLooksAtTheIndexOnly) {
    std::vector<uint8_t> colours(1024, 0);
    const uint8_t entry5[4] = {10, 20, 30, 255};
    // Byte 20 is where entry 5 begins. Its fourth byte, 255, would make a 32-bit source pixel
    // fully transparent.
    std::memcpy(colours.data() + 20, entry5, 4);
    // The identity mapping lets entries with and without remapping share one expected colour.
    uint8_t remap[256];
    for (int32_t i = 0; i < 256; ++i)
        remap[i] = static_cast<uint8_t>(i);
    const uint8_t indexes[2] = {5, 0};
    for (int32_t entry : {27, 28, 29, 39, 51, 63}) {
        const MMReferenceCombination c = MMReferenceEntry(entry);
        RowRequest request;
        request.width = 2;
        request.xStep = c.scale == 1 ? -0x10000 : c.scale == 2 ? 0x8000 : 0x10000;
        request.colourTable = colours.data();
        request.remapTable = remap;
        uint8_t destination[8] = {9, 9, 9, 9, 9, 9, 9, 9};
        // A mirrored row is handed the address of its leftmost shown pixel and walks back from
        // there: pixel 0 reads index 0 and pixel 1 reads index 5. Otherwise pixel 0 reads index 5.
        MMRowBlitterTable[entry](indexes + (c.scale == 1 ? 1 : 0), destination, request);
        const int32_t bytes = MMReferenceBytes(c.destinationFormat);
        const int32_t drawn = c.scale == 1 ? 1 : 0; // the pixel that read index 5
        // Into 24 bits only the three colour bytes are compared.
        EXPECT_EQ(0, std::memcmp(destination + drawn * bytes, entry5, bytes)) << entry;
    }
}

TEST(MMRowBlitters, SelectsEntriesByCombination) {
    // Entries run in threes by step: 1:1, mirrored, then other steps. Modes follow one another
    // within a pair of formats, so 32 to 24 bits in mode 3 at step 2.0 is 12 + 3 * 3 + 2 = 23. The
    // result is -1 where no row function exists: 32 or 24 bits into 8, blending into 8 bits, or an
    // unknown destination format.
    struct Case {
        int32_t sourceFormat, mode, destinationFormat;
        bool remap;
        int32_t xStep, entry;
    } cases[] = {
        {1, 0, 1, false, 0x10000, 0},   {1, 1, 1, false, -0x10000, 4},
        {1, 3, 2, false, 0x20000, 23},  {1, 2, 1, false, -0x20000, 8},
        {0, 1, 0, true, 0x10000, 81},   {0, 1, 0, true, 0x8000, 83},
        {0, 0, 1, true, 0x10000, 36},   {0, 3, 2, true, 0x10000, 69},
        {2, 0, 1, false, -0x10000, 85}, {2, 0, 2, false, 0x10000, 87},
        {1, 0, 0, false, 0x10000, -1},  {0, 2, 0, false, 0x10000, -1},
        {2, 0, 0, false, 0x10000, -1},  {1, 0, 3, false, 0x10000, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MMRowBlitterIndex(c.sourceFormat, c.mode, c.destinationFormat, c.remap, c.xStep),
                  c.entry)
            << c.sourceFormat << " " << c.mode << " " << c.destinationFormat;
}

TEST(MMBitmapBlitRequest, PreparesStartsAndStepsAndRefusesWhatCannotBeDrawn) {
    std::vector<uint8_t> sourcePixels(100 * 4), destinationPixels(200 * 10 * 4);
    MMBitmap source = bitmapOver(sourcePixels, 1, 0, {0, 0, 100, 1}, 400);
    MMBitmap destination = bitmapOver(destinationPixels, 1, 0, {0, 0, 200, 10}, 800);
    MMBitmapBlitRequest request;
    ASSERT_TRUE(request.prepare(source, destination, {20, 0, 70, 1}));
    // 100 source columns over 50 destination pixels give a step of 2.0. The start is half a step,
    // 1.0, so samples come from the middle of each span and the last one, 2 * 49 + 1 = 99, is
    // still inside the source.
    EXPECT_EQ(request.xStep, 0x20000);
    EXPECT_EQ(request.xStart, 0x10000); // destination pixel i reads column 2 i + 1
    EXPECT_EQ(request.yStep, 0x10000);
    EXPECT_EQ(request.width, 50);

    // The rectangle begins at 300, right of a destination that ends at 200. After a refused
    // prepare, execute must refuse as well.
    MMBitmapBlitRequest outside;
    EXPECT_FALSE(outside.prepare(source, destination, {300, 0, 400, 1}));
    EXPECT_FALSE(outside.execute());

    std::vector<uint8_t> eightBitPixels(200 * 10);
    MMBitmap eightBit = bitmapOver(eightBitPixels, 0, 0, {0, 0, 200, 10}, 200);
    // Refused because no row function goes from 32 to 8 bits; further down, premultiplied 8-bit
    // pixels into 8 bits fail for the same reason. A fresh request for each check keeps state from
    // carrying over.
    EXPECT_FALSE(MMBitmapBlitRequest().prepare(source, eightBit, {0, 0, 100, 1}));
    std::vector<uint8_t> indexes(100);
    MMBitmap premultiplied = bitmapOver(indexes, 0, 2, {0, 0, 100, 1}, 100);
    EXPECT_FALSE(MMBitmapBlitRequest().prepare(premultiplied, eightBit, {0, 0, 100, 1}));
    // An 8-bit source into 32 bits needs a colour table.
    MMBitmap keyed = bitmapOver(indexes, 0, 1, {0, 0, 100, 1}, 100);
    EXPECT_FALSE(MMBitmapBlitRequest().prepare(keyed, destination, {0, 0, 100, 1}));
    MMBitmapBlitRequest remapped;
    const uint8_t remap[256] = {};
    remapped.remapTable = remap;
    ASSERT_TRUE(remapped.prepare(keyed, eightBit, {0, 0, 100, 1}));
    // 8 into 8 bits needs no colour table, only the remap table. 100 columns onto 100 pixels is
    // 1:1, which selects the first of the three keyed and remapped entries.
    EXPECT_EQ(remapped.rowFunction, MMRowBlitterTable[81]);
    // A source too wide for 16.16 steps is not drawn.
    MMBitmap wide = source;
    // The largest whole part of a signed 16.16 number is 32767. The pixel buffer is far smaller
    // than these bounds, which is harmless only because prepare refuses before a pixel is read.
    wide.bounds = {0, 0, 40000, 1};
    EXPECT_FALSE(MMBitmapBlitRequest().prepare(wide, destination, {0, 0, 100, 1}));
    // So is one whose edges lie beyond 16.16 positions.
    MMBitmap offside = source;
    // Only 100 columns wide, but 40000 * 65536 = 2621440000 is above the 32-bit limit of
    // 2147483647.
    offside.bounds = {40000, 0, 40100, 1};
    EXPECT_FALSE(MMBitmapBlitRequest().prepare(offside, destination, {0, 0, 100, 1}));
    // A source that does not validate is not drawn.
    MMBitmap broken = source;
    // 24 bits contradict the four bytes per pixel that the bitmap still states.
    broken.bitsPerPixel = 24;
    EXPECT_FALSE(MMBitmapBlitRequest().prepare(broken, destination, {0, 0, 100, 1}));
}

// Whole bitmap blits through prepare and execute, scaled both ways and clipped, against the
// reference, into top-down and bottom-up destinations.
TEST(MMBitmapBlitRequest, BitmapBlitsMatchTheReference) {
    std::mt19937 random(4);
    const Tables tables(random);
    for (int32_t trial = 0; trial < 400; ++trial) {
        const int32_t sourceFormat = static_cast<int32_t>(random() % 3);
        // Keeps to combinations that have a row function: 24-bit sources are only copied, and an
        // 8-bit destination takes only 8-bit sources in modes 0 and 1.
        const int32_t mode = sourceFormat == 2 ? 0 : static_cast<int32_t>(random() % 4);
        const int32_t destinationFormat = sourceFormat == 0 && mode < 2 && random() % 3 == 0
                                              ? 0
                                              : 1 + static_cast<int32_t>(random() % 2);
        const int32_t sw = 1 + static_cast<int32_t>(random() % 40),
                      sh = 1 + static_cast<int32_t>(random() % 20);
        const int32_t sb = MMReferenceBytes(sourceFormat), db = MMReferenceBytes(destinationFormat);
        // An origin away from zero, negative in y, brings out code that mixes up coordinates and
        // offsets into the buffer.
        const MMRect sourceBounds(7, -3, 7 + sw, -3 + sh);
        const int32_t sourceStride = sw * sb + static_cast<int32_t>(random() % 5);
        std::vector<uint8_t> sourcePixels(sh * sourceStride);
        fillRandom(sourcePixels, random, sourceFormat);
        MMBitmap source = bitmapOver(sourcePixels, sourceFormat, mode, sourceBounds,
                                     random() % 2 ? sourceStride : -sourceStride);
        const MMRect destinationBounds(-5, 2, 55, 42);
        // Four spare bytes per row, which the final comparison checks for writes past the row's
        // end.
        const int32_t destinationStride = 60 * db + 4;
        std::vector<uint8_t> destinationPixels(40 * destinationStride);
        fillRandom(destinationPixels, random, destinationFormat);
        MMBitmap destination =
            bitmapOver(destinationPixels, destinationFormat, 0, destinationBounds,
                       random() % 2 ? destinationStride : -destinationStride);
        // left runs from -15 to 54 and top from -5 to 44, against a destination of -5 to 55 by 2
        // to 42. Many rectangles are clipped, and some miss it, such as left -15 with width 1;
        // prepare refuses those and the trial is skipped.
        const int32_t left = static_cast<int32_t>(random() % 70) - 15;
        const int32_t top = static_cast<int32_t>(random() % 50) - 5;
        const MMRect rectangle(left, top, left + 1 + static_cast<int32_t>(random() % 60),
                               top + 1 + static_cast<int32_t>(random() % 40));
        MMBitmapBlitRequest request;
        request.colourTable = tables.colours.data();
        request.remapTable = random() % 2 ? tables.remap.data() : nullptr;
        if (!request.prepare(source, destination, rectangle))
            continue;
        std::vector<uint8_t> expected = destinationPixels;
        MMBitmap expectedDestination = request.destination;
        // Keeps the byte offset that the prepared destination has in its own buffer, so that
        // clipping and a bottom-up start apply to the copy in the same way.
        expectedDestination.pixelPointer =
            expected.data() + (request.destination.pixelPointer - destinationPixels.data());
        const MMReferenceCombination c{sourceFormat, destinationFormat, mode,
                                       request.remapTable != nullptr, MMScaleModeOf(request.xStep)};
        // The reference takes its starts, steps and width from the prepared request. This
        // therefore checks what execute draws from them, not how prepare worked them out.
        MMReferenceBlit(
            c, [&](int32_t x, int32_t y) -> const uint8_t* { return source.pixelAddress(x, y); },
            expectedDestination, request.width, request.xStart, request.yStart, request.xStep,
            request.yStep, tables.colours.data(), tables.remap.data());
        ASSERT_TRUE(request.execute());
        ASSERT_EQ(destinationPixels, expected) << "trial " << trial;
    }
}

// Encoded images through their own drawing of rows, 1:1, mirrored and scaled in both
// directions: only copied pixels are drawn.
TEST(MMEncodedImage, DrawnRowsMatchTheReference) {
    std::mt19937 random(5);
    const Tables tables(random);
    for (int32_t trial = 0; trial < 600; ++trial) {
        const int32_t sourceFormat = random() % 2 ? 1 : 0;
        const int32_t mode = static_cast<int32_t>(random() % 4);
        const int32_t destinationFormat = 1 + static_cast<int32_t>(random() % 2);
        const int32_t sb = MMReferenceBytes(sourceFormat), db = MMReferenceBytes(destinationFormat);
        const int32_t width = 1 + static_cast<int32_t>(random() % 600),
                      height = 1 + static_cast<int32_t>(random() % 6);
        std::vector<MMEncodedRow> rows(height);
        std::vector<std::vector<int8_t>> covered(height, std::vector<int8_t>(width));
        // A row is a list of run lengths that starts with a skip and then alternates between copy
        // and skip, until the runs add up to the width. Runs of 0 occur in both kinds, and 255 is
        // the longest that fits a count byte. Only copied runs add pixels; covered remembers which
        // columns those are.
        for (int32_t r = 0; r < height; ++r) {
            int32_t position = 0;
            for (bool isCopy = false; position < width || rows[r].counts.empty();
                 isCopy = !isCopy) {
                const int32_t limit = random() % 4 == 0 ? 256 : 6;
                const int32_t run =
                    std::min(static_cast<int32_t>(random() % limit), width - position);
                rows[r].counts.push_back(static_cast<uint8_t>(run));
                for (int32_t i = 0; i < run && isCopy; ++i)
                    covered[r][position + i] = 1;
                if (isCopy) {
                    std::vector<uint8_t> pixels(run * sb);
                    fillRandom(pixels, random, sourceFormat);
                    rows[r].pixels.insert(rows[r].pixels.end(), pixels.begin(), pixels.end());
                }
                position += run;
            }
        }
        std::vector<uint8_t> block = MMBuildEncodedBlock(rows);
        if (block.size() > 0xFFFF)
            continue;
        const MMEncodedImage image = MMDescribeEncoded(block, width, height, sb, mode);
        ASSERT_TRUE(image.isValid());

        RowRequest request;
        request.source = &image;
        request.colourTable = tables.colours.data();
        request.remapTable = random() % 2 ? tables.remap.data() : nullptr;
        const int32_t scale = static_cast<int32_t>(random() % 3);
        request.xStep = scale == 0 ? 0x10000 : scale == 1 ? -0x10000 : stepFor(2, random);
        const int32_t count = 1 + static_cast<int32_t>(random() % 80);
        // A start column from which every read stays inside the image.
        const int64_t span = static_cast<int64_t>(count - 1) * request.xStep;
        const int64_t lowest = std::max<int64_t>(0, -span) + 1;
        const int64_t highest =
            (static_cast<int64_t>(width) << 16) - 1 - std::max<int64_t>(0, span);
        // The image is too narrow for this count and step. Without the skip, the modulo below
        // could be taken by zero.
        if (highest < lowest)
            continue;
        request.xStart = static_cast<int32_t>(lowest + random() % (highest - lowest + 1));
        request.width = static_cast<uint16_t>(count);
        // Either 1.0, or a negative step from -1.0 to just above -0.5, which draws the rows bottom
        // up and may repeat some of them.
        request.yStep = random() % 2 ? 0x10000 : -0x10000 + static_cast<int32_t>(random() % 0x8000);
        const int32_t destinationRows = 1 + static_cast<int32_t>(random() % 6);
        const int64_t yLast = static_cast<int64_t>(destinationRows - 1) * request.yStep;
        const int64_t yLow = std::max<int64_t>(0, -yLast),
                      yHigh =
                          (static_cast<int64_t>(height) << 16) - 1 - std::max<int64_t>(0, yLast);
        if (yHigh < yLow)
            continue;
        request.yStart = static_cast<int32_t>(yLow + random() % (yHigh - yLow + 1));
        std::vector<uint8_t> destinationPixels(destinationRows * count * db);
        fillRandom(destinationPixels, random, destinationFormat);
        request.destination = bitmapOver(destinationPixels, destinationFormat, 0,
                                         {0, 0, count, destinationRows}, count * db);
        // The choice depends on the source, the step and the remap table, so those have to be set
        // before this call.
        if (!request.selectRowFunction(destinationFormat))
            continue;
        std::vector<uint8_t> expected = destinationPixels;
        MMBitmap expectedDestination = request.destination;
        expectedDestination.pixelPointer = expected.data();
        const MMReferenceCombination c{sourceFormat, destinationFormat, mode,
                                       request.remapTable != nullptr, scale};
        MMReferenceBlit(
            c,
            [&](int32_t x, int32_t y) -> const uint8_t* {
                // An EXPECT, because a fatal assertion cannot be used in a function that returns a
                // value. It also confirms that the start ranges chosen above keep the reads inside
                // the image.
                EXPECT_TRUE(x >= 0 && x < width && y >= 0 && y < height);
                // A null pointer tells the reference that the column was skipped, so the
                // destination pixel must keep its old bytes.
                return covered[y][x] ? image.pixelAddress({x, y}) : nullptr;
            },
            expectedDestination, count, request.xStart, request.yStart, request.xStep,
            request.yStep, tables.colours.data(), tables.remap.data());
        const int32_t xStart = request.xStart;
        request.runRows();
        ASSERT_EQ(destinationPixels, expected) << "trial " << trial << " step " << request.xStep;
        // runRows has to hand the request back with its start and width as they were, whatever it
        // does to them while drawing single runs.
        EXPECT_EQ(request.xStart, xStart);
        EXPECT_EQ(request.width, count);
    }
}

TEST(MMEncodedImage, MirroredRowEndingInOnePixelShowsItLeftmost) {
    // Skip 3, copy 4, skip 2, copy 1: columns 3 to 6 hold 1 to 4 and column 9 holds 5. Mirrored,
    // destination pixel i reads column 9 - i, so pixel 0 shows 5 and pixel 3, at byte 12, shows 4.
    std::vector<uint8_t> block = MMBuildEncodedBlock({{{3, 4, 2, 1}, {1, 2, 3, 4, 5}}});
    const MMEncodedImage image = MMDescribeEncoded(block, 10, 1, 1, 1);
    std::vector<uint8_t> colours(1024);
    // The first byte of a colour equals its index, so the first byte of a drawn pixel tells which
    // index was read.
    for (int32_t i = 0; i < 256; ++i)
        colours[4 * i] = static_cast<uint8_t>(i);
    std::vector<uint8_t> pixels(10 * 4, 0xEE);
    RowRequest request;
    request.source = &image;
    request.colourTable = colours.data();
    request.xStep = -0x10000;
    // The middle of column 9. Nine steps back end at 0.5, still inside column 0.
    request.xStart = (9 << 16) + 0x8000;
    request.yStep = 0x10000;
    request.width = 10;
    request.destination = bitmapOver(pixels, 1, 0, {0, 0, 10, 1}, 40);
    ASSERT_TRUE(request.selectRowFunction(1));
    request.runRows();
    EXPECT_EQ(pixels[0], 5);
    EXPECT_EQ(pixels[4], 0xEE); // columns 8 and 7 are skipped: untouched
    EXPECT_EQ(pixels[12], 4);   // column 6
    EXPECT_EQ(pixels[4 * 9], 0xEE);
}

TEST(MMProcessorFeatures, MMXSectionsNestPerThread) {
    EXPECT_EQ(MMMMXSectionLevel(), 0);
    MMEnterMMXSection();
    MMEnterMMXSection();
    // Two open sections read as level 1, and so does the one left after the first leave: the value
    // tells that a section is open, not how many are. It returns to 0 only once both enters have
    // been matched by a leave.
    EXPECT_EQ(MMMMXSectionLevel(), 1);
    MMLeaveMMXSection();
    EXPECT_EQ(MMMMXSectionLevel(), 1);
    MMLeaveMMXSection();
    EXPECT_EQ(MMMMXSectionLevel(), 0);
}

TEST(MMProcessorFeatures, SetUpInstallsFastCopiesOnlyWithMMX) {
    MMSetUpRowBlitters();
    EXPECT_EQ(MMXInUse, MMProcessorHasMMX && MM_HAVE_FAST_COPIES);
    EXPECT_EQ(MMRowBlitterTable[0] != MMPortableRowBlitters[0], MMXInUse);
    // These entries have no fast version and stay portable even when the fast table is installed.
    for (int32_t entry : {1, 2, 4, 71, 73, 74, 76, 89})
        EXPECT_EQ(MMRowBlitterTable[entry], MMPortableRowBlitters[entry]);
    // The two blending rows need AVX2 on top of MMX, so on a processor without it they stay
    // portable while entry 0 is already replaced.
    for (int32_t entry : {6, 9})
        EXPECT_EQ(MMRowBlitterTable[entry] != MMPortableRowBlitters[entry],
                  MMXInUse && MMProcessorHasAVX2);
    // Table and flag are shared with the other tests, so the portable state is put back.
    MMInstallRowBlitters(false);
    EXPECT_FALSE(MMXInUse);
}

// Every source and transparency value of modes 2 and 3, over destinations from 0 to 255,
// through the 32-bit rows of the portable and the fast tables, which blend several pixels
// at once: exact division.
TEST(MMRowBlitters, BlendsEveryValueWithExactDivision) {
    for (bool fast : {false, true}) {
        MMInstallRowBlitters(fast);
        for (int32_t entry : {6, 9}) {
            const bool premultiplied = entry == 6;
            // 0 and 255 are left out: they replace or keep the destination pixel and have their
            // own test above.
            for (int32_t t = 1; t < 255; ++t) {
                std::vector<uint8_t> source(256 * 4);
                for (int32_t s = 0; s < 256; ++s) {
                    source[4 * s] = source[4 * s + 1] = source[4 * s + 2] = static_cast<uint8_t>(s);
                    source[4 * s + 3] = static_cast<uint8_t>(t);
                }
                for (int32_t d = 0; d < 256; d += 5) {
                    // Built anew for each d, because the row function overwrites it. Steps of 5
                    // include both ends, 0 and 255.
                    std::vector<uint8_t> destination(256 * 4, static_cast<uint8_t>(d));
                    RowRequest request;
                    request.width = 256;
                    MMRowBlitterTable[entry](source.data(), destination.data(), request);
                    for (int32_t s = 0; s < 256; ++s) {
                        // Divisions round down. A premultiplied sum may pass 255 and then wraps: s
                        // 200, d 255, t 128 gives 200 + 128 = 328, stored as 72. A blended value
                        // cannot, since its weights t and 255 - t add up to 255.
                        const int32_t value = premultiplied ? (s + d * t / 255) & 0xFF
                                                            : (d * t + s * (255 - t)) / 255;
                        ASSERT_EQ(destination[s * 4], value)
                            << "entry " << entry << " fast " << fast << " s " << s << " d " << d
                            << " t " << t;
                    }
                }
            }
        }
    }
    MMInstallRowBlitters(false);
}
