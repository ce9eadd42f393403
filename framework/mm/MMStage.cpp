#include "framework/mm/MMStage.h"

#include "framework/al/ALClock.h"
#include "framework/mm/MMCursorController.h"
#include "framework/mm/MMTaskQueue.h"

MMStage::MMStage(const MMRect& stageRect, MMTaskQueue* taskQueue)
    : stageRect_(stageRect), taskQueue_(taskQueue != nullptr ? taskQueue : new MMTaskQueue),
      cursorController_(new MMCursorController(this)) {}

MMStage::~MMStage() {
    stageLock_.enter();
    commandSet_.clear();
    stageLock_.leave();
    cursorSet_.clear();
    delete cursorController_;
    delete taskQueue_;
}

MMCursor* MMStage::getCursor(int32_t kind) { return cursorSet_.getCursor(kind); }

bool MMStage::hasCommand(int32_t id) {
    stageLock_.enter();
    bool found = commandSet_.find(id) != nullptr;
    stageLock_.leave();
    return found;
}

uint32_t MMStage::defaultClock() { return ALGetMilliseconds(); }
