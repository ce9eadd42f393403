// The process-wide allocation lock: a scoped guard that enters the allocation critical
// section once locking is switched on. Innermost lock of the program: nothing else is
// locked while it is held. Any thread.
#pragma once

#include <cstdint>

// Allocation lock states.
enum ALAllocationLockState : int32_t {
    AL_LOCK_UNTOUCHED = 0,   // no guard has run yet
    AL_LOCK_NOT_LOCKING = 1, // guards have run; no locking yet
    AL_LOCK_LOCKING = 2,     // every guard enters the critical section
    AL_LOCK_SWITCHED_OFF = 3 // locking switched off at process exit
};

class ALAllocationLock {
  public:
    // A switch-on guard turns locking on for the life of the process; its destruction at
    // exit turns it off again.
    explicit ALAllocationLock(bool switchesOn);
    ~ALAllocationLock();

    static ALAllocationLockState state();

    ALAllocationLock(const ALAllocationLock&) = delete;
    ALAllocationLock& operator=(const ALAllocationLock&) = delete;

  private:
    bool entered_;
    bool switchesOn_;
};
