/*
 * A queued clone deletes itself on either way out: after execute in run, or in removed without
 * executing.
 */
#include "framework/mm/stage/MMCommand.h"

#include "framework/mm/stage/MMTaskQueue.h"

MMCommand::MMCommand(const char* name, MMStage* stage)
    : MMQueuedTask(name, stage, "some command") {}

bool MMCommand::run() {
    execute();
    delete this;
    return false;
}

void MMCommand::removed() {
    delete this;
}

void MMCommand::post() const {
    getTaskQueue()->add(clone(), priority_);
}
