// The process-wide state behind the window functions: window classes, the
// window table, atoms, the message queue of every thread and the shared input
// state (focus, capture, active window, key state). One lock guards all of
// it; it is never held while a window procedure runs. Used only inside
// platform/window.
#pragma once

#include "platform/window/MessageQueue.h"
#include "platform/window/WinUser.h"
#include "platform/window/Window.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class WindowSystem {
  public:
    static WindowSystem& instance();

    std::mutex lock;

    // Lock held for all of these.
    Window* find(HWND handle);
    std::shared_ptr<WindowClass> findClass(const std::string& name);
    MessageQueue* queueOf(DWORD threadId);
    MessageQueue& currentQueue();
    HWND topLevelOf(HWND handle);
    bool isDescendant(HWND handle, HWND ancestor);
    bool isVisible(HWND handle);
    // The window's client origin in screen coordinates.
    POINT screenOrigin(HWND handle);
    // The deepest visible child of the top-level window under the point of
    // its client area; the window itself when no child is there.
    HWND windowAt(HWND topLevel, POINT clientPoint);
    void invalidate(Window& window, const RECT* rect, bool erase);
    // A message as it is queued now: the time and the pointer position.
    MSG makeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // Queues a posted message for the thread.
    bool post(DWORD threadId, const MSG& msg);
    // Queues an input message for the thread; consecutive mouse moves to one
    // window merge.
    bool postInput(DWORD threadId, const MSG& msg, const InputSnapshot& input);

    // Calls the window procedure on this thread (lock not held).
    static LRESULT call(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // Runs one sent message on this thread and answers its sender (lock not held).
    static void handleSent(const std::shared_ptr<SentMessage>& sent);
    // Handles every message sent to this thread (lock held on entry and exit).
    void handleAllSent(std::unique_lock<std::mutex>& held, MessageQueue& queue);
    // Queues a sent message for the thread; when wait, serves this thread's
    // sent messages until it is answered. Lock held on entry and exit.
    LRESULT sendTo(std::unique_lock<std::mutex>& held, MessageQueue& target,
                   std::shared_ptr<SentMessage> sent, bool wait);
    // Runs the jobs queued for the calling thread, leaving its sent window
    // messages queued (lock not held).
    void runQueuedJobs();
    // Runs the job on the main thread and waits for it (lock not held).
    void runOnDisplayThread(std::function<void()> job);
    // Runs the job now on the main thread, else queues it for the main
    // thread without waiting, so no thread waits on a busy main thread (lock
    // not held).
    void runSoonOnDisplayThread(std::function<void()> job);
    // Queues the job for the main thread without waiting (lock held).
    void queueDisplayJob(std::function<void()> job);
    // Tells the main thread that it has display work (lock held).
    void wakeDisplayThread();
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

    // A handle never given before (lock held).
    HWND newHandle();

  private:
    WindowSystem() = default;
    // True on the main thread, and anywhere while the display is closed (lock held).
    bool onDisplayThread() const;
    std::uintptr_t nextHandle_ = 0x10010;
};

// The window system, as every file of the layer calls it.
inline WindowSystem& sys() {
    return WindowSystem::instance();
}

std::string lowerCase(const std::string& text);
// The text of a name that may be an atom.
std::string nameText(LPCSTR name);
