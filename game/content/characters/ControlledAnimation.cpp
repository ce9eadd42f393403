/*
 * Reads a record's segments, starts the animation and then alternates between playing and waiting.
 * The command at a segment's end reaches onAnimEvent, which draws a segment and a wait and arms
 * the timer with the segment's label; timerFired plays that label, and its end begins the next
 * round. Both check isEnabled, so a disabled animation drops out of the cycle at whichever comes
 * next.
 */
#include "game/content/characters/ControlledAnimation.h"

#include "framework/mm/resources/MMScriptHandle.h"
#include "framework/uu/UURandom.h"
#include "game/content/characters/MMClassCommand1Parameter.h"
#include "game/events/StageWorld.h"

#include <algorithm>

ControlledAnimation::ControlledAnimation(MMBaseScene* scene, const MMScriptHandle& record,
                                         int16_t layerBase)
    : EnablableAnimation(scene, record.getFieldResource(0, 0, 0)), timer_(getStage()) {
    setCommand(SEGMENT_END_COMMAND, makeAnimEventCommand(this, getStage(), SEGMENT_END_COMMAND));
    changeLayer(layerBase + (record.findField(2, 0, 0) >= 0 ? record.getFieldInt(2, 0, 0) : 0));
    if (record.findField(3, 0, 0) >= 0) {
        UUPoint offset;
        record.getFieldPoint(offset, 3, 0, 0);
        moveBy(offset.x, offset.y);
    }
    for (int32_t n = 0, row; (row = record.findField(4, 0, n)) >= 0; ++n) {
        auto value = [&](int16_t i) {
            return static_cast<int32_t>(static_cast<int16_t>(record.getU16(row, 2 + 2 * i)));
        };
        // A longest wait below the shortest waits the shortest.
        segments_.push_back(
            {value(0), std::max(value(1), 1), value(2), std::max(value(2), value(3))});
        // Adds the weight after it was raised to at least 1, so the total matches the list that
        // chooseByWeight walks.
        totalWeight_ += segments_.back().weight;
    }
    enableAndPlay();
}

ControlledAnimation::~ControlledAnimation() {
    if (isPlaying())
        stop();
}

void ControlledAnimation::onAnimEvent(int16_t) {
    if (!isEnabled() || segments_.empty())
        return;
    UURandom& random = GameRandom();
    // With weights 2, 1 and 3 the draw is 0 to 5: a draw of 2 passes the first segment, becomes 0
    // and falls into the second.
    const Segment& segment =
        chooseByWeight(segments_.data(), static_cast<int32_t>(segments_.size()),
                       random.range(0, totalWeight_ - 1));
    const int32_t wait = random.range(segment.shortestWait * 1000, segment.longestWait * 1000);
    // A negative wait becomes 0, since the unsigned cast would turn it into a huge delay.
    timer_.arm(static_cast<uint32_t>(std::max(wait, 0)), this,
               static_cast<uint32_t>(segment.label));
}

void ControlledAnimation::timerFired(uint32_t label) {
    if (isEnabled())
        play(static_cast<int32_t>(label));
}
