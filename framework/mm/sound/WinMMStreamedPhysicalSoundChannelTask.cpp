/*
 * Ties a streamed channel to the read-ahead manager: start() creates and registers the task,
 * pulse() passes on the channel's refill result, and stop() unregisters and frees it.
 */
#include "framework/mm/sound/WinMMStreamedPhysicalSoundChannelTask.h"

#include "framework/af/AFPulseTaskManager.h"
#include "framework/mm/sound/MMSoundReadAhead.h"
#include "framework/mm/sound/MMStreamedPhysicalSoundChannel.h"

int32_t WinMMStreamedPhysicalSoundChannelTask::pulse() {
    return channel_.refill();
}

WinMMStreamedPhysicalSoundChannelTask*
WinMMStreamedPhysicalSoundChannelTask::start(MMStreamedPhysicalSoundChannel& channel) {
    AFPulseTaskManager* manager = MMSoundReadAheadManager();
    if (manager == nullptr)
        return nullptr;
    auto* task = new WinMMStreamedPhysicalSoundChannelTask(channel);
    manager->add(task);
    return task;
}

void WinMMStreamedPhysicalSoundChannelTask::stop(WinMMStreamedPhysicalSoundChannelTask* task) {
    if (task == nullptr)
        return;
    // Removal comes before the delete, so the manager is not left pulsing a freed task.
    if (AFPulseTaskManager* manager = task->getManager())
        manager->remove(task);
    delete task;
}
