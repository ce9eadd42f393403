// The SDL2 side of the windows: opens SDL video on the thread that becomes the
// main thread, keeps an SDL window for every top-level window, turns SDL events
// into messages for the windows' threads, presents what changed in the frames
// that other threads drew (through the window's surface), shows cursors and
// message boxes. Every operation but instance(), isDisplayThread(), headless(),
// pollInterval() and screenSize() runs on the main thread only.
#pragma once

#include "platform/window/Display.h"
#include "platform/window/MessageQueue.h"
#include "platform/window/WinUser.h"

#include "platform/kernel/Threads.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

struct SDL_Window;
struct SDL_Surface;
struct WindowFrame;
struct SDL_Cursor;
union SDL_Event;

class SdlDisplay {
  public:
    static SdlDisplay& instance();

    // Opens SDL video on the calling thread; true when it is open (now or before).
    bool open();
    bool isDisplayThread() const;
    bool headless() const { return headless_; }
    // How long the main thread may sleep before it must look at SDL's events.
    DWORD pollInterval() const { return headless_ ? INFINITE : 10; }
    POINT screenSize() const { return {screenWidth_.load(), screenHeight_.load()}; }

    // Takes SDL's pending events and presents what was drawn (lock not held).
    void pump();
    // Whether the main thread can sleep in SDL's wait for events: a driver that waits for
    // them (not a headless one) and a window to wait on.
    bool canWait() const { return !headless_ && !surfaces_.empty(); }
    // Sleeps until the display has an event (which it takes), WakeDisplayWait is called or
    // the milliseconds (INFINITE: no limit) have passed (lock not held).
    void wait(DWORD milliseconds);

    bool createWindow(HWND window, RECT* rect, bool fullScreen, const std::string& title,
                      std::uint32_t* sdlWindowId);
    void destroyWindow(HWND window);
    void showWindow(HWND window, int command);
    void moveWindow(HWND window, const RECT& rect);
    void setTitle(HWND window, const std::string& title);
    void raiseWindow(HWND window);
    void applyCursor(HCURSOR cursor, SDL_Cursor* sdlCursor);
    void setMouseCapture(bool captured);
    bool readBack(HWND window, PresentedFrame* frame);
    int showMessageBox(const std::string& text, const std::string& caption, UINT type);
    HCURSOR shownCursor(bool* visible) const;

  private:
    SdlDisplay() = default;

    struct Surface {
        SDL_Window* window = nullptr;
        int width = 0;
        int height = 0;
        unsigned presents = 0;
        // The window's surface last presented to, and its size.
        SDL_Surface* shown = nullptr;
        int shownWidth = 0;
        int shownHeight = 0;
    };

    void handleEvent(const SDL_Event& event);
    void handleWindowEvent(HWND window, const SDL_Event& event);
    void handleMouse(HWND window, const SDL_Event& event);
    void handleKey(HWND window, const SDL_Event& event);
    void handleText(HWND window, const char* utf8);
    // The buttons and modifiers held now, for an input message.
    InputSnapshot inputNow() const;
    void setActivation(HWND window, bool active);
    void windowResized(HWND window, int width, int height);
    std::shared_ptr<WindowFrame> frameOf(HWND window);
    // Copies what changed in the window's frame (or, whole, all of it) to the window's
    // surface and updates that part of the window; false when nothing was presented.
    bool present(HWND window, Surface& surface, bool whole);
    HWND windowOf(std::uint32_t sdlWindowId) const;

    std::atomic<DWORD> thread_{0};
    bool headless_ = false;
    std::atomic<int> screenWidth_{0};
    std::atomic<int> screenHeight_{0};
    std::map<HWND, Surface> surfaces_;
    std::uint32_t buttons_ = 0; // MK_ bits of the buttons held
    std::uint16_t modifiers_ = 0;
    std::atomic<HCURSOR> shownCursor_{nullptr};
    std::atomic<bool> cursorVisible_{true};
};
