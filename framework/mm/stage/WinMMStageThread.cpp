/*
 * Enters the stage's threadMain(); the thread body ends when that returns.
 */
#include "framework/mm/stage/WinMMStageThread.h"

#include "framework/mm/stage/MMStage.h"

void WinMMStageThread::run() {
    stage_->threadMain();
}
