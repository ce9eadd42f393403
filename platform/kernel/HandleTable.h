// The process-wide table that maps handles to kernel objects. Any thread may
// use it; it shares ownership of each object with whoever is using it, so an
// object closed on one thread lives until another thread's call on it ends.
#pragma once

#include "platform/kernel/WinTypes.h"

#include <memory>
#include <mutex>
#include <unordered_map>

// A kernel object that a handle can name. Waitable objects override wait.
class KernelObject {
  public:
    virtual ~KernelObject() = default;
    // WAIT_OBJECT_0 when signalled within the time-out, WAIT_TIMEOUT otherwise;
    // objects that cannot be waited on answer WAIT_FAILED.
    virtual DWORD wait(DWORD milliseconds);
};

class HandleTable {
  public:
    static HandleTable& instance();

    HANDLE add(std::shared_ptr<KernelObject> object);
    std::shared_ptr<KernelObject> find(HANDLE handle);
    template <typename T> std::shared_ptr<T> findAs(HANDLE handle) {
        return std::dynamic_pointer_cast<T>(find(handle));
    }
    // Forgets the handle; false when it was not open.
    bool remove(HANDLE handle);

  private:
    std::mutex mutex_;
    std::unordered_map<std::uintptr_t, std::shared_ptr<KernelObject>> objects_;
    std::uintptr_t next_ = 0x100;
};
