/*
 * Binds a target and a number into a command whose clones share one life cell of the target, so
 * that each looks the target up when it executes.
 */
#include "game/content/characters/MMClassCommand1Parameter.h"

// The target must not be null here, since its life cell is fetched at once.
MMClassCommand1Parameter::MMClassCommand1Parameter(const char* name, MMStage* stage,
                                                   CommandCallbackClass* target, int16_t parameter)
    : MMCommand(name, stage), target_(target->life()), parameter_(parameter) {}

MMClassCommand1Parameter::MMClassCommand1Parameter(const MMClassCommand1Parameter& other)
    : MMCommand(other.getName(), other.getOwner()), target_(other.target_),
      parameter_(other.parameter_) {
    // The base constructor takes just name and owner, so the priority is carried over separately.
    setPriority(other.getPriority());
}

MMCommand* MMClassCommand1Parameter::clone() const {
    return new MMClassCommand1Parameter(*this);
}

void MMClassCommand1Parameter::execute() {
    if (CommandCallbackClass* target = *target_)
        target->onAnimEvent(parameter_);
}

MMClassCommand1Parameter* makeAnimEventCommand(CommandCallbackClass* target, MMStage* stage,
                                               int16_t index) {
    return new MMClassCommand1Parameter("Anim Event", stage, target, index);
}
