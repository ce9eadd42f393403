/*
 * Connects the window system to SDL: windows, screen surfaces, input, cursor and message boxes.
 * The first thread to open the display becomes the display thread; surfaces_, buttons_ and
 * modifiers_ have no lock and rely on the work staying there. Painted pixels travel from a
 * window's frame through pump and present to its SDL surface. SDL events travel through
 * handleEvent to a handler, which updates the shared state under the system lock and then posts or
 * sends a window message. Other threads end the display thread's wait with WakeDisplayWait.
 */
#include "platform/window/SdlDisplay.h"

#include "platform/window/CursorTable.h"
#include "platform/window/MessageText.h"
#include "platform/window/SdlMessageBox.h"
#include "platform/window/TextConversion.h"
#include "platform/window/WindowSystem.h"

#include "platform/kernel/TerminationSignals.h"
#include "platform/kernel/ThreadChildrenEnd.h"
#include "platform/kernel/Threads.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

namespace {

// Zero means the key has no counterpart, and handleKey then sends nothing. SDL names letter keys
// by their lower-case characters while virtual keys use the capitals, so SDLK_c becomes 'C'.
int virtualKeyFromSdl(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z)
        return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9)
        return '0' + (key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return VK_F1 + (key - SDLK_F1);
    // SDL numbers the keypad from 1 to 9 and puts 0 after 9, so 0 cannot join this range and has
    // its own case below. SDLK_KP_5 gives VK_NUMPAD0 + 5.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
        return VK_NUMPAD0 + 1 + (key - SDLK_KP_1);
    switch (key) {
    case SDLK_BACKSPACE:
        return VK_BACK;
    case SDLK_TAB:
        return VK_TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return VK_RETURN;
    case SDLK_ESCAPE:
        return VK_ESCAPE;
    case SDLK_SPACE:
        return VK_SPACE;
    case SDLK_PAGEUP:
        return VK_PRIOR;
    case SDLK_PAGEDOWN:
        return VK_NEXT;
    case SDLK_END:
        return VK_END;
    case SDLK_HOME:
        return VK_HOME;
    case SDLK_LEFT:
        return VK_LEFT;
    case SDLK_UP:
        return VK_UP;
    case SDLK_RIGHT:
        return VK_RIGHT;
    case SDLK_DOWN:
        return VK_DOWN;
    case SDLK_INSERT:
        return VK_INSERT;
    case SDLK_DELETE:
        return VK_DELETE;
    case SDLK_HELP:
        return VK_HELP;
    case SDLK_PAUSE:
        return VK_PAUSE;
    case SDLK_CAPSLOCK:
        return VK_CAPITAL;
    case SDLK_NUMLOCKCLEAR:
        return VK_NUMLOCK;
    case SDLK_SCROLLLOCK:
        return VK_SCROLL;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT:
        return VK_MENU;
    case SDLK_KP_0:
        return VK_NUMPAD0;
    case SDLK_KP_MULTIPLY:
        return VK_MULTIPLY;
    case SDLK_KP_PLUS:
        return VK_ADD;
    case SDLK_KP_MINUS:
        return VK_SUBTRACT;
    case SDLK_KP_PERIOD:
        return VK_DECIMAL;
    case SDLK_KP_DIVIDE:
        return VK_DIVIDE;
    case SDLK_SEMICOLON:
        return VK_OEM_1;
    case SDLK_EQUALS:
        return VK_OEM_PLUS;
    case SDLK_COMMA:
        return VK_OEM_COMMA;
    case SDLK_MINUS:
        return VK_OEM_MINUS;
    case SDLK_PERIOD:
        return VK_OEM_PERIOD;
    case SDLK_SLASH:
        return VK_OEM_2;
    case SDLK_BACKQUOTE:
        return VK_OEM_3;
    case SDLK_LEFTBRACKET:
        return VK_OEM_4;
    case SDLK_BACKSLASH:
        return VK_OEM_5;
    case SDLK_RIGHTBRACKET:
        return VK_OEM_6;
    case SDLK_QUOTE:
        return VK_OEM_7;
    default:
        return 0;
    }
}

