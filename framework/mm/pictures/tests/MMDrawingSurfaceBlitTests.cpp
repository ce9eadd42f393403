/*
 * Draws small pictures onto 32-bit offscreen surfaces and checks the result pixel by pixel,
 * against values worked out by hand and, for 500 random draws, against a plain loop in the last
 * test. A request is first prepared with a picture, a surface and two rectangles, which settles
 * the fixed-point steps, and then executed, which applies the clip and draws. Picture and
 * pictureValue share one formula, so a pixel read back tells which source pixel it came from.
 * Undrawn surface pixels read 0, which that formula cannot give.
 */
#include "framework/mm/pictures/MMDrawingSurfaceBlitRequest.h"
#include "framework/mm/testsupport/MMBlitReference.h"
#include "framework/mm/testsupport/MMEncodedBlockBuilder.h"
#include "framework/mm/testsupport/MMTestSurfaces.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace {

using Surface = MMTestSurface;

// Several tests compare undrawn pixels with 0, so they depend on a new surface starting out
// zeroed.
Surface frameSurface(MMRect bounds = {0, 0, 640, 480}) {
    return Surface(MMCreateOffscreenSurface(32, bounds, AFPalette()));
}

// A 32-bit opaque picture whose pixel (x, y) is 0x00yyxx01 + 1.
struct Picture {
    // bitmap.pixelPointer points into this vector, so do not copy a Picture or resize its pixels:
    // a copy's bitmap would still point at the first object's memory.
    std::vector<uint8_t> pixels;
    MMBitmap bitmap;
    Picture(int32_t width, int32_t height) : pixels(static_cast<size_t>(width) * height * 4) {
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                // The low byte is 1 so that even pixel (0, 0) differs from an undrawn 0. Column 10
                // of row 0 gives 0x00000A01. Columns above 255 would spill into the row bits, so
                // keep pictures narrower than that.
                const uint32_t value =
                    static_cast<uint32_t>(y) << 16 | static_cast<uint32_t>(x) << 8 | 1;
                std::memcpy(&pixels[(y * width + x) * 4], &value, 4);
            }
        bitmap.bitsPerPixel = 32;
        bitmap.bytesPerPixel = 4;
        bitmap.format = MM_FORMAT_32_BIT;
        bitmap.transparencyMode = MM_OPAQUE;
        bitmap.bounds = {0, 0, width, height};
        bitmap.rowStride = width * 4;
        bitmap.pixelPointer = pixels.data();
    }
};

// Takes x and y in the surface's own coordinates and asks for a fresh description on each call, so
// it sees whatever has been drawn so far.
uint32_t pixelAt(MMSurface& surface, int32_t x, int32_t y) {
    MMBitmap bitmap;
    surface.getImageDescription(bitmap);
    uint32_t value;
    std::memcpy(&value, bitmap.pixelAddress(x, y), 4);
    return value;
}

// Must stay the same formula as in Picture's constructor, since the tests compare the two through
// the surface.
uint32_t pictureValue(int32_t x, int32_t y) {
    return static_cast<uint32_t>(y) << 16 | static_cast<uint32_t>(x) << 8 | 1;
}

} // namespace

TEST(MMDrawingSurfaceBlitRequest, OneToOneClippedStartsAtThePixelCentre) {
    Picture picture(40, 30);
    Surface surface = frameSurface();
    // Cuts the first ten columns off the destination, which starts at x = 100, so the draw has to
    // begin partway into the source.
    surface->setClipRect({110, 0, 640, 480});
    MMDrawingSurfaceBlitRequest request;
    ASSERT_TRUE(request.prepare(picture.bitmap, *surface, {0, 0, 40, 30}, {100, 100, 140, 130}));
    EXPECT_EQ(request.xStep, 0x10000);
    EXPECT_EQ(request.yStep, 0x10000);
    ASSERT_TRUE(request.execute());
    // Ten clipped columns at a step of 0x10000 make 10 << 16, and half a step puts the sample in
    // the middle of source pixel 10. It is checked after execute(), once the clip has been
    // applied.
    EXPECT_EQ(request.xStart, (10 << 16) + 0x8000);
    EXPECT_EQ(pixelAt(*surface, 110, 100), pictureValue(10, 0));
    EXPECT_EQ(pixelAt(*surface, 139, 129), pictureValue(39, 29));
    // Column 109 lies inside the destination but left of the clip, so it must stay untouched.
    EXPECT_EQ(pixelAt(*surface, 109, 100), 0u);
    EXPECT_FALSE(request.execute()); // one execution per preparation
}

