/*
 * Runs the work one slice at a time and notes whether a slice asked to sleep.
 */
#include "framework/mm/stage/MMLightweightThread.h"

MMLightweightThread::MMLightweightThread(const char* name, MMStage* stage)
    : MMAbstractThread(name, stage, "some lightweight thread") {}

bool MMLightweightThread::resume() {
    // Cleared before runBody(), so a wait requested inside the slice stays recorded.
    waiting_ = false;
    return runBody();
}

void MMLightweightThread::waitFor(int32_t milliseconds) {
    waiting_ = true;
    sleepFor(milliseconds);
}

void MMLightweightThread::waitUntil(int32_t stageTime) {
    waiting_ = true;
    sleepUntil(stageTime);
}
