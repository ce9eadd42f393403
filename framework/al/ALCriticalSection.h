// A recursive lock: every lock of the framework is one of these. Any thread; the thread
// that entered it may enter it again and must leave it as often.
#pragma once

#include "platform/kernel/Threads.h"

class ALCriticalSection {
  public:
    ALCriticalSection();
    ~ALCriticalSection();

    void enter();
    void leave();

    ALCriticalSection(const ALCriticalSection&) = delete;
    ALCriticalSection& operator=(const ALCriticalSection&) = delete;

  private:
    CRITICAL_SECTION section_;
};
