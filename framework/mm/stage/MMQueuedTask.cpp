/*
 * Keeps the task's name in its own fixed buffer and reaches the queue through the owning stage.
 */
#include "framework/mm/stage/MMQueuedTask.h"

#include "framework/mm/stage/MMStage.h"
#include "framework/uu/UUStrings.h"

#include <cstring>

MMQueuedTask::MMQueuedTask(const char* name, MMStage* owner, const char* defaultName)
    : owner_(owner) {
    const char* chosen = name != nullptr && name[0] != '\0' ? name : defaultName;
    std::strncpy(name_, chosen, sizeof name_ - 1);
    // strncpy() adds no terminator when the name has 31 characters or more.
    name_[sizeof name_ - 1] = '\0';
}

MMTaskQueue* MMQueuedTask::getTaskQueue() const {
    return owner_->getTaskQueue();
}

void MMQueuedTask::setName(const char* name) {
    if (name != nullptr && name[0] != '\0')
        UUCopyString(name, name_, sizeof name_);
}
