// The operating-system thread of a pulse-task manager. Made, resumed, waited
// for and deleted by the manager; run() executes the manager's loop.
#pragma once

#include "framework/al/ALUserThread.h"

class AFPulseTaskManager;

class WinAFPulseTaskThread : public ALUserThread {
  public:
    explicit WinAFPulseTaskThread(AFPulseTaskManager* manager) : manager_(manager) {}

    void run() override;

  private:
    AFPulseTaskManager* manager_;
};