// Keeps left and right apart, unlike virtualKeyFromSdl, so that releasing one Shift key while the
// other is held leaves Shift down. Zero for keys that are no modifiers.
std::uint16_t modifierBit(SDL_Keycode key) {
    switch (key) {
    case SDLK_LSHIFT:
        return KMOD_LSHIFT;
    case SDLK_RSHIFT:
        return KMOD_RSHIFT;
    case SDLK_LCTRL:
        return KMOD_LCTRL;
    case SDLK_RCTRL:
        return KMOD_RCTRL;
    case SDLK_LALT:
        return KMOD_LALT;
    case SDLK_RALT:
        return KMOD_RALT;
    default:
        return 0;
    }
}

// Queues an input message for the window's thread (lock held).
void deliver(HWND window, UINT message, WPARAM wParam, LPARAM lParam, const InputSnapshot& input) {
    // The window may have gone since the event arose; its message is then dropped. The owner's
    // thread id picks the queue, so the receiver need not be the display thread.
    if (Window* target = sys().find(window))
        sys().postInput(target->threadId, sys().makeMessage(window, message, wParam, lParam),
                        input);
}

// Asks the window to close, as a posted message (lock held).
void postClose(HWND window) {
    if (Window* target = sys().find(window))
        sys().post(target->threadId, sys().makeMessage(window, WM_CLOSE, 0, 0));
}

// The type of the SDL event that only wakes the main thread from its wait; 0 until the
// display is open.
std::atomic<Uint32> wakeEvent{0};

// While the main thread waits for another thread, it goes on running what
// other threads ask of the display, so a thread that waits for a message
// box or a window can end.
class DisplayJobService : public WaitService {
  public:
    // Jobs for the display must run on its own thread, so waits on other threads are not served.
    bool servesCurrentThread() override { return SdlDisplay::instance().isDisplayThread(); }
    void serve() override { sys().runQueuedJobs(); }
};

} // namespace

SdlDisplay& SdlDisplay::instance() {
    static SdlDisplay* display = new SdlDisplay; // SDL keeps running to the end of the process
    return *display;
}

bool SdlDisplay::isDisplayThread() const {
    // Before the display is open thread_ is 0, and then no thread counts as the display thread.
    return thread_ != 0 && thread_ == GetCurrentThreadId();
}

// Repeated calls return at once, from whichever thread. After a failure displayThread is still 0,
// so a later call tries again.
bool SdlDisplay::open() {
    {
        std::lock_guard held(sys().lock);
        if (sys().displayThread != 0)
            return true;
    }
    // A full-screen window stays up when it loses the focus, closing the last window raises no
    // SDL_QUIT, and the click that focuses a window is also delivered to it.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    // On X11 a window's surface is then a shared-memory image, and only the rectangles
    // updated go to the X server; else SDL puts a GL texture behind the surface and draws the
    // whole window at every update, which without a GPU is Mesa drawing every pixel.
    if (driver && std::strcmp(driver, "x11") == 0)
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // These two drivers show nothing on a screen and have no window manager or user behind them,
    // so activation, pointer position and message boxes take other paths.
    headless_ =
        driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        screenWidth_ = mode.w;
        screenHeight_ = mode.h;
    } else {
        screenWidth_ = 640;
        screenHeight_ = 480;
    }
    // SDL returns the largest Uint32 value when no event type is left; WakeDisplayWait checks for
    // that.
    wakeEvent = SDL_RegisterEvents(1);
    // SDL_TEXTINPUT events, the source of the character messages in handleText, come only while
    // text input is on.
    SDL_StartTextInput();
    SdlMessageBox::installUnlessReplaced();
    static DisplayJobService jobService;
    WaitService::install(&jobService);
    std::lock_guard held(sys().lock);
    sys().currentQueue();
    // Set last and under the lock: a thread that sees it nonzero in the test at the top also finds
    // the screen size and wake event ready.
    sys().displayThread = GetCurrentThreadId();
    thread_ = sys().displayThread;
    return true;
}

// Null for an id that belongs to none of these windows, such as that of a late event for a
// destroyed one. The handlers accept null.
HWND SdlDisplay::windowOf(std::uint32_t sdlWindowId) const {
    for (auto& [handle, surface] : surfaces_)
        if (surface.window && SDL_GetWindowID(surface.window) == sdlWindowId)
            return handle;
    return nullptr;
}

// Events come first, so a size change has already rebuilt the frame when the dirty parts are
// copied.
void SdlDisplay::pump() {
    SDL_Event event;
    while (SDL_PollEvent(&event))
        handleEvent(event);
    for (auto& [handle, surface] : surfaces_)
        present(handle, surface, false);
}

