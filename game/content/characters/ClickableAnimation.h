// An animation that plays one of its click segments, chosen at random by weight, when a
// button goes down on it while it is enabled. Built from a clickable record: field 0 the
// animation script, 1 the layer offset, 2 the offset of the whole animation, list 3 the
// segments {label, weight} (a weight below 1 counts as 1). Stage thread only; owns its
// segments.
#pragma once

#include "game/content/characters/CommandCallbackClass.h"
#include "game/content/characters/EnablableAnimation.h"

#include <cstdint>
#include <vector>

class MMScriptHandle;

class ClickableAnimation : public EnablableAnimation, public CommandCallbackClass {
  public:
    struct Segment {
        int32_t label;
        int32_t weight;
    };

    // Enabled and playing label 1.
    ClickableAnimation(MMBaseScene* scene, const MMScriptHandle& record, int16_t layerBase);

    // A click: when enabled, plays a segment chosen by weight.
    void onAnimEvent(int16_t index) override;

    const std::vector<Segment>& getSegments() const { return segments_; }

  private:
    std::vector<Segment> segments_;
    int32_t totalWeight_ = 0;
};
