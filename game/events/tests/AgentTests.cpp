/*
 * Checks how the agents take hold of buffers, surfaces, pictures, clip rectangles and the wait
 * cursor, and that they give them back once. The fake pictures and the fake surface count locks
 * and ended accesses, so a leak or a double release shows up as a wrong number. Most tests take
 * one agent through acquiring, refusing and releasing; the last one uses several together and
 * leaves their scope by a return and by an exception.
 */
#include "framework/al/ALMemory.h"
#include "framework/mm/stage/MMCursorController.h"
#include "framework/mm/stage/MMStage.h"
#include "framework/mm/testsupport/MMEncodedBlockBuilder.h"
#include "framework/mm/testsupport/MMTestPictures.h"
#include "framework/mm/testsupport/MMTestSurfaces.h"
#include "game/events/BitmapAgent.h"
#include "game/events/BufferAgent.h"
#include "game/events/ClippingAgent.h"
#include "game/events/DrawingSurfaceAgent.h"
#include "game/events/WaitCursorAgent.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

namespace {

// Test pictures whose every picture is a 2 x 1 encoded image: one copied pixel of the
// picture's colour, then one skipped. Counts locks.
struct EncodedTestPictures : MMTestPictures {
    std::vector<uint8_t> block;
    // Locks minus unlocks, so 0 means that each lock has been given back.
    int locks = 0;
    explicit EncodedTestPictures(uint16_t number, uint32_t colour) : MMTestPictures(number) {
        std::vector<uint8_t> pixel(4);
        // Copied in the machine's own byte order, the way pixelAt() reads it back, so the values
        // compare equal.
        std::memcpy(pixel.data(), &colour, 4);
        block = MMBuildEncodedBlock({{{0, 1, 1}, pixel}});
    }
    // Denies having a plain bitmap, so that decodePicture() has to go through lockEncodedImage().
    bool isBitmap(int16_t) override { return false; }
    bool lockEncodedImage(int16_t, MMEncodedImage& image, const AFPalette** palette) override {
        ++locks;
        image = MMDescribeEncoded(block, 2, 1, 4, MM_COLOUR_KEY);
        *palette = nullptr;
        return true;
    }
    void unlock(int16_t) override { --locks; }
};

// A surface that lends out a bitmap of its own and counts the accesses that ended.
struct CountingSurface : MMSurface {
    MMBitmap pixels;
    // Cleared by a test to make getImageDescription() fail.
    bool hasPixels = true;
    int accessesEnded = 0;
    // Two rows of two 4-byte pixels: a stride of 8 times 2 rows gives 16 bytes.
    uint8_t memory[16] = {};
    CountingSurface() {
        pixels.bitsPerPixel = 32;
        pixels.bytesPerPixel = 4;
        pixels.format = MM_FORMAT_32_BIT;
        pixels.bounds = {0, 0, 2, 2};
        pixels.rowStride = 8;
        pixels.pixelPointer = memory;
    }
    MMRect getBounds() const override { return pixels.bounds; }
    int32_t getPixelFormat() const override { return MM_FORMAT_32_BIT; }
    bool getImageDescription(MMBitmap& out) const override {
        if (hasPixels)
            out = pixels;
        return hasPixels;
    }
    // The end of an access reaches the surface as a flush, which is what the tests count.
    void flush() override { ++accessesEnded; }
};

uint32_t pixelAt(const MMBitmap& bitmap, int32_t x, int32_t y) {
    uint32_t value;
    // Copying the bytes avoids assuming that the pixel address is aligned for a uint32_t.
    std::memcpy(&value, bitmap.pixelAddress(x, y), 4);
    return value;
}

TEST(BufferAgent, GivesNoneForZeroBytesOrWhileHoldingABlock) {
    BufferAgent agent;
    EXPECT_EQ(agent.allocate(0), nullptr);
    uint8_t* block = agent.allocate(24);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(ALPrefixedLength(block), 24u);
    // Refused because the 24-byte block is still held, and the next line checks that the refusal
    // left that block in place.
    EXPECT_EQ(agent.allocate(8), nullptr);
    EXPECT_EQ(agent.getBuffer(), block);
    agent.release();
    // The second release finds nothing to free and must do no harm.
    agent.release();
    EXPECT_EQ(agent.getBuffer(), nullptr);
    EXPECT_NE(agent.allocate(8), nullptr); // freed by the destructor
}

TEST(DrawingSurfaceAgent, FillsEveryPixelByTheSelector) {
    struct Case {
        int16_t selector;
        uint8_t expected[3];
    };
    // Selector -1 uses the colour passed along with it; -2 gives white and 0 gives black, whatever
    // that colour is.
    for (const Case& c :
         {Case{-1, {130, 180, 180}}, Case{-2, {255, 255, 255}}, Case{0, {0, 0, 0}}}) {
        DrawingSurfaceAgent agent;
        MMDrawingSurface* surface = agent.makeSurface(5, 3, {c.selector, {130, 180, 180}}, {});
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(surface->getPixelFormat(), MM_FORMAT_24_BIT);
        EXPECT_EQ(surface->getBounds(), MMRect(0, 0, 5, 3));
        EXPECT_EQ(surface->getClipRect(), MMRect(0, 0, 5, 3));
        MMBitmap bitmap;
        ASSERT_TRUE(surface->getImageDescription(bitmap));
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 5; ++x)
                EXPECT_EQ(std::memcmp(bitmap.pixelAddress(x, y), c.expected, 3), 0)
                    << c.selector << " at " << x << "," << y;
        // The agent holds one surface at a time: a second request gives null and the first surface
        // stays.
        EXPECT_EQ(agent.makeSurface(2, 2, {0, {}}, {}), nullptr);
        EXPECT_EQ(agent.getSurface(), surface);
    }
    DrawingSurfaceAgent empty;
    EXPECT_EQ(empty.makeSurface(0, 3, {0, {}}, {}), nullptr);
}

