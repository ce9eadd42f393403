/*
 * Draws into windows and checks the result in the frame read back from the display, then compares
 * the reported screen size with that of a maximised window. In the first test a LoopThread creates
 * the child and draws in it, while the test's own thread owns the top-level window and reads its
 * frame. An expected pixel follows from the child's offset in that frame plus the source offset in
 * the picture.
 */
#include "TestWindows.h"

#include "platform/window/WinGdi.h"

#include <gtest/gtest.h>

using namespace testwindows;

namespace {

// A 16 x 16 picture, bytes blue, green, red, unused, with a distinct value per pixel.
std::vector<std::uint32_t> pattern(int width, int height) {
    // Rows have no padding, so the stride is width * 4 bytes. In the 16 x 16 picture (4, 2) is
    // 0x00102234. No value there is 0, so a 0 in the frame cannot come from the picture.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[y * width + x] = 0x00102030u + static_cast<std::uint32_t>(y * 0x100 + x);
    return pixels;
}

std::uint32_t at(const PresentedFrame& frame, int x, int y) {
    return frame.pixels[y * frame.width + x];
}

} // namespace

TEST(Display, PresentsWhatAChildOnAnotherThreadDrawsAndReadsItBack) {
    HWND top = makeTopLevel(64, 48);
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(IsDisplayHeadless());
    EXPECT_EQ(GetDisplayThreadId(), GetCurrentThreadId());
    LoopThread stage;
    HWND control = nullptr;
    std::vector<std::uint32_t> picture = pattern(16, 16);
    // The lambda writes control and reads the picture by reference, and the code below relies on
    // both copies being done when run returns.
    stage.run([&] {
        control = makeChild(top, {8, 4, 40, 36});
        HDC dc = GetDC(control);
        // Drawn at the child's bottom-right corner: the part beyond its edge is cut.
        EXPECT_TRUE(CopyBitmapToDC(dc, 24, 24, 16, 16, picture.data(), 16 * 4, 0, 0));
        // A part of the picture, from (4, 2), at the child's origin.
        EXPECT_TRUE(CopyBitmapToDC(dc, 0, 0, 3, 2, picture.data(), 16 * 4, 4, 2));
        ReleaseDC(control, dc);
    });
    PresentedFrame frame;
    ASSERT_TRUE(ReadPresentedFrame(top, &frame));
    ASSERT_EQ(frame.width, 64);
    ASSERT_EQ(frame.height, 48);
    EXPECT_GT(frame.presentCount, 0u);
    // (8, 4) is the child's origin and shows source pixel (4, 2); two right and one down is source
    // (6, 3). (11, 4) lies just past the copy's width of 3.
    EXPECT_EQ(at(frame, 8, 4), picture[2 * 16 + 4]);
    EXPECT_EQ(at(frame, 10, 5), picture[3 * 16 + 6]);
    EXPECT_EQ(at(frame, 11, 4), 0u);
    // The child is 32 x 32, so just 8 x 8 pixels fit from (24, 24) on; the last, at (31, 31), is
    // picture pixel (7, 7).
    EXPECT_EQ(at(frame, 8 + 24, 4 + 24), picture[0]);
    EXPECT_EQ(at(frame, 8 + 31, 4 + 31), picture[7 * 16 + 7]);
    EXPECT_EQ(at(frame, 8 + 32, 4 + 31), 0u); // beyond the child
    EXPECT_EQ(at(frame, 8 + 31, 4 + 32), 0u);

    // A hidden window shows nothing new; the stock black brush paints.
    unsigned before = frame.presentCount;
    stage.run([&] {
        ShowWindow(control, SW_HIDE);
        CopyBitmapToDC(GetDC(control), 0, 0, 16, 16, picture.data(), 16 * 4, 0, 0);
    });
    RECT all{0, 0, 64, 48};
    // Both points checked below held picture pixels before, so their 0 shows that the fill reached
    // the place of the hidden child.
    EXPECT_TRUE(FillRect(GetDC(top), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
    ASSERT_TRUE(ReadPresentedFrame(top, &frame));
    EXPECT_GT(frame.presentCount, before);
    EXPECT_EQ(at(frame, 8, 4), 0u);
    EXPECT_EQ(at(frame, 8 + 24, 4 + 24), 0u);
    EXPECT_FALSE(
        CopyBitmapToDC(GetDC(control), 0, 0, 16, 16, picture.data(), 8, 0, 0)); // stride too short
    // Windows lets just the creating thread destroy a window, so the child goes on the stage
    // thread and its parent on this one.
    stage.run([&] { DestroyWindow(control); });
    DestroyWindow(top);
    EXPECT_FALSE(ReadPresentedFrame(top, &frame));
}

TEST(Display, ScreenAndFullScreenWindowsShareTheDesktopSize) {
    int width = GetSystemMetrics(SM_CXSCREEN);
    int height = GetSystemMetrics(SM_CYSCREEN);
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 0);
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
    EXPECT_EQ(GetDeviceCaps(screen, HORZRES), width);
    // The next call names its window class directly, so the class must be registered first.
    registerClasses();
    // WS_MAXIMIZE must win over the 10 x 10 asked for.
    HWND full = CreateWindowExA(0, "TestPlain", "", WS_POPUP | WS_MAXIMIZE | WS_CLIPCHILDREN, 0, 0,
                                10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(full, nullptr);
    RECT rect;
    GetWindowRect(full, &rect);
    EXPECT_EQ(rect.right - rect.left, width);
    EXPECT_EQ(rect.bottom - rect.top, height);
    // A plain popup has no border or caption to add, so the rectangle must come back unchanged.
    RECT adjusted{5, 6, 7, 8};
    AdjustWindowRectEx(&adjusted, WS_POPUP, FALSE, 0);
    EXPECT_EQ(adjusted.left, 5);
    EXPECT_EQ(adjusted.bottom, 8);
    DestroyWindow(full);
}
