/*
 * Counts down to a deadline: runBody() reports the time left and sleeps until the next whole
 * second, or, once the deadline is reached, reports 0 and then the time up, and ends.
 */
#include "game/content/players/GameTimer.h"

#include "framework/mm/stage/MMStage.h"
#include "game/content/players/Player.h"

#include <algorithm>

GameTimer::GameTimer(MMStage* stage, Player& player)
    : MMLightweightThread("GameTimer", stage), player_(player) {}

GameTimer::~GameTimer() {
    if (isRunning())
        stop();
}

void GameTimer::startUntil(uint32_t deadline) {
    if (isRunning())
        stop();
    deadline_ = deadline;
    start();
}

bool GameTimer::runBody() {
    if (getState() == FINISHING)
        return false;
    // Signed: a deadline passed shows as time left below 0.
    const int64_t left = int64_t{deadline_} - int64_t{getOwner()->now()};
    player_.timerTick(static_cast<uint32_t>(std::max<int64_t>(left, 0)));
    // With 59400 ms left the wait is 400 ms, so the next tick shows about 59000.
    if (left > 0) {
        // 0 runs again in the next stage cycle.
        waitFor(static_cast<int32_t>(left % 1000));
        return true;
    }
    player_.timeUp();
    return false;
}
