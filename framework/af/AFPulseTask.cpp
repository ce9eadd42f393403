#include "framework/af/AFPulseTask.h"

#include "framework/af/AFPulseTaskManager.h"
#include "framework/al/ALClock.h"

#include <algorithm>

AFPulseTask::~AFPulseTask() {
    if (AFPulseTaskManager* manager = manager_.load())
        manager->remove(this);
}

void AFPulseTask::scheduleIn(int32_t milliseconds) {
    AFPulseTaskManager* manager = manager_.load();
    if (!manager)
        return;
    // Counted before the time is stored, so that a pulse running now sees
    // that it was rescheduled (see AFPulseTaskManager::runDueTasks).
    ++reschedules_;
    dueTime_ = dueAfter(static_cast<int32_t>(ALGetMilliseconds()), milliseconds);
    manager->wake();
}

int32_t AFPulseTask::dueAfter(int32_t now, int32_t milliseconds) {
    int64_t due = int64_t{now} + milliseconds;
    return static_cast<int32_t>(std::clamp<int64_t>(due, INT32_MIN, AF_NO_FURTHER_PULSE));
}
