/*
 * Pulses due tasks on the manager's thread while other threads change the list. work alternates a
 * pass over the tasks with a sleep that ends at the earliest due time or when event_ is set. A
 * pass moves cursor_ under the lock but pulses without it, so cursor_ tells remove which task is
 * in use, and removing_ tells nextTask which one to pass over.
 */
#include "framework/af/AFPulseTaskManager.h"

#include "framework/af/WinAFPulseTaskThread.h"
#include "framework/al/ALClock.h"
#include "framework/al/ALMemory.h"

#include <algorithm>

AFPulseTaskManager::AFPulseTaskManager()
    : cursor_(tasks_.anchor()), removing_(tasks_.anchor()),
      event_(CreateEventA(nullptr, FALSE, FALSE, nullptr)) {}

AFPulseTaskManager::~AFPulseTaskManager() {
    if (thread_)
        stop();
    CloseHandle(event_);
    lock_.enter();
    // A task that outlives the manager must not call remove on it from its own destructor.
    for (AFPulseTask* task : tasks_)
        task->manager_ = nullptr;
    lock_.leave();
}

void AFPulseTaskManager::start() {
    stop(); // one thread per manager: a second would share the cursor
    thread_ = new (ALRequiredAllocator, AL_FAIL_IS_FATAL) WinAFPulseTaskThread(this);
    // Cleared before the thread runs, since stop leaves it set and work would return at once.
    stop_ = 0;
    thread_->resume();
}

void AFPulseTaskManager::stop() {
    if (!thread_)
        return;
    // Set before the wake, because the loop reads it again only after its wait ends.
    stop_ = 1;
    wake();
    thread_->waitForEnd();
    delete thread_;
    thread_ = nullptr;
}

void AFPulseTaskManager::wake() {
    SetEvent(event_);
}

void AFPulseTaskManager::add(AFPulseTask* task) {
    task->dueTime_ = now(); // due at once
    task->manager_ = this;
    lock_.enter();
    tasks_.pushBack(task);
    lock_.leave();
    wake();
}

void AFPulseTaskManager::remove(AFPulseTask* task) {
    lock_.enter();
    auto node = tasks_.find(task);
    if (node == tasks_.end()) {
        lock_.leave();
        return;
    }
    // While the thread is pulsing the task, wait for it to move on.
    while (node.node() == cursor_) {
        removing_ = node.node();
        lock_.leave();
        wake();
        Sleep(0);
        lock_.enter();
    }
    removing_ = tasks_.anchor();
    tasks_.erase(node);
    lock_.leave();
    task->manager_ = nullptr;
}

bool AFPulseTaskManager::isRemoveWaiting() {
    lock_.enter();
    const bool waiting = removing_ != tasks_.anchor();
    lock_.leave();
    return waiting;
}

AFPulseTask* AFPulseTaskManager::nextTask() {
    lock_.enter();
    cursor_ = cursor_->next;
    // Steps over a task that a remove is waiting for. The anchor test matters at the end of a
    // pass: with no removal both marks are the anchor, and stepping on would start the list again
    // instead of returning null.
    if (cursor_ == removing_ && removing_ != tasks_.anchor())
        cursor_ = cursor_->next;
    AFPulseTask* task = nullptr;
    if (cursor_ != tasks_.anchor())
        task = static_cast<UUList<AFPulseTask*>::Node*>(cursor_)->item;
    lock_.leave();
    return task;
}

namespace {

// Of two due times, the one that comes first from now.
int32_t earlier(int32_t a, int32_t b, int32_t now) {
    return AFPulseTask::untilDue(a, now) <= AFPulseTask::untilDue(b, now) ? a : b;
}

} // namespace

int32_t AFPulseTaskManager::now() const {
    return static_cast<int32_t>(ALGetMilliseconds());
}

void AFPulseTaskManager::runDueTasks() {
    int32_t now = this->now();
    while (AFPulseTask* task = nextTask()) {
        if (AFPulseTask::untilDue(task->dueTime_, now) > 0)
            continue;
        // The cursor stays on this task until the next nextTask call, which holds back a remove
        // while the task is still used below.
        uint32_t reschedules = task->reschedules_;
        int32_t result = task->pulse();
        // Counted from the start of the pass: at 1000 a result of 20 gives 1020, however long the
        // pulse took.
        int32_t next = AFPulseTask::dueAfter(now, result); // AF_NO_FURTHER_PULSE stays
        // A reschedule made during the pulse (a consumer that wants data now)
        // wins over a later time the pulse asked for.
        int32_t current = task->dueTime_;
        int32_t wanted;
        // If scheduleIn stores a time between the read and the exchange, the exchange fails,
        // reloads current and the choice is made again.
        do {
            wanted = task->reschedules_ != reschedules ? earlier(current, next, now) : next;
        } while (!task->dueTime_.compare_exchange_weak(current, wanted));
    }
}

int32_t AFPulseTaskManager::earliestDue() {
    int32_t now = this->now();
    int32_t earliest = AF_NO_FURTHER_PULSE;
    lock_.enter();
    for (AFPulseTask* task : tasks_)
        earliest = earlier(earliest, task->dueTime_, now);
    lock_.leave();
    return earliest;
}

void AFPulseTaskManager::work() {
    while (!stop_) {
        runDueTasks();
        int32_t next = earliestDue();
        DWORD wait = INFINITE;
        // The due time may have passed since earliestDue; a negative wait cast to DWORD would be a
        // very long one.
        if (next != AF_NO_FURTHER_PULSE)
            wait = static_cast<DWORD>(std::max<int32_t>(AFPulseTask::untilDue(next, now()), 0));
        // The event stays signalled until a wait takes it, so a wake that comes before this line
        // is not lost.
        WaitForSingleObject(event_, wait);
    }
}