// Returns shared ownership, so the caller can go on using the pixels after the system lock is
// released, even if the window is destroyed. Callers take the frame's own lock afterwards.
std::shared_ptr<WindowFrame> SdlDisplay::frameOf(HWND handle) {
    std::lock_guard held(sys().lock);
    Window* window = sys().find(handle);
    return window ? window->frame : nullptr;
}

// Handles at most the one event that ended the wait; others stay queued for pump. SDL takes -1 as
// waiting without limit.
void SdlDisplay::wait(DWORD milliseconds) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event,
                             milliseconds == INFINITE ? -1 : static_cast<int>(milliseconds)))
        handleEvent(event);
}

void WakeDisplayWait() {
    SDL_Event event{};
    // handleEvent has no case for this type, so the event does nothing beyond ending the wait.
    // Type 0 means the display is not open yet, and the largest value that registration failed.
    event.type = wakeEvent;
    if (event.type != 0 && event.type != static_cast<Uint32>(-1))
        SDL_PushEvent(&event);
}

// Copies the dirty part of the frame, or all of it, to the window's surface and shows it. True
// only if something was copied, and only then does the count of presents go up.
bool SdlDisplay::present(HWND handle, Surface& surface, bool whole) {
    std::shared_ptr<WindowFrame> frame = frameOf(handle);
    SDL_Surface* shown = frame ? SDL_GetWindowSurface(surface.window) : nullptr;
    if (!shown)
        return false;
    // SDL makes the window a new surface when its size changes: that one takes everything.
    if (shown != surface.shown || shown->w != surface.shownWidth ||
        shown->h != surface.shownHeight) {
        whole = true;
        surface.shown = shown;
        surface.shownWidth = shown->w;
        surface.shownHeight = shown->h;
    }
    SDL_Rect area;
    {
        std::lock_guard held(frame->lock);
        const RECT changed = whole ? RECT{0, 0, frame->width, frame->height} : frame->dirty;
        // Taken and cleared in one locked section, so drawing that comes later marks the frame
        // afresh and is not lost.
        frame->dirty = RECT{};
        area.x = std::max(static_cast<int>(changed.left), 0);
        area.y = std::max(static_cast<int>(changed.top), 0);
        // Frame and surface can differ in size for a moment during a resize, so the smaller one
        // limits the copy. A dirty range of columns 10 to 700 with a 640 wide surface and a 650
        // wide frame gives a width of 630.
        area.w = std::min({static_cast<int>(changed.right), shown->w, frame->width}) - area.x;
        area.h = std::min({static_cast<int>(changed.bottom), shown->h, frame->height}) - area.y;
        if (area.w <= 0 || area.h <= 0)
            return false;
        // Frame rows follow each other without gaps and are counted in pixels; surface rows are
        // pitch bytes apart, which may include padding, so that side is counted in bytes.
        const std::uint32_t* from = frame->pixels.data() + area.y * frame->width + area.x;
        auto* to = static_cast<std::uint8_t*>(shown->pixels) + area.y * shown->pitch +
                   area.x * shown->format->BytesPerPixel;
        SDL_ConvertPixels(area.w, area.h, SDL_PIXELFORMAT_RGB888, from, frame->width * 4,
                          shown->format->format, to, shown->pitch);
    }
    // Done after the frame's lock is released, so threads that paint need not wait for the window
    // system.
    SDL_UpdateWindowSurfaceRects(surface.window, &area, 1);
    ++surface.presents;
    return true;
}

bool SdlDisplay::createWindow(HWND handle, RECT* rect, bool fullScreen, const std::string& title,
                              std::uint32_t* sdlWindowId) {
    // Created hidden; showWindow brings it up later.
    Uint32 flags = SDL_WINDOW_HIDDEN;
    int width = rect->right - rect->left;
    int height = rect->bottom - rect->top;
    if (fullScreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        width = screenWidth_;
        height = screenHeight_;
    }
    Surface surface;
    surface.window = SDL_CreateWindow(utf8FromWindows1252(title).c_str(),
                                      fullScreen ? 0 : rect->left, fullScreen ? 0 : rect->top,
                                      std::max(width, 1), std::max(height, 1), flags);
    if (!surface.window)
        return false;
    // SDL may give another size than the one asked for, so the real one is read back and returned
    // through rect. A full-screen window always reports its place as (0, 0).
    SDL_GetWindowSize(surface.window, &width, &height);
    if (fullScreen)
        *rect = RECT{0, 0, width, height};
    else
        *rect = RECT{rect->left, rect->top, rect->left + width, rect->top + height};
    *sdlWindowId = SDL_GetWindowID(surface.window);
    // Stored before the call below, since windowResized looks the surface up in the map and does
    // nothing for a handle it cannot find.
    surfaces_[handle] = surface;
    windowResized(handle, width, height);
    return true;
}

