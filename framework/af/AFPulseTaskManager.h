// Runs pulse tasks on an operating-system thread of its own: the thread
// sleeps until the earliest due time or until woken (a task added, moved,
// removed, or the manager stopped) and pulses every task that is due. Any
// thread may add, remove and reschedule tasks; start and stop belong to the
// manager's owner. Owns its thread and the list nodes, not the tasks.
#pragma once

#include "framework/af/AFPulseTask.h"
#include "framework/al/ALCriticalSection.h"
#include "framework/uu/UUList.h"

#include <atomic>

class WinAFPulseTaskThread;

class AFPulseTaskManager {
  public:
    AFPulseTaskManager();
    // Stops the thread when it still runs; the tasks are left unregistered.
    virtual ~AFPulseTaskManager();

    // Pulses every task that is due now, without the manager's lock.
    virtual void runDueTasks();

    // Starts the thread, ending the one that runs first.
    void start();
    // Ends the thread and waits for it.
    void stop();
    bool isRunning() const { return thread_ != nullptr; }

    // Registers the task, due at once.
    void add(AFPulseTask* task);
    // Unregisters the task; when the thread is pulsing it, returns only after
    // that pulse. Nothing for a task that is not registered here. A task must
    // not remove itself from inside its own pulse.
    void remove(AFPulseTask* task);
    // Whether a remove waits for the thread to end its pulse of the task.
    bool isRemoveWaiting();
    // The next task of the thread's pass, or null at the end of the pass.
    AFPulseTask* nextTask();
    // The due time that comes first from now, AF_NO_FURTHER_PULSE when no
    // task is waiting.
    int32_t earliestDue();
    // Wakes the thread.
    void wake();

    // The time now of the manager's clock: the application clock's milliseconds.
    virtual int32_t now() const;

    AFPulseTaskManager(const AFPulseTaskManager&) = delete;
    AFPulseTaskManager& operator=(const AFPulseTaskManager&) = delete;

  private:
    friend class WinAFPulseTaskThread;
    // The thread's loop.
    void work();

    UUList<AFPulseTask*> tasks_;
    UUUntypedListNode* cursor_;   // the node last handed out; the anchor when none
    ALCriticalSection lock_;      // guards the list, the cursor and the removal mark
    UUUntypedListNode* removing_; // the node being removed; the anchor when none
    WinAFPulseTaskThread* thread_ = nullptr;
    std::atomic<uint32_t> stop_{0};
    HANDLE event_; // auto-reset; wakes the thread
};
