// The process-wide state behind the window functions: window classes, the
// window table, atoms, the message queue of every thread and the shared input
// state (focus, capture, active window, key state). One lock guards all of
// it; it is never held while a window procedure runs. Used only inside
// platform/window.
#pragma once

#include "platform/window/WinUser.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class MessageQueue;

struct WindowClass {
    std::string name;
    std::string menuName;
    WNDCLASSEXA info{};
};

// The pixels of a top-level window's client area, drawn by any thread and
// presented by the main thread. Guarded by its own lock.
struct WindowFrame {
    std::mutex lock;
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    RECT dirty{};       // what changed since the last upload; empty when nothing did
    unsigned drawn = 0; // count of copies into the frame
};

struct Window {
    HWND handle = nullptr;
    std::shared_ptr<WindowClass> windowClass;
    WNDPROC procedure = nullptr;
    HWND parent = nullptr;
    std::vector<HWND> children; // top of the z-order first
    DWORD threadId = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT rect{}; // in the parent's client coordinates; screen coordinates for top-level windows
    LONG_PTR userData = 0;
    std::map<std::string, HANDLE> properties; // names in lower case
    std::string title;
    bool needsPaint = false;
    bool eraseOnPaint = false;
    RECT update{};
    bool destroyStarted = false; // DestroyWindow has begun sending its messages
    bool destroying = false;     // gone for every function but the table's own clean-up
    // Top-level windows only.
    std::uint32_t sdlWindowId = 0;
    bool minimized = false;
    std::shared_ptr<WindowFrame> frame;
};

// A message sent to a window of another thread, or a job for the main thread.
struct SentMessage {
    HWND window = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    std::function<void()> job; // run instead of a window procedure when set
    LRESULT result = 0;
    bool replied = false;
    MessageQueue *sender = nullptr; // null when nobody waits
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
    std::deque<QueuedMessage> posted; // posted messages and input, in arrival order
    std::vector<TimerEntry> timers;
    bool quitPosted = false;
    int quitCode = 0;
    bool wake = false;        // something arrived since the queue was last examined
    bool displayWork = false; // the main thread has display work to do
    bool alive = true;
    std::condition_variable changed;
    std::vector<std::shared_ptr<SentMessage>> handling; // sent messages being handled, innermost last
    DWORD lastTime = 0;
    POINT lastPoint{};

    // Lock held.
    void notify()
    {
        wake = true;
        changed.notify_all();
    }
};

class WindowSystem {
public:
    static WindowSystem &instance();

    std::mutex lock;

    // Lock held for all of these.
    Window *find(HWND handle);
    std::shared_ptr<WindowClass> findClass(const std::string &name);
    MessageQueue *queueOf(DWORD threadId);
    MessageQueue &currentQueue();
    HWND topLevelOf(HWND handle);
    bool isDescendant(HWND handle, HWND ancestor);
    bool isVisible(HWND handle);
    // The window's client origin in screen coordinates.
    POINT screenOrigin(HWND handle);
    // The deepest visible child of the top-level window under the point of
    // its client area; the window itself when no child is there.
    HWND windowAt(HWND topLevel, POINT clientPoint);
    void invalidate(Window &window, const RECT *rect, bool erase);
    // Queues a posted or input message for the window's thread; consecutive
    // mouse moves to one window merge.
    bool post(DWORD threadId, const MSG &msg, const InputSnapshot &input);

    // Calls the window procedure on this thread (lock not held).
    static LRESULT call(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // Runs one sent message on this thread and answers its sender (lock not held).
    static void handleSent(const std::shared_ptr<SentMessage> &sent);
    // Handles every message sent to this thread (lock held on entry and exit).
    void handleAllSent(std::unique_lock<std::mutex> &held, MessageQueue &queue);
    // Queues a sent message for the thread; when wait, serves this thread's
    // sent messages until it is answered. Lock held on entry and exit.
    LRESULT sendTo(std::unique_lock<std::mutex> &held, MessageQueue &target, std::shared_ptr<SentMessage> sent,
                   bool wait);
    // Runs the job on the main thread and waits for it (lock not held).
    void runOnDisplayThread(std::function<void()> job);
    // Queues the job for the main thread without waiting (lock held).
    void queueDisplayJob(std::function<void()> job);
    // Removes a window and its children from the table (lock held).
    void forget(HWND handle);

    std::map<std::string, std::shared_ptr<WindowClass>> classes; // by lower-case name
    std::map<HWND, std::unique_ptr<Window>> windows;
    std::vector<HWND> topLevels; // top of the z-order first
    std::map<DWORD, std::shared_ptr<MessageQueue>> queues;
    struct Atom {
        std::string name;
        int references = 0;
    };
    std::map<ATOM, Atom> atoms;

    HWND focus = nullptr;
    HWND savedFocus = nullptr; // the focus to give back when the application is active again
    HWND capture = nullptr;
    HWND active = nullptr;
    bool applicationActive = false;
    POINT cursor{};
    std::uint8_t keyState[256] = {};
    DWORD displayThread = 0;

private:
    WindowSystem() = default;
    std::uintptr_t nextHandle_ = 0x10010;

public:
    HWND newHandle();
};

std::string lowerCase(const std::string &text);
// The text of a name that may be an atom.
std::string nameText(LPCSTR name);