void SdlDisplay::windowResized(HWND handle, int width, int height) {
    auto found = surfaces_.find(handle);
    if (found == surfaces_.end())
        return;
    Surface& surface = found->second;
    // One change can be reported twice, first by moveWindow and then by SDL's own size event; the
    // second report ends here and leaves the pixels alone.
    if (surface.width == width && surface.height == height)
        return;
    surface.width = width;
    surface.height = height;
    std::shared_ptr<WindowFrame> frame = frameOf(handle);
    if (!frame)
        return;
    std::lock_guard held(frame->lock);
    // Rows must be copied one by one because their length changes. Going from 4 by 3 to 6 by 2
    // copies two rows of four pixels to offsets 0 and 6; the new columns stay black and the third
    // row is lost.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, 0);
    for (int y = 0; y < std::min(height, frame->height); ++y)
        std::copy_n(frame->pixels.begin() + y * frame->width, std::min(width, frame->width),
                    pixels.begin() + y * width);
    frame->pixels = std::move(pixels);
    frame->width = width;
    frame->height = height;
    // Everything counts as changed, so the next present does not depend on what was dirty in the
    // old size.
    frame->dirty = RECT{0, 0, width, height};
}

void SdlDisplay::destroyWindow(HWND handle) {
    auto found = surfaces_.find(handle);
    if (found == surfaces_.end())
        return;
    // The window's surface belongs to SDL and goes with the window, so the entry that points to it
    // is removed right away.
    SDL_DestroyWindow(found->second.window);
    surfaces_.erase(found);
}

void SdlDisplay::showWindow(HWND handle, int command) {
    auto found = surfaces_.find(handle);
    if (found == surfaces_.end())
        return;
    SDL_Window* window = found->second.window;
    switch (command) {
    case SW_HIDE:
        SDL_HideWindow(window);
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
        SDL_MinimizeWindow(window);
        break;
    case SW_RESTORE:
        SDL_ShowWindow(window);
        SDL_RestoreWindow(window);
        break;
    // The remaining commands all just show the window, without regard to differences such as
    // activation.
    default:
        SDL_ShowWindow(window);
    }
    // The whole frame is copied at once, whatever its dirty rectangle says, instead of waiting for
    // the next pump.
    present(handle, found->second, true);
}

void SdlDisplay::moveWindow(HWND handle, const RECT& rect) {
    auto found = surfaces_.find(handle);
    if (found == surfaces_.end())
        return;
    SDL_SetWindowPosition(found->second.window, rect.left, rect.top);
    SDL_SetWindowSize(found->second.window, rect.right - rect.left, rect.bottom - rect.top);
    // Called directly so that the frame has its new size on return, before SDL's size event has
    // been handled.
    windowResized(handle, rect.right - rect.left, rect.bottom - rect.top);
}

void SdlDisplay::setTitle(HWND handle, const std::string& title) {
    auto found = surfaces_.find(handle);
    if (found != surfaces_.end())
        SDL_SetWindowTitle(found->second.window, utf8FromWindows1252(title).c_str());
}

void SdlDisplay::raiseWindow(HWND handle) {
    auto found = surfaces_.find(handle);
    if (found == surfaces_.end())
        return;
    SDL_RaiseWindow(found->second.window);
    // Without a window manager nobody else would give the window the focus.
    bool active;
    {
        // Only read here: setActivation takes the lock itself and sends messages, so it is called
        // after this block.
        std::lock_guard held(sys().lock);
        active = sys().active == handle;
    }
    if (headless_ && !active)
        setActivation(handle, true);
}