TEST(BitmapAgent, MakesColourKeyedBuffersWithAFullRowStride) {
    // The larger widths take the stride past 16-bit limits: 8191 * 4 is 32764, 8192 * 4 is 32768
    // and 16384 * 4 is 65536, so a stride kept in 16 bits would fail here.
    for (int32_t width : {1, 3, 8191, 8192, 16384, 20000}) {
        BitmapAgent agent;
        const MMBitmap bitmap = agent.makeBuffer(width, 2, 0x80102030);
        ASSERT_NE(bitmap.pixelPointer, nullptr) << width;
        EXPECT_EQ(bitmap.rowStride, width * 4);
        // Two rows of width * 4 bytes: a width of 3 gives a stride of 12 and 24 bytes in all.
        EXPECT_EQ(ALPrefixedLength(bitmap.pixelPointer), size_t(width) * 8);
        EXPECT_EQ(bitmap.format, MM_FORMAT_32_BIT);
        EXPECT_EQ(bitmap.transparencyMode, MM_COLOUR_KEY);
        EXPECT_EQ(bitmap.bounds, MMRect(0, 0, width, 2));
        // The last pixel of the last row shows that the fill reaches the end of the buffer.
        EXPECT_EQ(pixelAt(bitmap, width - 1, 1), 0x80102030u);
        EXPECT_TRUE(bitmap.isValid());
    }
}

TEST(BitmapAgent, RefusesSizesThatDoNotFit) {
    BitmapAgent agent;
    EXPECT_EQ(agent.makeBuffer(0, 5, 0).pixelPointer, nullptr);
    EXPECT_EQ(agent.makeBuffer(5, -1, 0).pixelPointer, nullptr);
    // 0x20000000 * 4 is 0x80000000, one more than the largest int32_t.
    EXPECT_EQ(agent.makeBuffer(0x20000000, 1, 0).pixelPointer, nullptr); // stride beyond 2^31
    const MMBitmap held = agent.makeBuffer(2, 2, 0);
    ASSERT_NE(held.pixelPointer, nullptr);
    EXPECT_EQ(agent.makeBuffer(4, 4, 0).pixelPointer, nullptr);
    EXPECT_EQ(agent.getBitmap().pixelPointer, held.pixelPointer);
}

TEST(BitmapAgent, DecodesNothingForAnEmptyReference) {
    BitmapAgent agent;
    const MMBitmap bitmap = agent.decodePicture(MMPictureReference());
    EXPECT_EQ(bitmap.pixelPointer, nullptr);
    // The pixel layout is filled in even though there are no pixels.
    EXPECT_EQ(bitmap.bitsPerPixel, 32);
    EXPECT_EQ(bitmap.bytesPerPixel, 4);
}

TEST(BitmapAgent, DescribesAPlainPicturesOwnPixelsUntilRelease) {
    MMTestPictures pictures(41);
    const MMPictureReference picture = pictures.add(3, 2, 0xFF00FF00);
    MMBitmap own;
    // Gives the address of the picture's own pixels, to show below that the agent describes them
    // without making a copy.
    ASSERT_TRUE(picture.lockBitmap(own, nullptr));
    BitmapAgent agent;
    const MMBitmap bitmap = agent.decodePicture(picture);
    EXPECT_EQ(bitmap.pixelPointer, own.pixelPointer);
    // One reference is the test's own and the other the agent's; release() brings the count back
    // to 1.
    EXPECT_EQ(pictures.referencesTo(picture.index()), 2);
    agent.release();
    EXPECT_EQ(agent.getBitmap().pixelPointer, nullptr);
    EXPECT_EQ(pictures.referencesTo(picture.index()), 1);
}

