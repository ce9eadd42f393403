// The one-parameter command through which an animation script (its end, a click on it, a
// command instruction) calls back into the molecule that owns it: executing it calls the
// target's onAnimEvent with the parameter. A clone of it whose target has been deleted in
// the meantime does nothing. Stage thread only; does not own the target.
#pragma once

#include "framework/mm/stage/MMCommand.h"
#include "game/content/characters/CommandCallbackClass.h"

#include <cstdint>
#include <memory>

class MMClassCommand1Parameter : public MMCommand {
  public:
    MMClassCommand1Parameter(const char* name, MMStage* stage, CommandCallbackClass* target,
                             int16_t parameter);

    MMCommand* clone() const override;
    void execute() override;

    int16_t getParameter() const { return parameter_; }

  private:
    MMClassCommand1Parameter(const MMClassCommand1Parameter& other);

    std::shared_ptr<CommandCallbackClass*> target_;
    int16_t parameter_;
};

// A new command named "Anim Event" that calls target->onAnimEvent(index).
MMClassCommand1Parameter* makeAnimEventCommand(CommandCallbackClass* target, MMStage* stage,
                                               int16_t index);