TEST(MMDrawingSurfaceBlitRequest, MirroredAndScaledDraws) {
    Picture picture(40, 30);
    Surface surface = frameSurface();
    MMDrawingSurfaceBlitRequest mirrored;
    // A source whose left exceeds its right mirrors the draw. The step is (0 - 40) / 40 = -1, and
    // sampling starts at 40 - 0.5 = 39.5, so destination column 100 shows source column 39 and
    // column 139 shows 39.5 - 39 = 0.5, column 0.
    ASSERT_TRUE(mirrored.prepare(picture.bitmap, *surface, {40, 0, 0, 30}, {100, 100, 140, 130}));
    EXPECT_EQ(mirrored.xStep, -0x10000);
    ASSERT_TRUE(mirrored.execute());
    EXPECT_EQ(pixelAt(*surface, 100, 100), pictureValue(39, 0));
    EXPECT_EQ(pixelAt(*surface, 139, 101), pictureValue(0, 1));

    MMDrawingSurfaceBlitRequest scaled;
    // Doubling gives a step of 0.5 and a start of 0.25. Column 102 samples 0.25 + 2 * 0.5 = 1.25,
    // source column 1, and column 179 samples 0.25 + 79 * 0.5 = 39.75, source column 39. The
    // destination lies below the mirrored draw, so the two do not overlap.
    ASSERT_TRUE(scaled.prepare(picture.bitmap, *surface, {0, 0, 40, 30}, {100, 200, 180, 260}));
    EXPECT_EQ(scaled.xStep, 0x8000);
    EXPECT_EQ(scaled.yStep, 0x8000);
    ASSERT_TRUE(scaled.execute());
    EXPECT_EQ(scaled.xStart, 0x4000);
    EXPECT_EQ(pixelAt(*surface, 100, 200), pictureValue(0, 0));
    EXPECT_EQ(pixelAt(*surface, 101, 201), pictureValue(0, 0));
    EXPECT_EQ(pixelAt(*surface, 102, 203), pictureValue(1, 1));
    EXPECT_EQ(pixelAt(*surface, 179, 259), pictureValue(39, 29));
}

TEST(MMDrawingSurfaceBlitRequest, RefusesWhatWouldDrawNothingOrReadOutside) {
    Picture picture(40, 30);
    Surface surface = frameSurface();
    struct Case {
        const char* what;
        MMRect source, destination;
    } cases[] = {
        {"destination off the surface", {0, 0, 40, 30}, {700, 0, 740, 30}},
        {"empty destination", {0, 0, 40, 30}, {10, 10, 10, 40}},
        {"source beyond the right edge", {1, 0, 41, 30}, {0, 0, 40, 30}},
        {"source above the top", {0, -1, 40, 29}, {0, 0, 40, 30}},
        {"mirrored source beyond the left", {39, 0, -1, 30}, {0, 0, 40, 30}},
        {"empty source", {5, 0, 5, 30}, {0, 0, 40, 30}},
    };
    for (const Case& c : cases) {
        MMDrawingSurfaceBlitRequest request;
        EXPECT_FALSE(request.prepare(picture.bitmap, *surface, c.source, c.destination)) << c.what;
        // A request whose preparation failed must also refuse to execute.
        EXPECT_FALSE(request.execute()) << c.what;
    }
    // Inside the surface's bounds but outside its clip rectangle: prepared, nothing drawn.
    surface->setClipRect({0, 0, 10, 10});
    MMDrawingSurfaceBlitRequest hidden;
    ASSERT_TRUE(hidden.prepare(picture.bitmap, *surface, {0, 0, 40, 30}, {100, 100, 140, 130}));
    // The clip is looked at in execute(), not in prepare(), so an entirely hidden draw is reported
    // by this second call.
    EXPECT_FALSE(hidden.execute());
    EXPECT_EQ(pixelAt(*surface, 100, 100), 0u);
}