// A null cursor hides the pointer. A cursor without an SDL image is still recorded and shown, with
// the image that was set before.
void SdlDisplay::applyCursor(HCURSOR cursor, SDL_Cursor* sdlCursor) {
    shownCursor_ = cursor;
    cursorVisible_ = cursor != nullptr;
    if (sdlCursor)
        SDL_SetCursor(sdlCursor);
    SDL_ShowCursor(cursor ? SDL_ENABLE : SDL_DISABLE);
}

HCURSOR SdlDisplay::shownCursor(bool* visible) const {
    if (visible)
        *visible = cursorVisible_;
    return shownCursor_;
}

void SdlDisplay::setMouseCapture(bool captured) {
    // While captured, SDL goes on reporting the mouse outside the window, which handleMouse needs
    // to serve the capturing window.
    SDL_CaptureMouse(captured ? SDL_TRUE : SDL_FALSE);
}

bool SdlDisplay::readBack(HWND handle, PresentedFrame* frame) {
    // Brings painting still waiting in the frames to the surface first. The pixels are then read
    // from the surface, not the frame, so the result is what was really presented.
    pump();
    auto found = surfaces_.find(handle);
    if (found == surfaces_.end())
        return false;
    SDL_Surface* shown = SDL_GetWindowSurface(found->second.window);
    if (!shown)
        return false;
    frame->width = shown->w;
    frame->height = shown->h;
    frame->pixels.assign(static_cast<std::size_t>(shown->w) * shown->h, 0);
    frame->presentCount = found->second.presents;
    return SDL_ConvertPixels(shown->w, shown->h, shown->format->format, shown->pixels, shown->pitch,
                             SDL_PIXELFORMAT_RGB888, frame->pixels.data(), shown->w * 4) == 0;
}

// Returns the id of the button pressed, or the hook's substitute when nobody could or did answer.
int SdlDisplay::showMessageBox(const std::string& text, const std::string& caption, UINT type) {
    struct Choice {
        int id;
        const char* label;
    };
    std::vector<Choice> choices;
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        choices = {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
        break;
    case MB_ABORTRETRYIGNORE:
        choices = {{IDABORT, "Abort"}, {IDRETRY, "Retry"}, {IDIGNORE, "Ignore"}};
        break;
    case MB_YESNOCANCEL:
        choices = {{IDYES, "Yes"}, {IDNO, "No"}, {IDCANCEL, "Cancel"}};
        break;
    case MB_YESNO:
        choices = {{IDYES, "Yes"}, {IDNO, "No"}};
        break;
    case MB_RETRYCANCEL:
        choices = {{IDRETRY, "Retry"}, {IDCANCEL, "Cancel"}};
        break;
    default:
        choices = {{IDOK, "OK"}};
    }
    // The default button is held in steps of 0x100, so MB_DEFBUTTON2 gives index 1. A number past
    // the last button falls back to it: MB_DEFBUTTON3 in an OK and Cancel box gives index 1.
    std::size_t defaultIndex = std::min<std::size_t>((type & MB_DEFMASK) >> 8, choices.size() - 1);
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        Uint32 flags = 0;
        if (i == defaultIndex)
            flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        // Escape presses Cancel, or the only button of a box that has one. Yes/No and
        // Abort/Retry/Ignore boxes have no button for it.
        if (choices[i].id == IDCANCEL || (choices.size() == 1))
            flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        buttons.push_back({flags, choices[i].id, choices[i].label});
    }
    Uint32 icon = SDL_MESSAGEBOX_INFORMATION;
    if ((type & MB_ICONMASK) == MB_ICONHAND)
        icon = SDL_MESSAGEBOX_ERROR;
    else if ((type & MB_ICONMASK) == MB_ICONEXCLAMATION)
        icon = SDL_MESSAGEBOX_WARNING;
    SDL_DisplayMode screen{};
    // Asked from SDL here, with a fallback of its own, because the width decides after how many
    // columns the text is wrapped.
    const int screenWidth = SDL_GetDesktopDisplayMode(0, &screen) == 0 ? screen.w : 1024;
    // SDL's structure keeps only pointers, so both converted strings and the button list must live
    // until the box is closed.
    std::string utf8Text =
        utf8FromWindows1252(WrappedMessageText(text, MessageColumns(screenWidth)));
    std::string utf8Caption = utf8FromWindows1252(caption);
    SDL_MessageBoxData data{};
    data.flags = icon;
    data.title = utf8Caption.c_str();
    data.message = utf8Text.c_str();
    data.numbuttons = static_cast<int>(buttons.size());
    data.buttons = buttons.data();
    int answer = 0;
    // With no way to ask, or a box closed without a button, nobody answered. SDL shows the
    // box from a child process and waits for it: a program asked to end closes the box.
    if (headless_ || ProgramEnding().cancelled())
        return MessageBoxHook::unansweredButton(type);
    ThreadChildrenEnd boxEnds;
    // SDL succeeds with -1 as the answer when the box was closed without a button.
    if (SDL_ShowMessageBox(&data, &answer) != 0 || answer < 0)
        return MessageBoxHook::unansweredButton(type);
    return answer;
}

