// Focus, capture, key state, the pointer position, timers and screen metrics.
#include "platform/window/SdlDisplay.h"
#include "platform/window/WinUser.h"
#include "platform/window/WindowSystem.h"

#include "platform/kernel/Clock.h"
#include "platform/kernel/Threads.h"

#include <algorithm>
#include <utility>

namespace {

// Windows does not run timers faster than this.
constexpr UINT shortestTimer = 10;

} // namespace

// Every thread already shares one input state.
BOOL AttachThreadInput(DWORD, DWORD, BOOL) {
    return TRUE;
}

// The focus changes under the lock, but the messages go out after it is released:
// SendNotifyMessageA takes the same lock and may run a window procedure on this very thread.
HWND SetFocus(HWND window) {
    HWND old;
    {
        std::lock_guard held(sys().lock);
        // Null is a valid argument and leaves no window with the focus.
        if (window && !sys().find(window)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        old = sys().focus;
        // Setting the focus where it already is sends no messages.
        if (old == window)
            return old;
        sys().focus = window;
    }
    // The loser is told first, then the gainer, each with the other's handle in wParam. GetFocus
    // already gives the new window by then.
    if (old)
        SendNotifyMessageA(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    if (window)
        SendNotifyMessageA(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

HWND GetFocus() {
    std::lock_guard held(sys().lock);
    return sys().focus;
}

HWND SetCapture(HWND window) {
    HWND old;
    {
        std::lock_guard held(sys().lock);
        if (!sys().find(window))
            return nullptr;
        old = sys().capture;
        sys().capture = window;
        // Only the step from no capture to some touches the display; handing capture from one
        // window to another leaves it on. Queued under the lock, so the display jobs are queued in
        // the order of the capture changes.
        if (!old)
            sys().queueDisplayJob([] { SdlDisplay::instance().setMouseCapture(true); });
    }
    if (old && old != window)
        SendNotifyMessageA(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
    return old;
}

BOOL ReleaseCapture() {
    HWND old;
    {
        std::lock_guard held(sys().lock);
        // Reads and clears in one step, so a second call finds null, queues nothing and sends
        // nothing.
        old = std::exchange(sys().capture, nullptr);
        if (old)
            sys().queueDisplayJob([] { SdlDisplay::instance().setMouseCapture(false); });
    }
    if (old)
        SendNotifyMessageA(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() {
    std::lock_guard held(sys().lock);
    return sys().capture;
}

// Moves the down bit to the sign bit and keeps the toggle bit: 0x81 becomes 0x8001, a negative
// SHORT. The state follows the input messages taken from the queues, not the keys as they are at
// this moment.
SHORT GetKeyState(int virtualKey) {
    if (virtualKey < 0 || virtualKey > 255)
        return 0;
    std::lock_guard held(sys().lock);
    std::uint8_t state = sys().keyState[virtualKey];
    return static_cast<SHORT>(
        static_cast<std::uint16_t>(((state & 0x80) ? 0x8000 : 0) | (state & 0x01)));
}

BOOL GetCursorPos(POINT* point) {
    if (!point)
        return FALSE;
    std::lock_guard held(sys().lock);
    *point = sys().cursor;
    return TRUE;
}

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT milliseconds, TIMERPROC procedure) {
    std::lock_guard held(sys().lock);
    MessageQueue* queue = &sys().currentQueue();
    if (window) {
        Window* target = sys().find(window);
        if (!target) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        // A window's timer lives in the queue of the thread that owns the window, whichever thread
        // sets it.
        queue = sys().queueOf(target->threadId);
        if (!queue)
            return 0;
    } else {
        // A thread timer keeps its id when it exists, else gets a new one.
        auto threadTimer = [queue](UINT_PTR wanted) {
            return std::any_of(
                queue->timers.begin(), queue->timers.end(),
                [wanted](const TimerEntry& timer) { return !timer.window && timer.id == wanted; });
        };
        // Picks the lowest free id: with thread timers 1 and 2 running, asking for 0 or for 7
        // gives 3. Window timers don't count, as they are told apart by their window.
        if (id == 0 || !threadTimer(id)) {
            id = 1;
            while (threadTimer(id))
                ++id;
        }
    }
    UINT interval = std::max(milliseconds, shortestTimer);
    TimerEntry entry{window, id, interval, timeGetTime() + interval, procedure};
    auto same =
        std::find_if(queue->timers.begin(), queue->timers.end(), [&](const TimerEntry& timer) {
            return timer.window == window && timer.id == id;
        });
    // Setting an existing timer again replaces its interval and procedure and starts its time
    // afresh.
    if (same != queue->timers.end())
        *same = entry;
    else
        queue->timers.push_back(entry);
    // Not notify(), as there is no message to fetch yet; but a thread already asleep must work out
    // its sleep limit again, or it could sleep past the new timer.
    queue->rouse();
    return id;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
    std::lock_guard held(sys().lock);
    MessageQueue* queue = &sys().currentQueue();
    if (window) {
        Window* target = sys().find(window);
        queue = target ? sys().queueOf(target->threadId) : nullptr;
    }
    if (!queue)
        return FALSE;
    auto& timers = queue->timers;
    auto found = std::find_if(timers.begin(), timers.end(), [&](const TimerEntry& timer) {
        return timer.window == window && timer.id == id;
    });
    if (found == timers.end())
        return FALSE;
    // WM_TIMER messages are made from this list on demand, so none of this timer's is left waiting
    // in the queue.
    timers.erase(found);
    return TRUE;
}

int GetSystemMetrics(int index) {
    // The size can be asked for only once the display is open; if it can't be opened, each metric
    // is 0.
    if (!SdlDisplay::instance().open())
        return 0;
    POINT size = SdlDisplay::instance().screenSize();
    switch (index) {
    case SM_CXSCREEN:
        return size.x;
    case SM_CYSCREEN:
        return size.y;
    default:
        return 0;
    }
}
