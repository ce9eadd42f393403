/*
 * Checks the drawing surfaces' shared contract on small examples: how pixels are laid out in
 * memory, how the clip and the origin bear on what a bitmap describes, and when a flush happens.
 * Offscreen surfaces come from makeSurface; the null control surface stands in for a window and
 * keeps a record of what was presented. The copy test joins the two by filling an offscreen frame
 * and presenting part of it to a counting window.
 */
#include "framework/mm/pictures/MMNullControlSurface.h"
#include "framework/mm/testsupport/MMTestSurfaces.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using Surface = MMTestSurface;

Surface makeSurface(int32_t bits, MMRect rectangle) {
    // A refused request gives a null pointer, so tests compare the result with nullptr before
    // using it.
    return Surface(MMCreateOffscreenSurface(bits, rectangle, AFPalette()));
}

// Counts the outermost accesses that end.
class CountingSurface : public MMNullControlSurface {
  public:
    CountingSurface() : MMNullControlSurface({0, 0, 4, 4}) {}
    void flush() override { ++flushes; }
    int32_t flushes = 0;
};

} // namespace

// Strides round up to a multiple of four: 10 pixels of 3 bytes make 30, stored as 32, and 3 pixels
// of 1 byte take 4.
TEST(MMOffscreenSurface, TopDownRowsPaddedToFourBytes) {
    struct Case {
        int32_t bits;
        MMRect rectangle;
        int32_t stride, format;
    } cases[] = {
        {32, {0, 0, 640, 480}, 2560, 1},
        {24, {0, 0, 10, 4}, 32, 2},
        {8, {0, 0, 3, 2}, 4, 0},
        {32, {100, 100, 740, 580}, 2560, 1},
    };
    for (const Case& c : cases) {
        Surface surface = makeSurface(c.bits, c.rectangle);
        ASSERT_NE(surface, nullptr);
        MMBitmap bitmap;
        ASSERT_TRUE(surface->getImageDescription(bitmap));
        EXPECT_TRUE(bitmap.isValid());
        EXPECT_EQ(bitmap.rowStride, c.stride);
        EXPECT_EQ(bitmap.format, c.format);
        EXPECT_EQ(bitmap.bounds, c.rectangle);
        EXPECT_EQ(surface->getPixelFormat(), c.format);
        EXPECT_EQ(surface->getClipRect(), c.rectangle);
        EXPECT_EQ(surface->getOrigin(), (UUPoint{c.rectangle.left, c.rectangle.top}));
        // Right and bottom are exclusive, so the last pixel is one less on both axes. Addresses
        // take surface coordinates: for {100, 100, 740, 580} the pixel (739, 579) lies 479 * 2560
        // + 639 * 4 bytes in.
        const uint8_t* last = bitmap.pixelAddress(c.rectangle.right - 1, c.rectangle.bottom - 1);
        EXPECT_EQ(last, bitmap.pixelPointer + (c.rectangle.height() - 1) * c.stride +
                            (c.rectangle.width() - 1) * bitmap.bytesPerPixel);
        EXPECT_EQ(*last, 0);
    }
    // An unsupported depth and a zero width are both refused with null.
    EXPECT_EQ(MMCreateOffscreenSurface(16, {0, 0, 4, 4}, AFPalette()), nullptr);
    EXPECT_EQ(MMCreateOffscreenSurface(32, {0, 0, 0, 4}, AFPalette()), nullptr);
}

TEST(MMSurface, ClippedBitmapIsTheVisiblePart) {
    Surface surface = makeSurface(32, {0, 0, 640, 480});
    MMBitmap whole, clipped;
    surface->getImageDescription(whole);
    // The clip may reach past the surface; the bitmap gets the intersection, so right 700 becomes
    // 640 and bottom 500 becomes 480.
    surface->setClipRect({600, 400, 700, 500});
    ASSERT_TRUE(surface->getClippedBitmap(clipped));
    EXPECT_EQ(clipped.bounds, MMRect(600, 400, 640, 480));
    EXPECT_EQ(clipped.pixelPointer, whole.pixelAddress(600, 400));

    // Clipping for a while through the stored rectangle, then putting it back.
    MMRect* stored = surface->setClipRect({700, 0, 800, 100});
    // This clip starts at x 700, beyond the right edge 640. The call fails and also resets the
    // bitmap, leaving no old pointer behind.
    EXPECT_FALSE(surface->getClippedBitmap(clipped));
    EXPECT_EQ(clipped.bounds, MMRect());
    EXPECT_EQ(clipped.pixelPointer, nullptr);
    *stored = MMRect(10, 20, 30, 40);
    // Writing through the stored pointer is enough; no second setClipRect call is needed.
    ASSERT_TRUE(surface->getClippedBitmap(clipped));
    EXPECT_EQ(clipped.bounds, MMRect(10, 20, 30, 40));

    MMNullControlSurface window({0, 0, 640, 480});
    EXPECT_FALSE(window.getClippedBitmap(clipped));
    EXPECT_EQ(window.getPixelFormat(), MM_FORMAT_NONE);
}

