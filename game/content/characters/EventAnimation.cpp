/*
 * Installs an end command that calls onAnimEvent with index -1, which posts the stored event;
 * another index, or no stored event, posts nothing. The event is stored before the command is
 * installed.
 */
#include "game/content/characters/EventAnimation.h"

#include "game/content/characters/MMClassCommand1Parameter.h"
#include "game/events/EMEventQueue.h"

EventAnimation::EventAnimation(MMBaseScene* scene, uint32_t scriptId, int32_t resourceMode,
                               MMAnimationThread* thread)
    : MMAnimationMolecule(scene, scriptId, resourceMode, thread) {}

void EventAnimation::setEndEvent(const EMEvent& end) {
    endEvent_ = end;
    setEndCommand(makeAnimEventCommand(this, getStage(), -1));
}

void EventAnimation::onAnimEvent(int16_t index) {
    if (index == -1 && endEvent_)
        EMEventQueue::postToCurrent(*endEvent_);
}
