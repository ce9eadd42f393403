// A thread the program creates: constructed suspended, started by resume, waited for by
// its owner before it deletes the object. run() executes on the new thread; the other
// operations belong to the owner's thread. Owns the thread's handle.
#pragma once

#include "framework/al/ALThread.h"

// The operating-system thread routine of every ALUserThread: registers the object as the
// thread's own, then runs it.
DWORD ALUserThreadEntry(LPVOID object);

class ALUserThread : public ALThread {
  public:
    // Creates the operating-system thread at once, suspended; run() waits for resume().
    ALUserThread();
    // Closes the handle; neither waits for nor stops the thread.
    ~ALUserThread() override;

    // The thread's body.
    virtual void run() = 0;

    // Lets the thread run; does nothing when the thread could not be created.
    void resume();
    // Waits until run() has returned.
    void waitForEnd();

    bool started() const { return started_; }
    bool created() const { return handle_ != nullptr; }

  private:
    friend DWORD ALUserThreadEntry(LPVOID object);

    HANDLE handle_ = nullptr;
    bool started_ = false;
};
