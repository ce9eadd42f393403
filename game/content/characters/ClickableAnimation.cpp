/*
 * Sets up an animation from a clickable record and answers each click with a segment drawn by
 * weight.
 */
#include "game/content/characters/ClickableAnimation.h"

#include "framework/mm/resources/MMScriptHandle.h"
#include "framework/uu/UURandom.h"
#include "game/content/characters/MMClassCommand1Parameter.h"
#include "game/events/StageWorld.h"

#include <algorithm>

ClickableAnimation::ClickableAnimation(MMBaseScene* scene, const MMScriptHandle& record,
                                       int16_t layerBase)
    : EnablableAnimation(scene, record.getFieldResource(0, 0, 0)) {
    // A record without a layer field stays on layerBase itself.
    changeLayer(layerBase + (record.findField(1, 0, 0) >= 0 ? record.getFieldInt(1, 0, 0) : 0));
    if (record.findField(2, 0, 0) >= 0) {
        UUPoint offset;
        record.getFieldPoint(offset, 2, 0, 0);
        moveBy(offset.x, offset.y);
    }
    for (int32_t n = 0, row; (row = record.findField(3, 0, n)) >= 0; ++n) {
        UUPoint p;
        record.getPoint(p, row, 2);
        // Raising weights to at least 1 keeps the total positive once there is a segment.
        segments_.push_back({p.x, std::max(p.y, 1)});
        totalWeight_ += segments_.back().weight;
    }
    setClickCommand(makeAnimEventCommand(this, getStage(), 0));
    enableAndPlay();
}

void ClickableAnimation::onAnimEvent(int16_t) {
    // Without segments the total is 0 and the draw's upper bound would be -1.
    if (!isEnabled() || segments_.empty())
        return;
    // Weights 2 and 1 give a total of 3, so the bounds are 0 and 2.
    const int32_t draw = GameRandom().range(0, totalWeight_ - 1);
    play(chooseByWeight(segments_.data(), static_cast<int32_t>(segments_.size()), draw).label);
}
