// The lightweight thread that game code derives from: runBody() is one slice of its work,
// and the wait operations put it to sleep until a stage time. Stage thread only.
#pragma once

#include "framework/mm/stage/MMAbstractThread.h"

class MMLightweightThread : public MMAbstractThread {
  public:
    MMLightweightThread(const char* name, MMStage* stage);

    // Clears the waiting flag and runs one slice.
    bool resume() override;
    // The derived class's slice; false ends the thread.
    virtual bool runBody() = 0;

    void waitFor(int32_t milliseconds);
    void waitUntil(int32_t stageTime);
    bool isWaiting() const { return waiting_; }

  private:
    bool waiting_ = false;
};
