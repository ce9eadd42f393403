// Posting, sending, retrieving and dispatching messages.
#include "platform/window/SdlDisplay.h"
#include "platform/window/WinUser.h"
#include "platform/window/WindowSystem.h"

#include "platform/kernel/Clock.h"
#include "platform/kernel/Threads.h"

#include <algorithm>
#include <chrono>

namespace {

// A range of 0 to 0 means no filter, so it lets every message through.
bool inRange(UINT message, UINT filterMin, UINT filterMax) {
    return (filterMin == 0 && filterMax == 0) || (message >= filterMin && message <= filterMax);
}

// A null filter takes everything; a filter of -1 takes only messages that belong to no window.
bool windowMatches(HWND target, HWND filter) {
    if (!filter)
        return true;
    if (filter == reinterpret_cast<HWND>(-1))
        return target == nullptr;
    return target && sys().isDescendant(target, filter);
}

bool isMouseMessage(UINT message) {
    return message >= WM_MOUSEFIRST && message <= WM_MOUSELAST;
}

// Runs when a message is removed, not when it arrives, so GetKeyState agrees with the message the
// program is handling.
void applyInput(const InputSnapshot& input) {
    if (!input.present)
        return;
    auto& state = sys().keyState;
    // Changes only the down bit; the toggle bit in bit 0 survives.
    auto set = [&state](int key, bool down) {
        state[key] = static_cast<std::uint8_t>(down ? (state[key] | 0x80) : (state[key] & ~0x80));
    };
    set(VK_LBUTTON, input.buttons & MK_LBUTTON);
    set(VK_RBUTTON, input.buttons & MK_RBUTTON);
    set(VK_MBUTTON, input.buttons & MK_MBUTTON);
    set(VK_SHIFT, input.shift);
    set(VK_CONTROL, input.control);
    set(VK_MENU, input.alt);
    if (input.key > 0 && input.key < 256) {
        // Auto-repeat arrives as further key-downs and must not flip the toggle again. Starting
        // from 0x00, Caps Lock goes to 0x81 when pressed, stays 0x81 while it repeats, is 0x01
        // when released and 0x80 at the next press.
        bool wasDown = state[input.key] & 0x80;
        if (input.keyDown && !wasDown)
            state[input.key] ^= 0x01; // toggle state flips on each press
        set(input.key, input.keyDown);
    }
}

// The first message of the kind that passes the filter, lock held.
bool findQueued(std::deque<QueuedMessage>& kind, MSG* out, HWND filter, UINT filterMin,
                UINT filterMax, bool remove, bool* setCursor) {
    for (auto it = kind.begin(); it != kind.end(); ++it) {
        // Messages that fail the filter are skipped and keep their place for a later call.
        if (!inRange(it->msg.message, filterMin, filterMax) || !windowMatches(it->msg.hwnd, filter))
            continue;
        *out = it->msg;
        // A mere look leaves the message queued, the key state unchanged and WM_SETCURSOR unsent.
        // Input carries a snapshot, so a mouse message without one asks for no cursor either.
        if (remove) {
            applyInput(it->input);
            *setCursor = it->input.present && isMouseMessage(out->message) && !sys().capture;
            kind.erase(it);
        }
        return true;
    }
    return false;
}

// The next message for the filter, lock held. Sent messages are handled on
// the way, then posted messages come before input.
bool findMessage(std::unique_lock<std::mutex>& held, MessageQueue& queue, MSG* out, HWND filter,
                 UINT filterMin, UINT filterMax, bool remove, bool* setCursor) {
    auto& system = sys();
    // Runs whatever the filter is, so a thread that waits for one kind of message still answers
    // the others' SendMessageA. It comes before the searches, which then see what those messages
    // posted.
    system.handleAllSent(held, queue);
    // Cleared before the search while the lock is held: what came earlier is found below, and what
    // comes later sets the flag again, so waitForNews won't sleep through it.
    queue.wake = false;
    if (findQueued(queue.posted, out, filter, filterMin, filterMax, remove, setCursor) ||
        findQueued(queue.input, out, filter, filterMin, filterMax, remove, setCursor))
        return true;
    // Ranks after posted messages and input, so what was queued before the quit is still delivered
    // first. A call that filters by window doesn't see the quit.
    if (queue.quitPosted && inRange(WM_QUIT, filterMin, filterMax) && !filter) {
        *out = sys().makeMessage(nullptr, WM_QUIT, static_cast<WPARAM>(queue.quitCode), 0);
        if (remove)
            queue.quitPosted = false;
        return true;
    }
    // Made from the window's needsPaint flag, so many invalidations give one message. The flag
    // isn't cleared here even when removing: WM_PAINT comes back until the window no longer needs
    // painting, and timers wait behind it.
    if (inRange(WM_PAINT, filterMin, filterMax)) {
        for (auto& [handle, window] : system.windows) {
            if (window->threadId == queue.threadId && window->needsPaint && !window->destroying &&
                windowMatches(handle, filter) && system.isVisible(handle)) {
                *out = sys().makeMessage(handle, WM_PAINT, 0, 0);
                return true;
            }
        }
    }
    if (inRange(WM_TIMER, filterMin, filterMax)) {
        DWORD now = timeGetTime();
        for (TimerEntry& timer : queue.timers) {
            // The signed difference survives the wrap of the 32-bit clock: with due at 5 just
            // after the wrap and now at 0xFFFFFFFB, it is -10, so not yet due. Holds for distances
            // below 2^31 ms.
            if (static_cast<LONG>(now - timer.due) < 0 || !windowMatches(timer.window, filter))
                continue;
            *out = sys().makeMessage(timer.window, WM_TIMER, timer.id,
                                     reinterpret_cast<LPARAM>(timer.procedure));
            // Counts from now, not from the old due time, so missed ticks merge: a 100 ms timer
            // seen 350 ms late gives one message and is due again 100 ms later.
            if (remove)
                timer.due = now + timer.interval;
            return true;
        }
    }
    return false;
}

// How long the thread may sleep before a timer falls due, or (polling) the display needs
// looking at; lock held.
DWORD sleepLimit(MessageQueue& queue, bool polling) {
    DWORD limit = polling ? SdlDisplay::instance().pollInterval() : INFINITE;
    DWORD now = timeGetTime();
    for (const TimerEntry& timer : queue.timers) {
        LONG left = static_cast<LONG>(timer.due - now);
        // An overdue timer must give 0, as a negative value would turn into a huge unsigned one.
        // INFINITE is the largest DWORD, so any timer shortens it.
        limit = std::min<DWORD>(limit, left < 0 ? 0 : static_cast<DWORD>(left));
    }
    return limit;
}

// Sleeps until something arrives, a timer falls due or the display has news; lock held.
// The main thread sleeps in SDL's wait for the display's events where SDL can wait (what
// arrives in the queue wakes it from there); elsewhere it looks at the display now and then.
void waitForNews(std::unique_lock<std::mutex>& held, MessageQueue& queue, bool display) {
    // Tested under the same lock that arriving messages take, so nothing can slip in between the
    // search and the sleep.
    if (!queue.wake && queue.sent.empty() && !queue.displayWork) {
        SdlDisplay& screen = SdlDisplay::instance();
        if (display && screen.canWait()) {
            // Set before the lock is released: a thread that queues something right after the
            // unlock sees it in rouse() and wakes SDL's wait, which the condition variable can't
            // reach.
            queue.waitsOnDisplay = true;
            const DWORD limit = sleepLimit(queue, false);
            held.unlock();
            screen.wait(limit);
            held.lock();
            // rouse() has cleared it if it ended the wait; after a timeout or a display event it
            // is still set, and would cause a needless wake later.
            queue.waitsOnDisplay = false;
        } else {
            const DWORD limit = sleepLimit(queue, display);
            // INFINITE becomes one hour. Waking early does no harm, as both callers loop and look
            // again.
            queue.changed.wait_for(held,
                                   std::chrono::milliseconds(limit == INFINITE ? 3600000 : limit));
        }
    }
    // Both callers go back to the top of their loop, where the main thread pumps the display, so
    // the request counts as served.
    queue.displayWork = false;
}

bool isDisplayThread() {
    return SdlDisplay::instance().isDisplayThread();
}

// Gives TRUE with a message, FALSE when there is none and wait is false, and -1 for a filter
// window that doesn't exist or belongs to another thread. Out is written only with TRUE.
BOOL takeMessage(LPMSG out, HWND filter, UINT filterMin, UINT filterMax, bool remove, bool wait) {
    auto& system = sys();
    bool display = isDisplayThread();
    for (;;) {
        // Pumped on every turn and before locking, so that the display event that ended the last
        // sleep can be found as a message in this turn.
        if (display)
            SdlDisplay::instance().pump();
        std::unique_lock held(system.lock);
        MessageQueue& queue = system.currentQueue();
        if (filter && filter != reinterpret_cast<HWND>(-1)) {
            // Checked again on each turn, since the window may be destroyed while the thread
            // sleeps; the wait then ends with -1.
            Window* window = system.find(filter);
            if (!window || window->threadId != queue.threadId) {
                SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return -1;
            }
        }
        MSG msg{};
        bool setCursor = false;
        if (findMessage(held, queue, &msg, filter, filterMin, filterMax, remove, &setCursor)) {
            queue.lastTime = msg.time;
            // SendMessageA takes the lock itself and may run the window procedure here.
            // WM_SETCURSOR is handled before the caller gets the mouse message that caused it.
            held.unlock();
            if (setCursor)
                SendMessageA(msg.hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(msg.hwnd),
                             MAKELPARAM(HTCLIENT, msg.message));
            *out = msg;
            return TRUE;
        }
        if (!wait)
            return FALSE;
        waitForNews(held, queue, display);
    }
}

} // namespace

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Without a window the message goes to the calling thread's own queue. Left before the lock is
    // taken, as PostThreadMessageA takes it too.
    if (!window)
        return PostThreadMessageA(GetCurrentThreadId(), message, wParam, lParam);
    std::lock_guard held(sys().lock);
    Window* target = sys().find(window);
    if (!target) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return sys().post(target->threadId, sys().makeMessage(window, message, wParam, lParam));
}

BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
    std::lock_guard held(sys().lock);
    // Called for its effect, not its result: it makes sure the calling thread has a queue to post
    // to.
    if (threadId == GetCurrentThreadId())
        sys().currentQueue();
    if (!sys().post(threadId, sys().makeMessage(nullptr, message, wParam, lParam))) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    std::lock_guard held(sys().lock);
    MessageQueue& queue = sys().currentQueue();
    // A flag rather than a queued message: a second call before WM_QUIT is taken only replaces the
    // exit code.
    queue.quitPosted = true;
    queue.quitCode = exitCode;
    queue.notify();
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    std::unique_lock held(sys().lock);
    Window* target = sys().find(window);
    if (!target) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (target->threadId == GetCurrentThreadId()) {
        // The procedure must run unlocked, since it may call any of these functions in turn.
        held.unlock();
        return WindowSystem::call(window, message, wParam, lParam);
    }
    MessageQueue* queue = sys().queueOf(target->threadId);
    if (!queue)
        return 0;
    // Shared, because the receiving queue and the waiting sender both hold on to the message and
    // either may finish with it first.
    auto sent = std::make_shared<SentMessage>();
    sent->window = window;
    sent->message = message;
    sent->wParam = wParam;
    sent->lParam = lParam;
    return sys().sendTo(held, *queue, sent, true);
}

