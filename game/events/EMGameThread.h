// The lightweight thread that runs a scene's state machine, once per stage cycle at
// priority 29000, ahead of animations, timers and players. In its first slice it enters the
// initial state; in every slice it hands the queued events to the top state one at a time,
// applying the requested state changes before the next event, until nothing dispatchable is
// left; in the last slice (when it is stopped after it has run) it exits every state and
// set and flushes the queue. Stage thread only; owns neither the queue nor the levels.
#pragma once

#include "framework/mm/stage/MMLightweightThread.h"

class EMEventQueue;
class EMStateLevels;

class EMGameThread : public MMLightweightThread {
  public:
    static constexpr int32_t PRIORITY = 29000;

    EMGameThread(MMStage* stage, EMEventQueue* queue, EMStateLevels* levels);

    bool runBody() override;

  private:
    void dispatchAll();

    EMEventQueue* queue_;
    EMStateLevels* levels_;
};
