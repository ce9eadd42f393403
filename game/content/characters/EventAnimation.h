// An animation that posts an event to the current event queue when its script reaches the
// end. Made by screen layouts. Stage thread only; owns its copy of the event.
#pragma once

#include "framework/mm/animation/MMAnimationMolecule.h"
#include "game/content/characters/CommandCallbackClass.h"
#include "game/events/EMEvent.h"

#include <optional>

class EventAnimation : public MMAnimationMolecule, public CommandCallbackClass {
  public:
    EventAnimation(MMBaseScene* scene, uint32_t scriptId, int32_t resourceMode,
                   MMAnimationThread* thread = nullptr);

    // Keeps a copy (replacing the previous one) and installs the end command.
    void setEndEvent(const EMEvent& end);
    // -1: posts a copy of the end event when a queue exists.
    void onAnimEvent(int16_t index) override;

  private:
    std::optional<EMEvent> endEvent_;
};
