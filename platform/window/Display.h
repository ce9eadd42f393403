// The display behind the windows: SDL2 video, opened by the first thread that
// needs it, which becomes the main thread (the only one that calls SDL video
// and event functions). Headless runs use SDL's dummy video driver; tests read
// back what was presented and inject input through the functions here. Any
// thread may call them unless one says otherwise.
#pragma once

#include "platform/window/WinUser.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The thread id of the main thread, 0 while the display is closed.
DWORD GetDisplayThreadId();
// Runs the job on the main thread and waits until it has run; at once on the main thread
// or while the display is closed. The main thread runs it even while it waits for another
// thread.
void RunOnDisplayThread(std::function<void()> job);
// True under a driver without a screen (dummy, offscreen).
bool IsDisplayHeadless();

// A program cursor by name, for LoadCursorA / LoadImageA: pixels are 32-bit
// 0xAARRGGBB, rows from the top down.
void RegisterCursorImage(const std::string& name, const std::vector<std::uint32_t>& pixels,
                         int width, int height, int hotX, int hotY);

// What the main thread last presented in a top-level window.
struct PresentedFrame {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels; // 0x00RRGGBB, rows from the top down
    unsigned presentCount = 0;         // frames presented in this window so far
};
// Waits (serving the calling thread's sent messages) until the main thread has
// presented everything drawn so far into the window, then reads it back from
// the window's surface. FALSE for a window that is not a top-level window.
BOOL ReadPresentedFrame(HWND window, PresentedFrame* frame);

// Injected input, as the display would report it, for the top-level window's
// client coordinates. Delivered by the main thread in order, like real input.
enum class InjectedButton { Left, Right, Middle };
void InjectMouseMove(HWND window, int x, int y);
void InjectMouseButton(HWND window, InjectedButton button, bool down, int x, int y, int clicks = 1);
// An SDL keycode (SDLK_...) with SDL modifier bits (KMOD_...).
void InjectKey(HWND window, int sdlKeycode, bool down, int sdlModifiers = 0);
void InjectText(HWND window, const char* utf8);
void InjectFocus(HWND window, bool gained);
void InjectCloseRequest(HWND window);
void InjectMouseLeave(HWND window);

// The cursor the main thread shows now: the handle last applied, and whether
// the pointer is visible.
HCURSOR GetShownCursor(bool* visible);
