#include "framework/af/AFPulseTask.h"

#include "framework/af/AFPulseTaskManager.h"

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
    dueTime_ = dueAfter(manager->now(), milliseconds);
    manager->wake();
}

int32_t AFPulseTask::dueAfter(int32_t now, int32_t milliseconds) {
    if (milliseconds == AF_NO_FURTHER_PULSE)
        return AF_NO_FURTHER_PULSE;
    uint32_t due = static_cast<uint32_t>(now) + static_cast<uint32_t>(std::max(milliseconds, 0));
    // The one time that reads as "never" is taken a millisecond later.
    if (due == static_cast<uint32_t>(AF_NO_FURTHER_PULSE))
        ++due;
    return static_cast<int32_t>(due);
}

int32_t AFPulseTask::untilDue(int32_t dueTime, int32_t now) {
    if (dueTime == AF_NO_FURTHER_PULSE)
        return AF_NO_FURTHER_PULSE;
    return static_cast<int32_t>(static_cast<uint32_t>(dueTime) - static_cast<uint32_t>(now));
}
