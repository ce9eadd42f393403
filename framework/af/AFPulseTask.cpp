#include "framework/af/AFPulseTask.h"

#include "framework/af/AFPulseTaskManager.h"
#include "framework/al/ALClock.h"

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
    dueTime_ = static_cast<int32_t>(ALGetMilliseconds()) + milliseconds;
    manager->wake();
}