// Small golden images: a 3 x 2 colour-keyed picture doubled, and mirrored on both axes.
TEST(MMDrawingSurfaceBlitRequest, GoldenImages) {
    // Two rows of three, {1, 0, 2} and {3, 4, 0}. Index 0 is the key and leaves the destination as
    // it was.
    std::vector<uint8_t> indexes = {1, 0, 2, 3, 4, 0};
    MMBitmap picture;
    picture.bitsPerPixel = 8;
    picture.bytesPerPixel = 1;
    picture.format = MM_FORMAT_8_BIT;
    picture.transparencyMode = MM_COLOUR_KEY;
    picture.bounds = {0, 0, 3, 2};
    picture.rowStride = 3;
    picture.pixelPointer = indexes.data();
    // 256 entries of four bytes, of which just the first byte is set. The product wraps from i =
    // 26 on, but the picture uses indexes up to 4, giving 10 to 40.
    std::vector<uint8_t> colours(1024);
    for (int32_t i = 0; i < 256; ++i)
        colours[4 * i] = static_cast<uint8_t>(10 * i);
    auto draw = [&](MMRect source, MMRect destination) {
        Surface surface = frameSurface({0, 0, 6, 4});
        MMBitmap pixels;
        surface->getImageDescription(pixels);
        // Fills the first byte of each pixel with 99, a value the colour table gives none of the
        // indexes used, so a pixel skipped by the key stands out from a drawn one.
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 6; ++x)
                *pixels.pixelAddress(x, y) = 99;
        MMDrawingSurfaceBlitRequest request;
        request.colourTable = colours.data();
        EXPECT_TRUE(request.prepare(picture, *surface, source, destination));
        EXPECT_TRUE(request.execute());
        std::vector<int32_t> blue;
        // The description was taken before the draw but addresses the same surface memory, so it
        // now shows the drawn pixels.
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 6; ++x)
                blue.push_back(*pixels.pixelAddress(x, y));
        return blue;
    };
    EXPECT_EQ(draw({0, 0, 3, 2}, {0, 0, 6, 4}),
              (std::vector<int32_t>{10, 10, 99, 99, 20, 20, 10, 10, 99, 99, 20, 20,
                                    30, 30, 40, 40, 99, 99, 30, 30, 40, 40, 99, 99}));
    // Both axes run backwards, so the top destination row takes source row 1 reversed, {0, 4, 3},
    // giving 99, 40, 30. The next takes row 0 reversed, {2, 0, 1}, giving 20, 99, 10. The border
    // outside the 3 x 2 destination stays 99.
    EXPECT_EQ(draw({3, 2, 0, 0}, {1, 1, 4, 3}),
              (std::vector<int32_t>{99, 99, 99, 99, 99, 99, 99, 99, 40, 30, 99, 99,
                                    99, 20, 99, 10, 99, 99, 99, 99, 99, 99, 99, 99}));
}