// Events of other types, the wake event among them, are ignored. A window id is turned into a
// handle first, which can be null.
void SdlDisplay::handleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_WINDOWEVENT:
        handleWindowEvent(windowOf(event.window.windowID), event);
        break;
    case SDL_MOUSEMOTION:
        handleMouse(windowOf(event.motion.windowID), event);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        handleMouse(windowOf(event.button.windowID), event);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        handleKey(windowOf(event.key.windowID), event);
        break;
    case SDL_TEXTINPUT:
        handleText(windowOf(event.text.windowID), event.text.text);
        break;
    case SDL_QUIT: {
        // A request to end the program (a signal): every top-level window is asked to close.
        std::lock_guard held(sys().lock);
        // The close is only posted, so each window's own thread decides what to do about it.
        for (HWND window : sys().topLevels)
            postClose(window);
        break;
    }
    default:
        break;
    }
}

void SdlDisplay::handleWindowEvent(HWND window, const SDL_Event& event) {
    if (!window)
        return;
    switch (event.window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        setActivation(window, true);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        setActivation(window, false);
        break;
    case SDL_WINDOWEVENT_CLOSE: {
        std::lock_guard held(sys().lock);
        postClose(window);
        break;
    }
    // The event carries the new position alone, so the size is kept: a window from (100, 100) to
    // (740, 580) moved to (20, 30) then ends at (660, 510). The message goes out after the lock is
    // released.
    case SDL_WINDOWEVENT_MOVED: {
        {
            std::lock_guard held(sys().lock);
            Window* w = sys().find(window);
            if (!w)
                return;
            int width = w->rect.right - w->rect.left;
            int height = w->rect.bottom - w->rect.top;
            w->rect = RECT{event.window.data1, event.window.data2, event.window.data1 + width,
                           event.window.data2 + height};
        }
        SendNotifyMessageA(window, WM_MOVE, 0, MAKELPARAM(event.window.data1, event.window.data2));
        break;
    }
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
        int width = event.window.data1;
        int height = event.window.data2;
        {
            std::lock_guard held(sys().lock);
            Window* w = sys().find(window);
            if (!w)
                return;
            // Both the rectangle and the frame have their new size before WM_SIZE is sent, so a
            // receiver that repaints at once draws at that size.
            w->rect.right = w->rect.left + width;
            w->rect.bottom = w->rect.top + height;
        }
        windowResized(window, width, height);
        SendNotifyMessageA(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(width, height));
        break;
    }
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED: {
        WPARAM kind = event.window.event == SDL_WINDOWEVENT_MINIMIZED   ? SIZE_MINIMIZED
                      : event.window.event == SDL_WINDOWEVENT_MAXIMIZED ? SIZE_MAXIMIZED
                                                                        : SIZE_RESTORED;
        LPARAM size = 0;
        {
            std::lock_guard held(sys().lock);
            Window* w = sys().find(window);
            if (!w)
                return;
            w->minimized = kind == SIZE_MINIMIZED;
            // A minimized window reports no size, but its rectangle is kept, and restoring it
            // reports that size again.
            size = kind == SIZE_MINIMIZED
                       ? 0
                       : MAKELPARAM(w->rect.right - w->rect.left, w->rect.bottom - w->rect.top);
        }
        SendNotifyMessageA(window, WM_SIZE, kind, size);
        break;
    }
    case SDL_WINDOWEVENT_LEAVE: {
        // The pointer left every window: motion events stop, so the position
        // is taken from the desktop, or (without one) put far outside.
        POINT outside{-32768, -32768};
        if (!headless_)
            SDL_GetGlobalMouseState(&outside.x, &outside.y);
        std::lock_guard held(sys().lock);
        // During a capture the position stays, since SDL still reports motion outside the window.
        if (!sys().capture)
            sys().cursor = outside;
        break;
    }
    // The window system has lost what was on the screen, so the whole frame is shown again even if
    // nothing in it is dirty.
    case SDL_WINDOWEVENT_EXPOSED: {
        auto found = surfaces_.find(window);
        if (found != surfaces_.end())
            present(window, found->second, true);
        break;
    }
    default:
        break;
    }
}