TEST(MMSurface, OriginMovesTheBoundsNotTheClip) {
    Surface surface = makeSurface(32, {0, 0, 640, 480});
    MMBitmap before, after;
    surface->getImageDescription(before);
    surface->setOrigin(100, 50);
    surface->getImageDescription(after);
    EXPECT_EQ(surface->getBounds(), MMRect(100, 50, 740, 530));
    // The pixels stay put and only their coordinates change: (100, 50) now names the byte that was
    // (0, 0).
    EXPECT_EQ(after.pixelAddress(100, 50), before.pixelAddress(0, 0));
    EXPECT_EQ(surface->getClipRect(), MMRect(0, 0, 640, 480));
    // The origin is an absolute position, not a shift, so (0, 0) restores the first bounds.
    surface->setOrigin(0, 0);
    EXPECT_EQ(surface->getBounds(), MMRect(0, 0, 640, 480));
}

TEST(MMSurface, NestedAccessFlushesOnceAtTheLastEnd) {
    CountingSurface surface;
    surface.beginAccess();
    surface.beginAccess();
    surface.endAccess();
    // One access is still open here, so nothing may be flushed yet.
    EXPECT_EQ(surface.flushes, 0);
    surface.endAccess();
    EXPECT_EQ(surface.flushes, 1);
}

TEST(MMNullControlSurface, RecordsAndCopiesPresentedRectangles) {
    Surface frame = makeSurface(32, {0, 0, 8, 6});
    MMBitmap pixels;
    frame->getImageDescription(pixels);
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 8; ++x) {
            // Each pixel encodes its own row and column; the added 1 keeps pixel (0, 0) from
            // looking like untouched zero memory.
            const uint32_t value = 0x00010000u * y + x + 1;
            std::memcpy(pixels.pixelAddress(x, y), &value, 4);
        }
    CountingSurface window;
    EXPECT_TRUE(window.copyFrom(*frame, {1, 1, 3, 9}));
    EXPECT_EQ(window.flushes, 1);
    ASSERT_EQ(window.presented().size(), 1u);
    // The rectangle is recorded as passed, with bottom 9, although the frame has 6 rows and the
    // window 4.
    EXPECT_EQ(window.presented()[0], MMRect(1, 1, 3, 9));
    const MMBitmap shown = window.frame();
    uint32_t value;
    std::memcpy(&value, shown.pixelAddress(2, 3), 4);
    // Row 3, column 2 gives 0x00030000 + 2 + 1.
    EXPECT_EQ(value, 0x00030003u);
    std::memcpy(&value, shown.pixelAddress(0, 0), 4);
    EXPECT_EQ(value, 0u);
    // Column 3 is the exclusive right edge, so it must stay zero; a copy one pixel too wide would
    // put 0x00010004 here.
    std::memcpy(&value, shown.pixelAddress(3, 1), 4);
    EXPECT_EQ(value, 0u);
}

TEST(MMOffscreenSurface, ReleaseGivesThePixelsBack) {
    WinMMOffscreenSurface* surface = MMCreateOffscreenSurface(24, {0, 0, 4, 4}, AFPalette());
    ASSERT_NE(surface, nullptr);
    surface->release();
    MMBitmap bitmap;
    // The object outlives its pixels: after release both queries fail, and the test still has to
    // delete it.
    EXPECT_FALSE(surface->getImageDescription(bitmap));
    EXPECT_FALSE(surface->getClippedBitmap(bitmap));
    delete surface;
}