// Random source and destination rectangles, mirrored or not, scaled any way, on a
// surface with a moved origin and a clip rectangle: against the reference, with every
// read inside the source rectangle.
TEST(MMDrawingSurfaceBlitRequest, ClippedDrawsMatchTheReference) {
    // The fixed seed lets a failing trial be repeated. Adding or removing a random() call changes
    // the trials that come after it.
    std::mt19937 random(11);
    const MMRect bounds(-20, -10, 60, 50);
    for (int32_t trial = 0; trial < 500; ++trial) {
        const bool encoded = random() % 2 == 0;
        const int32_t width = 1 + static_cast<int32_t>(random() % 30);
        const int32_t height = 1 + static_cast<int32_t>(random() % 20);
        Picture plain(width, height);
        std::vector<MMEncodedRow> rows(height);
        std::vector<std::vector<int8_t>> covered(height, std::vector<int8_t>(width));
        for (int32_t r = 0; r < height; ++r) {
            // Runs alternate between skip and copy, starting with a skip. A run of length 0 is
            // allowed and just changes the kind, and the loop goes on until the runs add up to the
            // width.
            for (int32_t position = 0, isCopy = 0; position < width || rows[r].counts.empty();
                 isCopy ^= 1) {
                const int32_t run = std::min(static_cast<int32_t>(random() % 5), width - position);
                rows[r].counts.push_back(static_cast<uint8_t>(run));
                for (int32_t i = 0; i < run && isCopy; ++i) {
                    // Remembers which pixels the encoded row holds, so that the expected image can
                    // leave out the skipped ones.
                    covered[r][position + i] = 1;
                    const uint32_t value = pictureValue(position + i, r);
                    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&value);
                    rows[r].pixels.insert(rows[r].pixels.end(), bytes, bytes + 4);
                }
                position += run;
            }
        }
        std::vector<uint8_t> block = MMBuildEncodedBlock(rows);
        const MMEncodedImage encodedImage =
            MMDescribeEncoded(block, width, height, 4, MM_COLOUR_KEY);
        // The cast gives both arms a common base type, so the reference binds to the existing
        // object instead of a sliced copy.
        const MMImageDescription& image =
            encoded ? static_cast<const MMImageDescription&>(encodedImage) : plain.bitmap;
        // Picks a from 0 to extent - 1 and b from a + 1 to extent, so the range is never empty and
        // stays inside the picture. One time in three the ends are swapped, which mirrors that
        // axis.
        auto edges = [&](int32_t extent, int32_t& a, int32_t& b) {
            a = static_cast<int32_t>(random() % extent);
            b = a + 1 + static_cast<int32_t>(random() % (extent - a));
            if (random() % 3 == 0)
                std::swap(a, b);
        };
        MMRect source;
        edges(width, source.left, source.right);
        edges(height, source.top, source.bottom);
        // Left runs from -40 to 59 and the width from 1 to 70, while the surface spans -20 to 59,
        // so destinations may hang over an edge or miss the surface entirely.
        const int32_t left = static_cast<int32_t>(random() % 100) - 40,
                      top = static_cast<int32_t>(random() % 80) - 30;
        const MMRect destination(left, top, left + 1 + static_cast<int32_t>(random() % 70),
                                 top + 1 + static_cast<int32_t>(random() % 50));
        Surface surface = frameSurface({0, 0, 80, 60});
        // The surface is made at (0, 0) and then moved, so its top-left pixel becomes (-20, -10)
        // and drawing coordinates no longer equal buffer positions.
        surface->setOrigin(bounds.left, bounds.top);
        const int32_t clipLeft = static_cast<int32_t>(random() % 90) - 30,
                      clipTop = static_cast<int32_t>(random() % 70) - 20;
        // Width and height may be 0, which makes an empty clip.
        const MMRect clip(clipLeft, clipTop, clipLeft + static_cast<int32_t>(random() % 90),
                          clipTop + static_cast<int32_t>(random() % 70));
        surface->setClipRect(clip);

        MMBitmap pixels;
        surface->getImageDescription(pixels);
        std::vector<uint32_t> expected(80 * 60);
        // Division rounds towards zero, so the samples cannot run past the source edge. Three
        // source columns over seven give 196608 / 7 = 28086, and the last sample is 6 * 28086 +
        // 14043 = 182559, still in column 2.
        const int32_t xStep = ((source.right - source.left) << 16) / destination.width();
        const int32_t yStep = ((source.bottom - source.top) << 16) / destination.height();
        for (int32_t y = 0; y < 60; ++y)
            for (int32_t x = 0; x < 80; ++x) {
                const int32_t sx = bounds.left + x, sy = bounds.top + y;
                const bool visible =
                    sx >= std::max({destination.left, bounds.left, clip.left}) &&
                    sx < std::min({destination.right, bounds.right, clip.right}) &&
                    sy >= std::max({destination.top, bounds.top, clip.top}) &&
                    sy < std::min({destination.bottom, bounds.bottom, clip.bottom});
                if (!visible)
                    continue;
                // Samples at the middle of the destination pixel. Mirrored from 3 to 0 over three
                // pixels, the step is -65536 and the first sample is 196608 - 32768 = 163840,
                // which shifts down to column 2.
                const int32_t column =
                    static_cast<int32_t>(((int64_t(source.left) << 16) +
                                          int64_t(sx - destination.left) * xStep + xStep / 2) >>
                                         16);
                const int32_t row =
                    static_cast<int32_t>(((int64_t(source.top) << 16) +
                                          int64_t(sy - destination.top) * yStep + yStep / 2) >>
                                         16);
                // Checks the reference's own arithmetic before row and column are used to index
                // covered.
                ASSERT_TRUE(column >= std::min(source.left, source.right) &&
                            column < std::max(source.left, source.right));
                ASSERT_TRUE(row >= std::min(source.top, source.bottom) &&
                            row < std::max(source.top, source.bottom));
                if (!encoded || covered[row][column])
                    expected[y * 80 + x] = pictureValue(column, row);
            }
        MMDrawingSurfaceBlitRequest request;
        // Both results are ignored, because a draw with nothing visible may rightly be refused. A
        // wrong refusal shows up as missing pixels in the comparison below.
        if (request.prepare(image, *surface, source, destination))
            request.execute();
        std::vector<uint32_t> actual(80 * 60);
        // Copies row by row through pixelAddress, so the surface's row stride need not be 80 * 4.
        for (int32_t y = 0; y < 60; ++y)
            std::memcpy(&actual[y * 80], pixels.pixelAddress(bounds.left, bounds.top + y), 80 * 4);
        ASSERT_EQ(actual, expected) << "trial " << trial << " encoded " << encoded;
    }
}