// Changes the shared state in one locked step and sends the messages afterwards from local copies,
// since receivers may call back into code that takes the lock. Gaining sends WM_ACTIVATEAPP before
// WM_ACTIVATE and sets the focus last; losing sends WM_ACTIVATE first and WM_KILLFOCUS last.
void SdlDisplay::setActivation(HWND window, bool active) {
    std::vector<HWND> topLevels;
    HWND gained = nullptr;
    HWND lost = nullptr;
    bool applicationChanged = false;
    {
        std::lock_guard held(sys().lock);
        auto& s = sys();
        topLevels = s.topLevels;
        if (active) {
            applicationChanged = !s.applicationActive;
            s.applicationActive = true;
            s.active = window;
            // The focus returns to the control that had it, but only if that lies in the window
            // now activated. The saved handle is dropped either way, so it cannot come back later
            // in another window.
            if (s.savedFocus && s.isDescendant(s.savedFocus, window))
                gained = s.savedFocus;
            s.savedFocus = nullptr;
        } else {
            // The gain of one window can arrive before the loss of another. If B is already active
            // when A reports its loss, the report is stale and must not deactivate B.
            if (s.active != window)
                return;
            applicationChanged = s.applicationActive;
            s.applicationActive = false;
            s.active = nullptr;
            // The focus is remembered twice: in lost for the message below, and in savedFocus for
            // the next activation.
            lost = s.focus;
            s.savedFocus = s.focus;
            s.focus = nullptr;
        }
    }
    if (active) {
        if (applicationChanged)
            for (HWND top : topLevels)
                SendNotifyMessageA(top, WM_ACTIVATEAPP, TRUE, 0);
        SendNotifyMessageA(window, WM_ACTIVATE, WA_ACTIVE, 0);
        if (gained)
            SetFocus(gained);
    } else {
        SendNotifyMessageA(window, WM_ACTIVATE, WA_INACTIVE, 0);
        if (applicationChanged)
            for (HWND top : topLevels)
                SendNotifyMessageA(top, WM_ACTIVATEAPP, FALSE, 0);
        if (lost)
            SendNotifyMessageA(lost, WM_KILLFOCUS, 0, 0);
    }
}

void SdlDisplay::handleMouse(HWND window, const SDL_Event& event) {
    if (!window)
        return;
    POINT local{};
    UINT message = WM_MOUSEMOVE;
    if (event.type == SDL_MOUSEMOTION) {
        local = POINT{event.motion.x, event.motion.y};
    } else {
        local = POINT{event.button.x, event.button.y};
        bool down = event.type == SDL_MOUSEBUTTONDOWN;
        std::uint32_t bit = 0;
        switch (event.button.button) {
        case SDL_BUTTON_LEFT:
            bit = MK_LBUTTON;
            message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
            break;
        case SDL_BUTTON_RIGHT:
            bit = MK_RBUTTON;
            message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
            break;
        case SDL_BUTTON_MIDDLE:
            bit = MK_MBUTTON;
            message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
            break;
        default:
            return;
        }
        // Updated before the message is built, so a button-down message includes its own button in
        // the flags and a button-up message does not. It also stays right when no window takes the
        // message.
        buttons_ = down ? (buttons_ | bit) : (buttons_ & ~bit);
    }
    std::lock_guard held(sys().lock);
    auto& s = sys();
    Window* top = s.find(window);
    if (!top)
        return;
    s.cursor = POINT{top->rect.left + local.x, top->rect.top + local.y};
    // A capturing window gets the mouse wherever the pointer is, even when disabled; otherwise a
    // disabled window under the pointer swallows the event.
    HWND target = s.capture ? s.capture : s.windowAt(window, local);
    Window* receiver = s.find(target);
    if (!receiver || (!s.capture && (receiver->style & WS_DISABLED)))
        return;
    // SDL goes on counting quick clicks, so each even one is taken as a double click: four in a
    // row give down, double, down, double. Classes without CS_DBLCLKS get plain button-down
    // messages.
    bool doubleClick = event.type == SDL_MOUSEBUTTONDOWN && event.button.clicks >= 2 &&
                       event.button.clicks % 2 == 0 &&
                       (receiver->windowClass->info.style & CS_DBLCLKS);
    // The distance from down to double click is the same for all three buttons, so one offset
    // serves: 0x201 becomes 0x203, 0x204 becomes 0x206 and 0x207 becomes 0x209.
    if (doubleClick)
        message += WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
    // The message carries the position relative to the receiver: a cursor at (130, 95) over a
    // window at (120, 80) gives (10, 15). Under capture it can be negative.
    POINT origin = s.screenOrigin(target);
    InputSnapshot input = inputNow();
    WPARAM flags = buttons_ | (input.shift ? MK_SHIFT : 0) | (input.control ? MK_CONTROL : 0);
    deliver(target, message, flags, MAKELPARAM(s.cursor.x - origin.x, s.cursor.y - origin.y),
            input);
}

