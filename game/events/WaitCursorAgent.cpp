/*
 * Pairs one beginWait() with one endWait() on the stage's cursor controller.
 */
#include "game/events/WaitCursorAgent.h"

#include "framework/mm/stage/MMCursorController.h"
#include "framework/mm/stage/MMStage.h"

WaitCursorAgent::WaitCursorAgent(MMStage* stage) : stage_(stage) {
    if (stage_ != nullptr)
        stage_->getCursorController()->beginWait();
}

void WaitCursorAgent::release() {
    if (stage_ == nullptr)
        return;
    stage_->getCursorController()->endWait();
    // Null marks the wait as ended, so a repeated release() does nothing.
    stage_ = nullptr;
}
