/*
 * Hands this thread's run over to threadMain() of its stage.
 */
#include "framework/mm/WinMMStageThread.h"

#include "framework/mm/MMStage.h"

void WinMMStageThread::run() { stage_->threadMain(); }
