/*
 * Events that threads set, reset and wait on, kept as kernel objects behind handles. Setting and
 * resetting find the object by its handle and hold a shared pointer to it while they act. A waiter
 * sleeps on the object's condition variable until the flag is up or its time runs out; one mutex
 * guards the flag.
 */
#include "platform/kernel/HandleTable.h"
#include "platform/kernel/Threads.h"

#include <chrono>
#include <condition_variable>

namespace {

class EventObject : public KernelObject {
  public:
    EventObject(bool manualReset, bool set) : manualReset_(manualReset), set_(set) {}

    void set() {
        std::lock_guard lock(mutex_);
        set_ = true;
        // A manual-reset event stays set and frees all its waiters; otherwise one waiter uses the
        // event up, so waking one is enough.
        if (manualReset_)
            changed_.notify_all();
        else
            changed_.notify_one();
    }

    void reset() {
        std::lock_guard lock(mutex_);
        set_ = false;
    }

    DWORD wait(DWORD milliseconds) override {
        std::unique_lock lock(mutex_);
        auto isSet = [this] { return set_; };
        if (milliseconds == INFINITE)
            changed_.wait(lock, isSet);
        else if (!changed_.wait_for(lock, std::chrono::milliseconds(milliseconds), isSet))
            return WAIT_TIMEOUT;
        // Cleared under the lock that saw it set, so no second waiter gets through on the same
        // set.
        if (!manualReset_)
            set_ = false;
        return WAIT_OBJECT_0;
    }

  private:
    const bool manualReset_;
    bool set_;
    std::mutex mutex_;
    std::condition_variable changed_;
};

std::shared_ptr<EventObject> findEvent(HANDLE handle) {
    auto event = HandleTable::instance().findAs<EventObject>(handle);
    if (!event)
        SetLastError(ERROR_INVALID_HANDLE);
    return event;
}

} // namespace

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCSTR name) {
    if (name) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    SetLastError(ERROR_SUCCESS);
    return HandleTable::instance().add(std::make_shared<EventObject>(manualReset, initialState));
}

BOOL SetEvent(HANDLE handle) {
    auto event = findEvent(handle);
    if (!event)
        return FALSE;
    event->set();
    return TRUE;
}

BOOL ResetEvent(HANDLE handle) {
    auto event = findEvent(handle);
    if (!event)
        return FALSE;
    event->reset();
    return TRUE;
}
