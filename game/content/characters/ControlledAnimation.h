// An animation that, after each of its segments, waits a random time and plays a segment
// chosen at random by weight, while it is enabled. Built from a controlled record: field 0
// the animation script, 2 the layer offset, 3 the offset of the whole animation, list 4 the
// segments {label, weight, shortest wait s, longest wait s} (a weight below 1 counts as 1).
// Its script runs command 1 at the end of each segment. Stage thread only; owns its
// segments and timer.
#pragma once

#include "game/content/characters/CommandCallbackClass.h"
#include "game/content/characters/EnablableAnimation.h"
#include "game/events/CarouselTimer.h"
#include "game/events/TimerCallback.h"

#include <cstdint>
#include <vector>

class MMScriptHandle;

class ControlledAnimation : public EnablableAnimation,
                            public TimerCallback,
                            public CommandCallbackClass {
  public:
    static constexpr int32_t SEGMENT_END_COMMAND = 1;

    struct Segment {
        int32_t label;
        int32_t weight;
        int32_t shortestWait;
        int32_t longestWait;
    };

    // Enabled and playing label 1.
    ControlledAnimation(MMBaseScene* scene, const MMScriptHandle& record, int16_t layerBase);
    ~ControlledAnimation() override;

    // A segment ended: when enabled, arms the wait before the next one.
    void onAnimEvent(int16_t index) override;
    // The wait is over: when still enabled, plays the label.
    void timerFired(uint32_t label) override;

    const std::vector<Segment>& getSegments() const { return segments_; }
    const CarouselTimer& getTimer() const { return timer_; }

  private:
    std::vector<Segment> segments_;
    int32_t totalWeight_ = 0;
    CarouselTimer timer_;
};
