// A mouse interpreter that fires its command on every event that counts and never keeps
// the mouse. Stage thread only; owns its command.
#pragma once

#include "framework/mm/stage/MMStandardMouseInterpreter.h"

class MMSingleEventInterpreter : public MMStandardMouseInterpreter {
  public:
    using MMStandardMouseInterpreter::MMStandardMouseInterpreter;

    bool handleEvent(const MMStageEvent& event) override {
        if (matches(event))
            fire();
        return false;
    }
};
