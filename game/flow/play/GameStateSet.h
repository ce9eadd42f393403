// The base of the game's state sets: a group of game states that share one screen, with a
// timer of its own and its scene's Set. Stage thread only; owns its timer.
#pragma once

#include "game/events/EMStateSet.h"

#include <cstdint>
#include <memory>

class BaseGameScene;
class Set;
class Timer;

class GameStateSet : public EMStateSet {
  public:
    using EMStateSet::EMStateSet;
    ~GameStateSet() override;

    // The scene of the first member (the set needs one).
    BaseGameScene* getGameScene() const;
    Set* getSet() const;

  protected:
    // A new timer (the old one stopped and deleted) on the scene's stage.
    void createTimer();
    // Posts EVENT_STATE_TIMER after ms of stage time.
    void startTimer(int32_t ms);

  private:
    std::unique_ptr<Timer> timer_;
};
