// Single-instance locks: a named lock that at most one holder in the whole
// user session has at a time, released when its holder lets it go or dies.
// The lock is an open-file-description lock on "<name>.lock" in the lock
// folder: $XDG_RUNTIME_DIR/zentrivo, or zentrivo-<uid> in the system's
// temporary folder when that is unset. A probe tells whether a lock is held
// without taking it, even for an instant. Any thread; one object belongs to
// one thread at a time.
#pragma once

#include "platform/kernel/WinTypes.h"

#include <string>

class InstanceLock {
  public:
    enum class Result { Taken, HeldElsewhere, Failed };

    explicit InstanceLock(std::string name);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // HeldElsewhere when another holder (another process, or another object
    // of this one) has it; Failed, with the system error, when the lock file
    // cannot be made.
    Result take();
    void release();
    bool held() const { return descriptor_ >= 0; }

    // Whether some holder has the lock now; takes nothing.
    static bool isHeld(const std::string& name);
    // The folder of the lock files, made private to the user on first use;
    // empty (with the system error) when it cannot be made or is not private.
    static std::string lockFolder();

  private:
    std::string name_;
    int descriptor_ = -1;
};

// The single-instance semaphore: a named semaphore is the instance lock of
// that name. When another holder has it, the call still gives a handle and
// leaves ERROR_ALREADY_EXISTS as the last error; the counts are ignored and
// the handle cannot be waited on. Closing the handle releases the lock.
// Unnamed semaphores are not supported.
HANDLE CreateSemaphoreA(LPSECURITY_ATTRIBUTES security, LONG initialCount, LONG maximumCount,
                        LPCSTR name);
