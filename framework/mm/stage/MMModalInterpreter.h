// The press, track and release behaviour of push buttons: a press captures the mouse and
// starts tracking, the button is followed while held, and a release where track() answers
// "inside" fires the command. Stage thread only; owns its command.
#pragma once

#include "framework/mm/stage/MMStandardMouseInterpreter.h"

class MMModalInterpreter : public MMStandardMouseInterpreter {
  public:
    // No command, the default cursor, not tracking.
    explicit MMModalInterpreter(MMStage* stage) : MMStandardMouseInterpreter(stage) {}

    bool handleEvent(const MMStageEvent& event) override;
    // Ends tracking without firing.
    void mouseLeft() override;
    // Follows the mouse while the button is down; true when the point counts as inside.
    virtual bool track(const MMStageEvent& event) = 0;
    // Tracking ends (restore the normal look).
    virtual void endTracking() = 0;

    bool isTracking() const { return tracking_; }

  private:
    bool tracking_ = false;
};
