// An animation that can be switched on and off; it starts at label 1, owns its thread and
// keeps its resources while it exists. Base of the clickable and controlled animations.
// Stage thread only.
#pragma once

#include "framework/mm/animation/MMAnimationMolecule.h"

#include <cstdint>

class EnablableAnimation : public MMAnimationMolecule {
  public:
    static constexpr int32_t START_LABEL = 1;

    // Disabled.
    EnablableAnimation(MMBaseScene* scene, uint32_t scriptId);

    // Enabled; plays label 1 unless playing.
    virtual void enableAndPlay();
    // Disabled; stops when playing.
    virtual void disableAndStop();
    // Disabled; plays label 1 once unless playing.
    virtual void disableAndPlay();
    virtual bool isEnabled() const { return enabled_; }

  protected:
    void setEnabled(bool enabled) { enabled_ = enabled; }

  private:
    bool enabled_ = false;
};

// The segment of a weighted list that a draw from 0 to the total weight - 1 falls into:
// weights are walked in order. The list and the total weight are not empty.
template <class Segment>
const Segment& chooseByWeight(const Segment* segments, int32_t count, int32_t draw) {
    for (int32_t i = 0; i < count - 1; ++i) {
        if (draw < segments[i].weight)
            return segments[i];
        draw -= segments[i].weight;
    }
    return segments[count - 1];
}
