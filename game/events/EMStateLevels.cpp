/*
 * Keeps the current and the requested state of each level and turns requests into exit and enter
 * calls on states and sets. A request only fills a level's pending slot; applyChanges() later
 * walks the levels upward through exitLevel() and enterLevel(), which judge each set by the states
 * expected once the requests are applied. start() and shutDown() work on the current states alone,
 * without the pending slots.
 */
#include "game/events/EMStateLevels.h"

#include "game/events/EMScene.h"
#include "game/events/EMState.h"
#include "game/events/EMStateSet.h"

namespace {
// Set by the latest constructor and cleared only by that same object's destructor, so deleting an
// older object leaves a newer one current.
EMStateLevels* currentLevels = nullptr;
}

EMStateLevels::EMStateLevels(EMScene* scene) : scene_(scene) {
    currentLevels = this;
}

EMStateLevels::~EMStateLevels() {
    // A set may outlive the levels; without this its destructor would call unregisterSet() on a
    // deleted object.
    for (EMStateSet* set : sets_)
        set->levels_ = nullptr;
    if (currentLevels == this)
        currentLevels = nullptr;
}

EMStateLevels* EMStateLevels::current() {
    return currentLevels;
}

void EMStateLevels::requestState(EMState* state, int32_t level) {
    if (level < 0 || level >= LEVEL_COUNT)
        return;
    // A null state skips this test, because it asks for the level to be closed.
    if (state != nullptr && getLevelOf(state) >= 0)
        return;
    Level& entry = levels_[level];
    if (entry.changeRequested)
        return;
    entry.pending = state;
    entry.changeRequested = true;
}

void EMStateLevels::openOnNextLevel(EMState* state) {
    int32_t highest = LEVEL_COUNT - 1;
    while (highest >= 0 && levels_[highest].current == nullptr)
        --highest;
    // With levels 0 and 1 occupied this asks for level 2; with level 4 occupied it asks for 5,
    // which requestState() refuses.
    requestState(state, highest + 1);
}

void EMStateLevels::close(EMState* state) {
    if (state != nullptr)
        requestState(nullptr, getLevelOf(state));
}

EMState* EMStateLevels::getTopState() const {
    for (int32_t level = LEVEL_COUNT - 1; level > 0; --level)
        if (levels_[level].current != nullptr)
            return levels_[level].current;
    return levels_[0].current;
}

EMState* EMStateLevels::getCurrent(int32_t level) const {
    return level >= 0 && level < LEVEL_COUNT ? levels_[level].current : nullptr;
}

int32_t EMStateLevels::getLevelOf(const EMState* state) const {
    for (int32_t level = LEVEL_COUNT - 1; level >= 0; --level)
        if (state != nullptr && levels_[level].current == state)
            return level;
    return -1;
}

bool EMStateLevels::hasPendingChange() const {
    for (const Level& entry : levels_)
        if (entry.changeRequested)
            return true;
    return false;
}

void EMStateLevels::setInitialState(EMState* state) {
    levels_[0].current = state;
}

void EMStateLevels::start() {
    for (const Level& entry : levels_) {
        EMState* state = entry.current;
        if (state == nullptr)
            continue;
        // The active_ test keeps a set with members on two levels from being entered twice.
        for (EMStateSet* set : sets_)
            if (!set->active_ && set->contains(state))
                enterSet(set);
        enterState(state);
    }
}

void EMStateLevels::applyChanges() {
    for (int32_t level = 0; level < LEVEL_COUNT; ++level) {
        Level& entry = levels_[level];
        if (!entry.changeRequested)
            continue;
        if (entry.current != nullptr)
            exitLevel(level);
        if (entry.pending != nullptr)
            enterLevel(level);
        // Cleared only now: requests for this level made by the exit or entry are ignored.
        entry.changeRequested = false;
    }
}

void EMStateLevels::shutDown() {
    for (Level& entry : levels_) {
        EMState* state = entry.current;
        if (state == nullptr)
            continue;
        state->exit();
        // Cleared before the sets are checked, or hasCurrentMember() would still count the state
        // that has just left.
        entry.current = nullptr;
        // What is pending never comes: a set ends with its last current member.
        for (EMStateSet* set : sets_)
            if (set->active_ && !hasCurrentMember(set))
                exitSet(set);
    }
    // Also drops the requests that the exits above may have made.
    for (Level& entry : levels_)
        entry = Level();
    for (EMStateSet* set : sets_)
        set->levels_ = nullptr;
    sets_.clear();
}

void EMStateLevels::registerSet(EMStateSet* set) {
    if (set == nullptr || isSetRegistered(set))
        return;
    sets_.pushBack(set);
    set->levels_ = this;
}

void EMStateLevels::unregisterSet(EMStateSet* set) {
    auto it = sets_.find(set);
    if (it == sets_.end())
        return;
    sets_.erase(it);
    set->levels_ = nullptr;
}

bool EMStateLevels::isSetRegistered(const EMStateSet* set) const {
    for (EMStateSet* registered : sets_)
        if (registered == set)
            return true;
    return false;
}

void EMStateLevels::exitLevel(int32_t level) {
    Level& entry = levels_[level];
    EMState* state = entry.current;
    // The state is still current while it exits, so getLevelOf() still finds it and notifications
    // it leaves can go to the level below.
    state->exit();
    entry.current = nullptr;
    for (EMStateSet* set : sets_)
        if (set->active_ && !isSetActive(set, level, entry.pending))
            exitSet(set);
}

void EMStateLevels::enterLevel(int32_t level) {
    Level& entry = levels_[level];
    for (EMStateSet* set : sets_)
        if (!set->active_ && isSetActive(set, level, entry.pending))
            enterSet(set);
    EMState* state = entry.pending;
    // Made current before enter() runs, so the state can already find its own level from there.
    entry.current = state;
    entry.pending = nullptr;
    enterState(state);
}

void EMStateLevels::enterState(EMState* state) {
    state->enter();
    if (scene_ != nullptr)
        scene_->endWaitCursor();
}

bool EMStateLevels::isSetActive(const EMStateSet* set, int32_t level, const EMState* state) const {
    for (int32_t i = 0; i < LEVEL_COUNT; ++i) {
        const Level& entry = levels_[i];
        // The level being changed counts as state, the others as what they will hold. If a set has
        // members A on level 0, being closed, and B requested on level 1, exiting A sees B as
        // effective and the set stays active.
        const EMState* effective = i == level              ? state
                                   : entry.changeRequested ? entry.pending
                                                           : entry.current;
        if (effective != nullptr && set->contains(effective))
            return true;
    }
    return false;
}

bool EMStateLevels::hasCurrentMember(const EMStateSet* set) const {
    for (const Level& entry : levels_)
        if (entry.current != nullptr && set->contains(entry.current))
            return true;
    return false;
}

void EMStateLevels::enterSet(EMStateSet* set) {
    // Set before the call, so isActive() already answers true inside enter(); exitSet() likewise
    // clears it before exit().
    set->active_ = true;
    set->enter();
}

void EMStateLevels::exitSet(EMStateSet* set) {
    set->active_ = false;
    set->exit();
}