TEST(BitmapAgent, DecodesAnEncodedPictureOnATransparentBackground) {
    EncodedTestPictures pictures(42, 0x00112233);
    const MMPictureReference picture = pictures.add(2, 1, 0);
    BitmapAgent agent;
    const MMBitmap bitmap = agent.decodePicture(picture);
    ASSERT_NE(bitmap.pixelPointer, nullptr);
    EXPECT_EQ(bitmap.transparencyMode, MM_COLOUR_KEY);
    EXPECT_EQ(pixelAt(bitmap, 0, 0), 0x00112233u);
    // The encoded image skips this pixel, so it shows the background the buffer was filled with
    // before decoding.
    EXPECT_EQ(pixelAt(bitmap, 1, 0), 0xFF000000u);
    // The agent has pixels of its own here, so the lock and the extra reference are gone while it
    // still holds the bitmap.
    EXPECT_EQ(pictures.locks, 0);
    EXPECT_EQ(pictures.referencesTo(picture.index()), 1);
    // Already describing pixels: a second decode changes nothing.
    EXPECT_EQ(agent.decodePicture(picture).pixelPointer, bitmap.pixelPointer);
}

TEST(BitmapAgent, AttachesASurfaceUntilRelease) {
    CountingSurface surface;
    {
        BitmapAgent agent;
        const MMBitmap bitmap = agent.attachSurface(&surface);
        EXPECT_EQ(bitmap.pixelPointer, surface.memory);
        EXPECT_EQ(bitmap.transparencyMode, MM_COLOUR_KEY);
        EXPECT_EQ(surface.accessesEnded, 0);
    }
    // Only the agent's destructor has run since the count was 0, so it is what ended the access.
    EXPECT_EQ(surface.accessesEnded, 1);
    surface.hasPixels = false;
    BitmapAgent agent;
    EXPECT_EQ(agent.attachSurface(&surface).pixelPointer, nullptr);
    // A failed attach also ends its access at once, taking the count from 1 to 2; the release()
    // below must not end it again.
    EXPECT_EQ(surface.accessesEnded, 2);
    agent.release();
    EXPECT_EQ(surface.accessesEnded, 2);
}

TEST(WaitCursorAgent, HoldsTheWaitOnceWhateverTheReleases) {
    MMStage stage(nullptr, MMRect(0, 0, 64, 48), 32);
    MMCursorController* cursors = stage.getCursorController();
    {
        WaitCursorAgent agent(&stage);
        EXPECT_EQ(cursors->getWaitCount(), 1);
        agent.release();
        agent.release();
        // Two releases end the wait once, and the destructor adds nothing after the block.
        EXPECT_EQ(cursors->getWaitCount(), 0);
    }
    EXPECT_EQ(cursors->getWaitCount(), 0);
    // Without a stage, construction and destruction must both do nothing.
    WaitCursorAgent none(nullptr);
}

TEST(ClippingAgent, NestedAgentsRestoreInTurn) {
    CountingSurface surface;
    surface.setClipRect({0, 0, 10, 10});
    {
        ClippingAgent outer(&surface, {1, 1, 5, 5});
        {
            ClippingAgent inner(&surface, {2, 2, 3, 3});
            inner.release();
            // release() leaves the inner clip in place; the outer one returns when the inner agent
            // is destroyed at the end of its scope.
            EXPECT_EQ(surface.getClipRect(), MMRect(2, 2, 3, 3));
        }
        EXPECT_EQ(surface.getClipRect(), MMRect(1, 1, 5, 5));
    }
    EXPECT_EQ(surface.getClipRect(), MMRect(0, 0, 10, 10));
}

TEST(Agents, GiveEverythingBackOnEveryWayOut) {
    MMStage stage(nullptr, MMRect(0, 0, 64, 48), 32);
    EncodedTestPictures pictures(43, 0x00445566);
    const MMPictureReference picture = pictures.add(2, 1, 0);
    CountingSurface surface;
    // Way 1 leaves by a return and way 2 by an exception, with all five agents holding something.
    // A failed acquisition returns false, which fails either expectation below.
    auto use = [&](int way) {
        WaitCursorAgent wait(&stage);
        ClippingAgent clip(&surface, {0, 0, 1, 1});
        BitmapAgent decoded;
        BitmapAgent attached;
        DrawingSurfaceAgent drawing;
        if (decoded.decodePicture(picture).pixelPointer == nullptr ||
            attached.attachSurface(&surface).pixelPointer == nullptr ||
            drawing.makeSurface(4, 4, {0, {}}, {}) == nullptr)
            return false;
        if (way == 1)
            return true;
        throw std::runtime_error("drawing failed");
    };
    for (int way : {1, 2}) {
        if (way == 1)
            EXPECT_TRUE(use(way));
        else
            EXPECT_THROW(use(way), std::runtime_error);
        EXPECT_EQ(stage.getCursorController()->getWaitCount(), 0);
        // The clip rectangle the surface had before the agents, since this test sets none itself.
        EXPECT_EQ(surface.getClipRect(), MMRect(-32768, -32768, 32767, 32767));
        // The surface is shared by both rounds and each ends one access, so the running count
        // equals way: 1, then 2.
        EXPECT_EQ(surface.accessesEnded, way);
        EXPECT_EQ(pictures.locks, 0);
        EXPECT_EQ(pictures.referencesTo(picture.index()), 1);
    }
}

} // namespace
