#include "platform/kernel/Threads.h"

#include "platform/kernel/HandleTable.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <system_error>
#include <thread>

namespace {

std::atomic<DWORD> nextThreadId{1};
thread_local DWORD currentThreadId = 0;

// One thread: its routine runs on a std::thread started by ResumeThread. The
// running thread holds a share of the object, so closing the last handle
// while it runs is safe.
class ThreadObject : public KernelObject, public std::enable_shared_from_this<ThreadObject> {
  public:
    ThreadObject(LPTHREAD_START_ROUTINE routine, LPVOID parameter)
        : routine_(routine), parameter_(parameter), id_(nextThreadId++) {}

    DWORD id() const { return id_; }

    DWORD resume() {
        std::lock_guard lock(mutex_);
        if (started_)
            return 0;
        try {
            std::thread([self = shared_from_this()] { self->run(); }).detach();
        } catch (const std::system_error&) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return static_cast<DWORD>(-1);
        }
        started_ = true;
        return 1;
    }

    DWORD wait(DWORD milliseconds) override {
        std::unique_lock lock(mutex_);
        auto finished = [this] { return finished_; };
        if (milliseconds == INFINITE)
            ended_.wait(lock, finished);
        else if (!ended_.wait_for(lock, std::chrono::milliseconds(milliseconds), finished))
            return WAIT_TIMEOUT;
        return WAIT_OBJECT_0;
    }

  private:
    void run() {
        currentThreadId = id_;
        routine_(parameter_);
        std::lock_guard lock(mutex_);
        finished_ = true;
        ended_.notify_all();
    }

    LPTHREAD_START_ROUTINE routine_;
    LPVOID parameter_;
    DWORD id_;
    std::mutex mutex_;
    std::condition_variable ended_;
    bool started_ = false;
    bool finished_ = false;
};

} // namespace

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, std::size_t, LPTHREAD_START_ROUTINE routine,
                    LPVOID parameter, DWORD flags, LPDWORD threadId) {
    if (!routine) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto thread = std::make_shared<ThreadObject>(routine, parameter);
    if (!(flags & CREATE_SUSPENDED) && thread->resume() != 1)
        return nullptr;
    if (threadId)
        *threadId = thread->id();
    return HandleTable::instance().add(thread);
}

DWORD ResumeThread(HANDLE handle) {
    auto thread = HandleTable::instance().findAs<ThreadObject>(handle);
    if (!thread) {
        SetLastError(ERROR_INVALID_HANDLE);
        return static_cast<DWORD>(-1);
    }
    return thread->resume();
}

DWORD GetCurrentThreadId() {
    // Threads not made by CreateThread (the main thread, library threads) get
    // their number on first asking.
    if (currentThreadId == 0)
        currentThreadId = nextThreadId++;
    return currentThreadId;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    auto object = HandleTable::instance().find(handle);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    return object->wait(milliseconds);
}

void Sleep(DWORD milliseconds) {
    if (milliseconds == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
