/*
 * Lends the thread to its manager: run() lasts until work() returns.
 */
#include "framework/af/WinAFPulseTaskThread.h"

#include "framework/af/AFPulseTaskManager.h"

void WinAFPulseTaskThread::run() {
    manager_->work();
}
