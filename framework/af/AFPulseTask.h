// A timer task: an object with a due time that a pulse-task manager's thread
// calls (pulses) when the time comes; each pulse says how long until the next
// one. Any thread may reschedule a task; the pulse runs on the manager's
// thread. A task is not owned by its manager; deleting a task takes it out of
// its manager's list. A derived task that its manager may be pulsing when it
// is deleted cancels itself in its own destructor first.
#pragma once

#include <atomic>
#include <cstdint>

class AFPulseTaskManager;

// A pulse result that asks for no further pulse.
constexpr int32_t AF_NO_FURTHER_PULSE = 0x7FFFFFFF;

class AFPulseTask {
  public:
    AFPulseTask() = default;
    virtual ~AFPulseTask();

    // Milliseconds until the next pulse, or AF_NO_FURTHER_PULSE.
    virtual int32_t pulse() = 0;

    // Due the given milliseconds from now; wakes the manager. Nothing while the
    // task is not registered.
    void scheduleIn(int32_t milliseconds);

    int32_t dueTime() const { return dueTime_; }
    // The time the given milliseconds after now. The clock's times wrap
    // round 2^32, so due times are compared by their difference from now:
    // AF_NO_FURTHER_PULSE stays, and no other wait gives that time.
    static int32_t dueAfter(int32_t now, int32_t milliseconds);
    // Milliseconds from now until the due time, negative when it has passed;
    // AF_NO_FURTHER_PULSE for a task that waits for scheduleIn.
    static int32_t untilDue(int32_t dueTime, int32_t now);
    AFPulseTaskManager* getManager() const { return manager_; }

    AFPulseTask(const AFPulseTask&) = delete;
    AFPulseTask& operator=(const AFPulseTask&) = delete;

  private:
    friend class AFPulseTaskManager;

    std::atomic<int32_t> dueTime_{0};
    std::atomic<AFPulseTaskManager*> manager_{nullptr};
    std::atomic<uint32_t> reschedules_{0}; // counts scheduleIn calls
};
