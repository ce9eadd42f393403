/*
 * Turns the time-out into a deadline: with now() at 5000 and the default 60000 the timer runs
 * until 65000, reporting back through timerTick() and timeUp().
 */
#include "game/content/players/LocalPlayer.h"

#include "framework/mm/stage/MMStage.h"

LocalPlayer::LocalPlayer(MMStage* taskOwner, int32_t playerIndex, uint8_t singleTry)
    : Player(playerIndex, singleTry), taskOwner_(taskOwner),
      timer_(std::make_unique<GameTimer>(taskOwner, *this)) {}

LocalPlayer::~LocalPlayer() {
    timer_.reset();
}

void LocalPlayer::startAnswerTimer() {
    timer_->startUntil(taskOwner_->now() + static_cast<uint32_t>(answerTimeout_));
}

void LocalPlayer::stopAnswerTimer() {
    if (timer_->isRunning())
        timer_->stop();
}