// Records buttons and modifiers as they are at the event, to be queued along with its message.
// Handlers must therefore update buttons_ and modifiers_ before calling it.
InputSnapshot SdlDisplay::inputNow() const {
    InputSnapshot input;
    input.present = true;
    input.buttons = buttons_;
    input.shift = modifiers_ & KMOD_SHIFT;
    input.control = modifiers_ & KMOD_CTRL;
    input.alt = modifiers_ & KMOD_ALT;
    return input;
}

void SdlDisplay::handleKey(HWND window, const SDL_Event& event) {
    bool down = event.type == SDL_KEYDOWN;
    SDL_Keycode key = event.key.keysym.sym;
    // Done before the early return below, so the modifiers stay right even for keys that have no
    // virtual key or window. The key's own bit is then set or cleared by hand, so its own press or
    // release already counts.
    modifiers_ = event.key.keysym.mod;
    if (std::uint16_t bit = modifierBit(key))
        modifiers_ = down ? (modifiers_ | bit) : (modifiers_ & ~bit);
    int virtualKey = virtualKeyFromSdl(key);
    if (!window || virtualKey == 0)
        return;
    std::lock_guard held(sys().lock);
    auto& s = sys();
    // Keys go to the focus, else to the active window, and to the window SDL named only when there
    // is neither.
    HWND target = s.focus ? s.focus : s.active;
    if (!target)
        target = window;
    InputSnapshot input = inputNow();
    input.key = virtualKey;
    input.keyDown = down;
    // When Alt itself is released its bit is already cleared, so the test for VK_MENU is what
    // makes that message a WM_SYSKEYUP.
    bool system = input.alt || (virtualKey == VK_MENU);
    UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    // Repeat count 1 in the low word and the low byte of SDL's scancode from bit 16. Bit 30 says
    // the key was down before, bit 31 that it is going up: releasing the key with scancode 4 gives
    // 0xC0040001.
    LPARAM lParam = 1 | (static_cast<LPARAM>(event.key.keysym.scancode & 0xFF) << 16);
    if (event.key.repeat)
        lParam |= 1L << 30;
    if (!down)
        lParam |= (1L << 30) | (1L << 31);
    // The cast through DWORD keeps just the low 32 bits, so bit 31 does not spread into the upper
    // half of a wider LPARAM.
    deliver(target, message, static_cast<WPARAM>(virtualKey),
            static_cast<LPARAM>(static_cast<DWORD>(lParam)), input);
}

void SdlDisplay::handleText(HWND window, const char* utf8) {
    const std::vector<Windows1252Character> text = windows1252Characters(utf8);
    std::lock_guard held(sys().lock);
    auto& s = sys();
    // The same choice of receiver as in handleKey, so a character reaches the window that got its
    // key.
    HWND target = s.focus ? s.focus : s.active;
    if (!target)
        target = window;
    // A character the code page cannot hold comes as its code point, so that what takes the
    // text can refuse it where it would have gone.
    for (const Windows1252Character& c : text)
        if (c.byte)
            deliver(target, WM_CHAR, *c.byte, 1, inputNow());
        else
            deliver(target, WM_UNICHAR, c.codePoint, 1, inputNow());
}
