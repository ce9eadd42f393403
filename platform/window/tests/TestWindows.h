// Helpers for the window tests: a window class that records what it gets,
// bounded message pumping, and a second thread with its own message loop.
#pragma once

#include "platform/window/Display.h"
#include "platform/window/WinUser.h"

#include "platform/kernel/Clock.h"
#include "platform/kernel/Threads.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace testwindows {

// Headless unless the caller chose a driver.
inline const bool headless = (setenv("SDL_VIDEODRIVER", "dummy", 0), true);

struct Record {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD thread;
};

// Every message the recording windows get, in order.
class Recorder {
  public:
    static Recorder& instance() {
        static Recorder recorder;
        return recorder;
    }
    void add(const Record& record) {
        std::lock_guard held(lock_);
        records_.push_back(record);
    }
    std::vector<Record> take() {
        std::lock_guard held(lock_);
        return std::exchange(records_, {});
    }
    // The messages of the given kinds, in order.
    std::vector<Record> of(std::initializer_list<UINT> kinds) {
        std::lock_guard held(lock_);
        std::vector<Record> found;
        for (const Record& record : records_)
            for (UINT kind : kinds)
                if (record.message == kind)
                    found.push_back(record);
        return found;
    }

    // Called for every message; when it answers true its result replaces
    // the default handling.
    using Handler = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)>;
    void setHandler(Handler handler) {
        std::lock_guard held(lock_);
        handler_ = std::make_shared<Handler>(std::move(handler));
    }
    std::shared_ptr<Handler> handler() {
        std::lock_guard held(lock_);
        return handler_;
    }

  private:
    std::mutex lock_;
    std::vector<Record> records_;
    std::shared_ptr<Handler> handler_;
};

inline bool isRecorded(UINT message) {
    switch (message) {
    case WM_NCCREATE:
    case WM_CREATE:
    case WM_NCDESTROY:
    case WM_GETMINMAXINFO:
        return false;
    default:
        return true;
    }
}

inline LRESULT recordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto& recorder = Recorder::instance();
    if (isRecorded(message))
        recorder.add({window, message, wParam, lParam, GetCurrentThreadId()});
    LRESULT result = 0;
    auto handler = recorder.handler();
    if (handler && *handler && (*handler)(window, message, wParam, lParam, &result))
        return result;
    return DefWindowProcA(window, message, wParam, lParam);
}

inline void registerClasses() {
    static bool done = false;
    if (done)
        return;
    done = true;
    WNDCLASSEXA plain{};
    plain.cbSize = sizeof plain;
    plain.lpfnWndProc = recordingProc;
    plain.lpszClassName = "TestPlain";
    RegisterClassExA(&plain);
    WNDCLASSEXA clicks = plain;
    clicks.style = CS_DBLCLKS;
    clicks.lpszClassName = "TestDoubleClicks";
    RegisterClassExA(&clicks);
}

inline HWND makeTopLevel(int width = 320, int height = 240) {
    registerClasses();
    return CreateWindowExA(0, "TestPlain", "test", WS_POPUP | WS_VISIBLE, 0, 0, width, height,
                           nullptr, nullptr, nullptr, nullptr);
}

inline HWND makeChild(HWND parent, RECT rect, const char* className = "TestPlain") {
    registerClasses();
    return CreateWindowExA(0, className, "", WS_CHILD | WS_VISIBLE, rect.left, rect.top,
                           rect.right - rect.left, rect.bottom - rect.top, parent, nullptr, nullptr,
                           nullptr);
}

// Dispatches this thread's messages until the condition holds or a second passes.
inline bool pumpUntil(const std::function<bool()>& done, int milliseconds = 1000) {
    DWORD start = timeGetTime();
    while (!done()) {
        if (timeGetTime() - start > static_cast<DWORD>(milliseconds))
            return false;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(1);
    }
    return true;
}

// Dispatches what is waiting now, for a short while.
inline void pumpFor(int milliseconds) {
    pumpUntil([] { return false; }, milliseconds);
}

// A thread with a message loop; run() executes a function on it and waits.
class LoopThread {
  public:
    static constexpr UINT runMessage = WM_APP + 1;

    LoopThread() {
        std::promise<DWORD> started;
        auto id = started.get_future();
        thread_ = std::thread([this, &started] {
            MSG msg;
            PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
            started.set_value(GetCurrentThreadId());
            while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
                if (!msg.hwnd && msg.message == runMessage) {
                    (*reinterpret_cast<std::function<void()>*>(msg.lParam))();
                    continue;
                }
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
        });
        id_ = id.get();
    }
    ~LoopThread() {
        PostThreadMessageA(id_, WM_QUIT, 0, 0);
        thread_.join();
    }
    DWORD id() const { return id_; }
    void run(std::function<void()> job) {
        std::promise<void> finished;
        std::function<void()> wrapped = [&] {
            job();
            finished.set_value();
        };
        auto done = finished.get_future();
        PostThreadMessageA(id_, runMessage, 0, reinterpret_cast<LPARAM>(&wrapped));
        // The display thread keeps pumping so that the other thread's window
        // functions that need it are served.
        while (done.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
        }
    }

  private:
    std::thread thread_;
    DWORD id_ = 0;
};

// A top-level window made by a thread with its own message loop; the
// recorder's handler is cleared before the window goes.
struct RemoteWindow {
    RemoteWindow() {
        thread.run([this] { handle = makeTopLevel(); });
    }
    ~RemoteWindow() {
        Recorder::instance().setHandler(nullptr);
        thread.run([this] { DestroyWindow(handle); });
    }
    LoopThread thread;
    HWND handle = nullptr;
};

} // namespace testwindows
