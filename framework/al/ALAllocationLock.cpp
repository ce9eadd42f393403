#include "framework/al/ALAllocationLock.h"

#include "framework/al/ALCriticalSection.h"

#include <atomic>
#include <new>

namespace {

std::atomic<int32_t> lockState{AL_LOCK_UNTOUCHED};

// The section lives in static storage and is never destroyed, so a thread that still
// allocates while the process exits never meets a deleted lock.
alignas(ALCriticalSection) unsigned char sectionStorage[sizeof(ALCriticalSection)];
std::atomic<bool> sectionMade{false};

ALCriticalSection& allocationSection() {
    return *std::launder(reinterpret_cast<ALCriticalSection*>(sectionStorage));
}

} // namespace

ALAllocationLock::ALAllocationLock(bool switchesOn) : switchesOn_(switchesOn) {
    int32_t expected = AL_LOCK_UNTOUCHED;
    lockState.compare_exchange_strong(expected, AL_LOCK_NOT_LOCKING, std::memory_order_relaxed);
    if (switchesOn) {
        // Switching on happens once, during static start-up, before any other thread runs.
        if (!sectionMade.exchange(true))
            new (sectionStorage) ALCriticalSection;
        lockState.store(AL_LOCK_LOCKING, std::memory_order_release);
        entered_ = false;
        return;
    }
    entered_ = lockState.load(std::memory_order_acquire) == AL_LOCK_LOCKING;
    if (entered_)
        allocationSection().enter();
}

ALAllocationLock::~ALAllocationLock() {
    if (entered_)
        allocationSection().leave();
    if (switchesOn_)
        lockState.store(AL_LOCK_SWITCHED_OFF, std::memory_order_release);
}

ALAllocationLockState ALAllocationLock::state() {
    return static_cast<ALAllocationLockState>(lockState.load(std::memory_order_acquire));
}