// Differs from SendMessageA only for a window of another thread, where it returns without waiting.
// On the window's own thread the procedure has run by the time it returns.
BOOL SendNotifyMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    std::unique_lock held(sys().lock);
    Window* target = sys().find(window);
    if (!target) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (target->threadId == GetCurrentThreadId()) {
        held.unlock();
        WindowSystem::call(window, message, wParam, lParam);
        return TRUE;
    }
    MessageQueue* queue = sys().queueOf(target->threadId);
    if (!queue)
        return FALSE;
    auto sent = std::make_shared<SentMessage>();
    sent->window = window;
    sent->message = message;
    sent->wParam = wParam;
    sent->lParam = lParam;
    sys().sendTo(held, *queue, sent, false);
    return TRUE;
}

BOOL ReplyMessage(LRESULT result) {
    std::lock_guard held(sys().lock);
    MessageQueue& queue = sys().currentQueue();
    if (queue.handling.empty())
        return FALSE;
    // Sent messages can nest, and the innermost one is last, so that is the one answered. Its
    // sender can go on while the handler is still running.
    auto& sent = queue.handling.back();
    // The first reply stands; a later one is refused.
    if (sent->replied)
        return FALSE;
    sent->result = result;
    sent->replied = true;
    // The sender waits on its own queue's condition, not on this thread's; there is none when
    // nobody waits for the answer.
    if (sent->sender)
        sent->sender->changed.notify_all();
    return TRUE;
}

