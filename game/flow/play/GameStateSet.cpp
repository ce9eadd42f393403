/*
 * Reaches the shared scene through getScene() and runs one timer for the group; createTimer must
 * come before startTimer, which otherwise does nothing.
 */
#include "game/flow/play/GameStateSet.h"

#include "game/events/EMEventType.h"
#include "game/events/Timer.h"
#include "game/flow/play/BaseGameScene.h"

#include <new>

GameStateSet::~GameStateSet() = default;

BaseGameScene* GameStateSet::getGameScene() const {
    return static_cast<BaseGameScene*>(getScene());
}

Set* GameStateSet::getSet() const {
    return getGameScene()->getSet();
}

void GameStateSet::createTimer() {
    // The old timer goes before the new one is constructed.
    timer_.reset();
    timer_.reset(new (std::nothrow) Timer(getGameScene()->getStage()));
}

void GameStateSet::startTimer(int32_t ms) {
    const EMEvent done{EVENT_STATE_TIMER, 0, 0, 0};
    if (timer_)
        timer_->start(ms, &done, nullptr);
}
