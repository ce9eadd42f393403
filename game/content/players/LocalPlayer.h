// The base of the players that run on this machine, keyboard and computer: it keeps the
// answer time-out and runs the answer timer. Stage thread only; owns its GameTimer.
#pragma once

#include "game/content/players/GameTimer.h"
#include "game/content/players/Player.h"

#include <cstdint>
#include <memory>

class MMStage;

class LocalPlayer : public Player {
  public:
    static constexpr int32_t DEFAULT_ANSWER_TIMEOUT = 60000;

    ~LocalPlayer() override;

    // Deadline = now + time-out; a running timer starts again.
    void startAnswerTimer() override;
    void stopAnswerTimer() override;
    void setAnswerTimeout(int32_t milliseconds) override { answerTimeout_ = milliseconds; }
    int32_t getAnswerTimeout() const { return answerTimeout_; }
    const GameTimer& getGameTimer() const { return *timer_; }

  protected:
    LocalPlayer(MMStage* taskOwner, int32_t playerIndex, uint8_t singleTry);

    MMStage* getTaskOwner() const { return taskOwner_; }

  private:
    MMStage* taskOwner_;
    std::unique_ptr<GameTimer> timer_;
    int32_t answerTimeout_ = DEFAULT_ANSWER_TIMEOUT;
};
