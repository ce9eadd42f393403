// The display's own functions: opening it, program cursors, read-back and
// injected input.
#include "platform/window/Display.h"

#include "platform/window/CursorTable.h"
#include "platform/window/SdlDisplay.h"
#include "platform/window/WindowSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// The SDL window id of a top-level window, 0 for anything else.
std::uint32_t sdlWindowOf(HWND window) {
    // Callers must not hold the window system's lock, which is a plain mutex and is taken here for
    // both the lookup and the read of the id.
    std::lock_guard held(sys().lock);
    Window* target = sys().find(window);
    return target && !target->parent ? target->sdlWindowId : 0;
}

// The event is in SDL's queue before the main thread is woken, so the woken thread finds it there.
// Takes the lock itself, so it must be called without it.
void push(SDL_Event& event) {
    SDL_PushEvent(&event);
    std::lock_guard held(sys().lock);
    sys().wakeDisplayThread();
}

void pushWindowEvent(HWND window, SDL_WindowEventID kind) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = sdlWindowOf(window);
    event.window.event = static_cast<Uint8>(kind);
    push(event);
}

} // namespace

DWORD GetDisplayThreadId() {
    std::lock_guard held(sys().lock);
    return sys().displayThread;
}

bool IsDisplayHeadless() {
    return SdlDisplay::instance().headless();
}

void RunOnDisplayThread(std::function<void()> job) {
    sys().runOnDisplayThread(std::move(job));
}

void RegisterCursorImage(const std::string& name, const std::vector<std::uint32_t>& pixels,
                         int width, int height, int hotX, int hotY) {
    CursorTable::instance().registerImage(name, pixels, width, height, hotX, hotY);
}

BOOL ReadPresentedFrame(HWND window, PresentedFrame* frame) {
    // Turns away a null frame, a child window and an unknown handle before any work goes to the
    // main thread; the frame stays untouched then.
    if (!frame || !sdlWindowOf(window))
        return FALSE;
    bool read = false;
    // The job may capture locals by reference because the call returns only after it has run.
    sys().runOnDisplayThread([&] { read = SdlDisplay::instance().readBack(window, frame); });
    return read;
}

void InjectMouseMove(HWND window, int x, int y) {
    // Zeroed, so the relative motion and the held-button bits of the event stay 0; only the
    // position is reported.
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = sdlWindowOf(window);
    event.motion.x = x;
    event.motion.y = y;
    push(event);
}

void InjectMouseButton(HWND window, InjectedButton button, bool down, int x, int y, int clicks) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = sdlWindowOf(window);
    event.button.button = button == InjectedButton::Left    ? SDL_BUTTON_LEFT
                          : button == InjectedButton::Right ? SDL_BUTTON_RIGHT
                                                            : SDL_BUTTON_MIDDLE;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    // SDL keeps the count in one byte: 2 marks a double click, and 256 would arrive as 0.
    event.button.clicks = static_cast<Uint8>(clicks);
    event.button.x = x;
    event.button.y = y;
    push(event);
}

void InjectKey(HWND window, int sdlKeycode, bool down, int sdlModifiers) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = sdlWindowOf(window);
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = sdlKeycode;
    // SDL looks the scancode up in the current keyboard layout and gives SDL_SCANCODE_UNKNOWN for
    // a keycode no key produces.
    event.key.keysym.scancode = SDL_GetScancodeFromKey(sdlKeycode);
    event.key.keysym.mod = static_cast<Uint16>(sdlModifiers);
    push(event);
}

void InjectText(HWND window, const char* utf8) {
    // A text longer than one event holds comes in several, each ending on a whole character,
    // as SDL sends it.
    const std::string text = utf8 ? utf8 : "";
    std::size_t at = 0;
    // The body runs once even for null or empty text, which sends a single event with an empty
    // string.
    do {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = sdlWindowOf(window);
        // One byte of the array is kept back for the terminator, which the zeroed event already
        // holds.
        std::size_t length = std::min(text.size() - at, sizeof event.text.text - 1);
        // Steps back while the first byte left out is a UTF-8 continuation byte (10xxxxxx). With
        // SDL's 32-byte array, 40 bytes of two-byte letters start with length 31; byte 31 is a
        // continuation, so 30 bytes go out, then the last 10.
        while (at + length < text.size() && (text[at + length] & 0xC0) == 0x80)
            --length;
        text.copy(event.text.text, length, at);
        push(event);
        at += length;
    } while (at < text.size());
}

void InjectFocus(HWND window, bool gained) {
    pushWindowEvent(window, gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST);
}

void InjectMouseLeave(HWND window) {
    pushWindowEvent(window, SDL_WINDOWEVENT_LEAVE);
}

void InjectCloseRequest(HWND window) {
    pushWindowEvent(window, SDL_WINDOWEVENT_CLOSE);
}

HCURSOR GetShownCursor(bool* visible) {
    return SdlDisplay::instance().shownCursor(visible);
}
