// A lightweight thread: a task of the stage's queue that sleeps until a stage time and is
// resumed, one slice at a time, in every pass in which it is due. Because wake times are
// stage times, every thread stands still while the stage is paused. Stage thread only.
#pragma once

#include "framework/mm/stage/MMQueuedTask.h"

class MMSemaphore;

class MMAbstractThread : public MMQueuedTask {
  public:
    enum State : int32_t { IDLE = 0, QUEUED = 1, RUNNING = 2, FINISHING = 3 };
    // A wake time that never comes: the thread sleeps until it is given one.
    static constexpr int32_t NEVER = 0x7FFFFFFF;

    MMAbstractThread(const char* name, MMStage* stage,
                     const char* defaultName = "some abstract thread");
    // A thread still queued leaves the queue silently; owners stop threads first. A thread
    // may be deleted inside its own slice (by a callback it calls, say).
    ~MMAbstractThread() override;

    bool run() override;
    // A running thread gets a last slice in state FINISHING, then becomes idle.
    void removed() override;
    virtual bool isDue();
    // One slice of work; false ends the thread.
    virtual bool resume() = 0;
    // A running thread now sleeps without a wake time.
    virtual void suspended() {}
    // A running thread that slept without a wake time got one.
    virtual void woken() {}

    // Queues the thread, due at once.
    void start();
    // Takes the thread out of the queue; it may be started again.
    void stop();
    void setPriority(int32_t priority);
    // NEVER, or a wake time at or beyond it, sleeps without a wake time.
    void sleepFor(int32_t milliseconds);
    void sleepUntil(int32_t stageTime);

    int32_t getState() const { return state_; }
    int32_t getWakeTime() const { return wakeTime_; }
    int32_t getPriority() const { return priority_; }
    void waitForSemaphore(MMSemaphore* semaphore) { semaphore_ = semaphore; }

  private:
    bool sleepsWithoutWakeTime() const { return wakeTime_ == NEVER && semaphore_ == nullptr; }

    int32_t state_ = IDLE;
    int32_t wakeTime_ = 0;
    MMSemaphore* semaphore_ = nullptr;
    int32_t priority_ = 200;
    bool resuming_ = false;
    // Set while a slice runs: the destructor marks it.
    bool* deleted_ = nullptr;
};
