// Holds a stage's cursor controller in the waiting state: the wait cursor shows from
// construction until release. The stage thread.
#pragma once

#include "game/events/Agent.h"

class MMStage;

class WaitCursorAgent : public Agent {
  public:
    // Begins a wait on the stage's cursor controller; null: nothing.
    explicit WaitCursorAgent(MMStage* stage);
    ~WaitCursorAgent() override { WaitCursorAgent::release(); }

    // Ends the wait (once) and forgets the stage.
    void release() override;

  private:
    MMStage* stage_;
};