BOOL GetMessageA(LPMSG message, HWND window, UINT filterMin, UINT filterMax) {
    BOOL result = takeMessage(message, window, filterMin, filterMax, true, true);
    // Nothing was written to the message in this case, so it must not be read. A caller has to
    // test for -1 apart from FALSE, because it counts as true in a plain loop condition.
    if (result == -1)
        return -1;
    return message->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessageA(LPMSG message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
    BOOL result =
        takeMessage(message, window, filterMin, filterMax, removeFlags & PM_REMOVE, false);
    // Turns the -1 for a bad filter window into FALSE; only the last error tells it from an empty
    // queue.
    return result == TRUE;
}

BOOL WaitMessage() {
    auto& system = sys();
    bool display = isDisplayThread();
    for (;;) {
        if (display)
            SdlDisplay::instance().pump();
        std::unique_lock held(system.lock);
        MessageQueue& queue = system.currentQueue();
        bool due = false;
        DWORD now = timeGetTime();
        for (const TimerEntry& timer : queue.timers)
            due = due || static_cast<LONG>(now - timer.due) >= 0;
        // A message that an earlier look left in the queue doesn't end the wait, because that look
        // cleared wake. A pending quit and a due timer are tested on their own, as wake may not be
        // set for them.
        if (queue.wake || !queue.sent.empty() || queue.quitPosted || due) {
            queue.wake = false;
            return TRUE;
        }
        waitForNews(held, queue, display);
    }
}

// Makes WM_CHAR only for Backspace, Tab, Enter, Escape and Ctrl with a letter; other keys give
// FALSE and no character.
BOOL TranslateMessage(const MSG* message) {
    if (!message || message->message != WM_KEYDOWN)
        return FALSE;
    auto& system = sys();
    std::lock_guard held(system.lock);
    bool control = system.keyState[VK_CONTROL] & 0x80;
    int character = 0;
    switch (message->wParam) {
    case VK_BACK:
        character = control ? 0x7F : 8;
        break;
    case VK_TAB:
        character = control ? 0 : 9;
        break;
    case VK_RETURN:
        character = control ? 10 : 13;
        break;
    case VK_ESCAPE:
        character = control ? 0 : 27;
        break;
    default:
        // Letter keys have their capital's ASCII code as virtual key, so Ctrl+C gives 67 - 65 + 1
        // = 3.
        if (control && message->wParam >= 'A' && message->wParam <= 'Z')
            character = static_cast<int>(message->wParam - 'A' + 1);
    }
    // 0 stands for no character, as with Ctrl+Tab and Ctrl+Escape.
    if (character == 0)
        return FALSE;
    MSG msg = *message;
    msg.message = WM_CHAR;
    msg.wParam = static_cast<WPARAM>(character);
    MessageQueue& queue = system.currentQueue();
    // Goes to the front, so the character follows its key-down ahead of anything already posted.
    // Its empty snapshot leaves the key state alone when it is taken.
    queue.posted.push_front({msg, {}});
    queue.notify();
    return TRUE;
}

LRESULT DispatchMessageA(const MSG* message) {
    if (!message)
        return 0;
    // A timer's procedure travels in lParam and is called instead of the window procedure, so this
    // also serves thread timers, which have no window.
    if (message->message == WM_TIMER && message->lParam) {
        reinterpret_cast<TIMERPROC>(message->lParam)(message->hwnd, WM_TIMER, message->wParam,
                                                     timeGetTime());
        return 0;
    }
    if (!message->hwnd)
        return 0;
    return WindowSystem::call(message->hwnd, message->message, message->wParam, message->lParam);
}

LONG GetMessageTime() {
    std::lock_guard held(sys().lock);
    // Also moved on by a PeekMessageA that leaves its message in the queue.
    return static_cast<LONG>(sys().currentQueue().lastTime);
}

int TranslateAcceleratorA(HWND, HACCEL, LPMSG) {
    return 0;
}
