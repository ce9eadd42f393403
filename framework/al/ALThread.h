// Thread objects: every operating-system thread of the program has one, stored in a
// thread-local slot before any of its own code runs. ALMainThread is the main thread's
// (one static instance); ALUserThread wraps a thread the program creates.
#pragma once

#include "platform/kernel/Threads.h"

#include <cstdint>

class ALThread {
  public:
    ALThread() = default;
    virtual ~ALThread() = default;

    uint32_t threadId() const { return threadId_; }

    ALThread(const ALThread&) = delete;
    ALThread& operator=(const ALThread&) = delete;

  protected:
    uint32_t threadId_ = 0;
};

// Index of the thread-local slot that holds each thread's ALThread; -1 when none.
extern DWORD ALCurrentThreadSlot;

// The calling thread's object, or null for a thread the framework did not start.
ALThread* ALCurrentThread();

class ALMainThread : public ALThread {
  public:
    // Allocates the thread-local slot and stores itself in it for the calling thread.
    ALMainThread();
    // Frees the slot.
    ~ALMainThread() override;
};

// The main thread's object, made during static start-up.
ALMainThread& ALTheMainThread();
