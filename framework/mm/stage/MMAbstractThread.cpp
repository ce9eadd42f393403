#include "framework/mm/stage/MMAbstractThread.h"

#include "framework/mm/stage/MMSemaphore.h"
#include "framework/mm/stage/MMStage.h"
#include "framework/mm/stage/MMTaskQueue.h"

MMAbstractThread::MMAbstractThread(const char* name, MMStage* stage, const char* defaultName)
    : MMQueuedTask(name, stage, defaultName) {}

MMAbstractThread::~MMAbstractThread() {
    if (deleted_ != nullptr)
        *deleted_ = true;
    if (state_ != IDLE)
        getTaskQueue()->forget(this);
}

bool MMAbstractThread::run() {
    if (!isDue())
        return true;
    bool deleted = false;
    deleted_ = &deleted;
    resuming_ = true;
    bool goOn = resume();
    // A slice that deleted its own thread has left the queue with it.
    if (deleted)
        return false;
    deleted_ = nullptr;
    resuming_ = false;
    // A slice that stopped its own thread has already left the queue.
    if (state_ == IDLE)
        return false;
    state_ = goOn ? RUNNING : IDLE;
    return goOn;
}

void MMAbstractThread::removed() {
    // The last slice is skipped when the thread stopped itself from inside a slice.
    if (state_ == RUNNING && !resuming_) {
        state_ = FINISHING;
        resume();
    }
    state_ = IDLE;
}

bool MMAbstractThread::isDue() {
    if (semaphore_ != nullptr)
        return semaphore_->sampledState();
    if (wakeTime_ == NEVER)
        return false;
    return getOwner()->getStageTime() >= wakeTime_;
}

void MMAbstractThread::start() {
    getTaskQueue()->add(this, priority_);
    state_ = QUEUED;
    wakeTime_ = 0;
    semaphore_ = nullptr;
}

void MMAbstractThread::stop() {
    if (state_ != IDLE)
        getTaskQueue()->remove(this);
    wakeTime_ = 0;
    semaphore_ = nullptr;
}

void MMAbstractThread::setPriority(int32_t priority) {
    priority_ = priority;
    if (state_ != IDLE)
        getTaskQueue()->changePriority(this, priority);
}

void MMAbstractThread::sleepFor(int32_t milliseconds) {
    // Wake times at or beyond NEVER never come.
    const int64_t wakeTime = int64_t{getOwner()->getStageTime()} + milliseconds;
    sleepUntil(milliseconds == NEVER || wakeTime >= NEVER ? NEVER : static_cast<int32_t>(wakeTime));
}

void MMAbstractThread::sleepUntil(int32_t stageTime) {
    bool wasWithout = sleepsWithoutWakeTime();
    wakeTime_ = stageTime;
    semaphore_ = nullptr;
    bool isWithout = sleepsWithoutWakeTime();
    if (state_ == RUNNING && wasWithout != isWithout) {
        if (isWithout)
            suspended();
        else
            woken();
    }
}
