// One thread's message queue: messages sent to it by other threads (and
// jobs for the main thread), posted messages, input, its timers and its quit
// request; each kind in arrival order. Used only inside platform/window, under the
// window system's lock; a thread waits on its queue's condition.
#pragma once

#include "platform/window/WinUser.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class MessageQueue;

// Wakes the main thread from its wait for the display's events (SdlDisplay.cpp). Any
// thread.
void WakeDisplayWait();

// A message sent to a window of another thread, or a job for the main thread.
struct SentMessage {
    HWND window = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    std::function<void()> job; // run instead of a window procedure when set
    LRESULT result = 0;
    bool replied = false;
    MessageQueue* sender = nullptr; // null when nobody waits
};

// Input state as it was when an input message was made; applied to the key
// state when the message is taken from the queue.
struct InputSnapshot {
    bool present = false;
    std::uint32_t buttons = 0; // MK_LBUTTON | MK_RBUTTON | MK_MBUTTON
    bool shift = false;
    bool control = false;
    bool alt = false;
    int key = -1; // the virtual key of a key message
    bool keyDown = false;
};

struct QueuedMessage {
    MSG msg{};
    InputSnapshot input;
};

struct TimerEntry {
    HWND window = nullptr;
    UINT_PTR id = 0;
    UINT interval = 0;
    DWORD due = 0;
    TIMERPROC procedure = nullptr;
};

class MessageQueue {
  public:
    explicit MessageQueue(DWORD threadId) : threadId(threadId) {}

    DWORD threadId;
    std::deque<std::shared_ptr<SentMessage>> sent;
    std::deque<QueuedMessage> posted; // posted messages, in arrival order
    std::deque<QueuedMessage> input;  // input messages, in arrival order
    std::vector<TimerEntry> timers;
    bool quitPosted = false;
    int quitCode = 0;
    bool wake = false;           // something arrived since the queue was last examined
    bool displayWork = false;    // the main thread has display work to do
    bool waitsOnDisplay = false; // the main thread waits in SDL, not on the condition
    bool alive = true;
    std::condition_variable changed;
    std::vector<std::shared_ptr<SentMessage>>
        handling; // sent messages being handled, innermost last
    DWORD lastTime = 0;

    // Lock held.
    void notify() {
        wake = true;
        rouse();
    }
    // Has the thread look at its queue again (lock held).
    void rouse() {
        changed.notify_all();
        if (waitsOnDisplay) {
            waitsOnDisplay = false;
            WakeDisplayWait();
        }
    }
};
