#include "platform/kernel/HandleTable.h"

#include "platform/kernel/Threads.h"

DWORD KernelObject::wait(DWORD) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
}

HandleTable& HandleTable::instance() {
    // Never destroyed: threads and static destructors may still close handles
    // while the process exits.
    static HandleTable* table = new HandleTable;
    return *table;
}

HANDLE HandleTable::add(std::shared_ptr<KernelObject> object) {
    std::lock_guard lock(mutex_);
    // Handle numbers are multiples of 4 and never reused, so a stale handle can
    // never name a newer object.
    std::uintptr_t value = next_;
    next_ += 4;
    objects_.emplace(value, std::move(object));
    return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> HandleTable::find(HANDLE handle) {
    std::lock_guard lock(mutex_);
    auto it = objects_.find(reinterpret_cast<std::uintptr_t>(handle));
    return it == objects_.end() ? nullptr : it->second;
}

bool HandleTable::remove(HANDLE handle) {
    std::shared_ptr<KernelObject> object;
    {
        std::lock_guard lock(mutex_);
        auto it = objects_.find(reinterpret_cast<std::uintptr_t>(handle));
        if (it == objects_.end())
            return false;
        object = std::move(it->second);
        objects_.erase(it);
    }
    // The object is released outside the table's lock: its destructor may
    // close files or release locks.
    return true;
}

BOOL CloseHandle(HANDLE handle) {
    if (!HandleTable::instance().remove(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
