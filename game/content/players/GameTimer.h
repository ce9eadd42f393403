// A player's answer timer: from its start until the deadline it tells the player the time
// left at once and then each time the time left passes a whole second, and then that the time
// is up. The deadline is on the application clock while the wake-ups follow stage time, so
// after a pause the next tick tells the real time left. Stage thread only; owns nothing.
#pragma once

#include "framework/mm/stage/MMLightweightThread.h"

#include <cstdint>

class Player;

class GameTimer : public MMLightweightThread {
  public:
    GameTimer(MMStage* stage, Player& player);
    // Stops the timer when it runs.
    ~GameTimer() override;

    // (Re)starts the timer towards the deadline (application clock, ms).
    void startUntil(uint32_t deadline);
    bool isRunning() const { return getState() != IDLE; }
    bool runBody() override;

  private:
    Player& player_;
    uint32_t deadline_ = 0;
};
