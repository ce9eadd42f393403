/*
 * Passes unhandled notifications down the state levels and reaches the context through the scene.
 */
#include "game/events/EMState.h"

#include "game/events/EMEventType.h"
#include "game/events/EMScene.h"
#include "game/events/EMStateLevels.h"

void EMState::handleEvent(const EMEvent& event) {
    if (!EMIsNotification(event.type))
        return;
    EMStateLevels* levels = EMStateLevels::current();
    if (levels == nullptr)
        return;
    // A state on level 3 tries 2, 1, then 0; one that is not current starts at -2, so nothing is
    // called.
    for (int32_t level = levels->getLevelOf(this) - 1; level >= 0; --level) {
        if (EMState* below = levels->getCurrent(level)) {
            below->handleEvent(event);
            return;
        }
    }
}

EMContext* EMState::getContext() const {
    return scene_ != nullptr ? scene_->getContext() : nullptr;
}
