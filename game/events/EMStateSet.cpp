/*
 * Holds a list of member states without duplicates and keeps its registration with the levels tied
 * to its own lifetime.
 */
#include "game/events/EMStateSet.h"

#include "game/events/EMState.h"
#include "game/events/EMStateLevels.h"

EMStateSet::EMStateSet(EMStateLevels* levels) {
    if (levels != nullptr)
        levels->registerSet(this);
}

EMStateSet::~EMStateSet() {
    // Null once the levels have shut down or been deleted, since both clear this link.
    if (levels_ != nullptr)
        levels_->unregisterSet(this);
}

void EMStateSet::addState(EMState* state) {
    if (state != nullptr && !contains(state))
        members_.pushBack(state);
}

bool EMStateSet::contains(const EMState* state) const {
    for (EMState* member : members_)
        if (member == state)
            return true;
    return false;
}

EMScene* EMStateSet::getScene() const {
    return members_.front()->getScene();
}
