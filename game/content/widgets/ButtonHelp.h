// Speaks a button's help after the pointer has rested on it for the delay: the stage's
// speech channel stops what it plays and plays the help, unless a character performs.
// Speaks at most once per start. Stage thread only.
#pragma once

#include "framework/mm/stage/MMLightweightThread.h"

#include <cstdint>

class ButtonHelp : public MMLightweightThread {
  public:
    ButtonHelp(MMStage* stage, int32_t helpSound, int32_t delay);
    ~ButtonHelp() override;
    bool runBody() override;
    // Stops the thread when it is queued.
    void cancel();

  private:
    int32_t helpSound_;
    int32_t delay_;
};
