// Single-instance locks: a named lock that at most one holder has at a time,
// released when its holder lets it go or dies. The lock is an
// open-file-description lock on "<name>.lock" in a lock folder: by default
// the session's, $XDG_RUNTIME_DIR/zentrivo (or zentrivo-<uid> in the
// system's temporary folder when that is unset or names no folder, which
// standard error then says once), which must be private to
// the user; or a folder given, which nobody but its owner, the user, may
// write. A lock that cannot be taken safely (such a folder, a folder or a
// link where the lock file should be) is not taken, and failure() says why.
// A probe tells whether a lock is held without taking it, even for an
// instant. Any thread; one object belongs to one thread at a time.
#pragma once

#include "platform/kernel/WinTypes.h"

#include <string>

class InstanceLock {
  public:
    enum class Result { Taken, HeldElsewhere, Failed };

    // In the session's lock folder, or in the folder given.
    explicit InstanceLock(std::string name, std::string folder = "");
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // HeldElsewhere when another holder (another process, or another object
    // of this one) has it; Failed, with the system error and failure(), when
    // it cannot be taken safely.
    Result take();
    // Why the last take failed: the folder or file and the reason, as
    // "<path>: <reason>".
    const std::string& failure() const { return failure_; }
    // The folder or file the last failed take names.
    const std::string& failurePlace() const { return failurePlace_; }
    void release();
    bool held() const { return descriptor_ >= 0; }

    // Whether some holder has the lock now; takes nothing.
    static bool isHeld(const std::string& name);
    // The session's folder of lock files, made private to the user on first
    // use; empty (with the system error) when it cannot be made or is not
    // private.
    static std::string lockFolder();
    // Why the last take on this thread that failed did (failure()).
    static std::string lastFailure();

  private:
    bool fail(std::string path, const std::string& reason, DWORD error);
    bool checkFolder(std::string& folder);

    std::string name_;
    std::string folder_;
    std::string failure_;
    std::string failurePlace_;
    int descriptor_ = -1;
};

// The single-instance semaphore: a named semaphore is the instance lock of
// that name in the session's lock folder. When another holder has it, the
// call still gives a handle and leaves ERROR_ALREADY_EXISTS as the last
// error; when it cannot be taken safely, none (InstanceLock::lastFailure
// says why). The counts are ignored and the handle cannot be waited on.
// Closing the handle releases the lock. Unnamed semaphores are not
// supported.
HANDLE CreateSemaphoreA(LPSECURITY_ATTRIBUTES security, LONG initialCount, LONG maximumCount,
                        LPCSTR name);
