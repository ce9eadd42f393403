// The stage thread: an operating-system thread, created suspended, whose body is the
// stage's thread main. Made and waited for by the stage on the main thread.
#pragma once

#include "framework/al/ALUserThread.h"

class MMStage;

class WinMMStageThread : public ALUserThread {
  public:
    explicit WinMMStageThread(MMStage* stage) : stage_(stage) {}
    void run() override;

  private:
    MMStage* stage_;
};
