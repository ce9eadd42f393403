/*
 * Holds what the kinds of player share: the current question, the offered list and the posting of
 * events. The actions a player need not react to are empty here.
 */
#include "game/content/players/Player.h"

#include "game/events/EMEventQueue.h"
#include "game/events/EMEventType.h"

Player::Player(int32_t playerIndex, uint8_t singleTry)
    : playerIndex_(playerIndex), singleTry_(singleTry) {}

Player::~Player() = default;

void Player::categoryChosen(int32_t) {}

void Player::answeredRight(int32_t) {}

void Player::answeredWrong(int32_t) {}

void Player::requestNewQuestion() {}

void Player::timerTick(uint32_t milliseconds) {
    post(EVENT_TIMER_TICK, static_cast<int32_t>(milliseconds));
}

void Player::timeUp() {
    post(EVENT_TIME_UP);
}

bool Player::chooseQuestionFromList(int32_t index) {
    if (!list_ || index < 0 || index >= list_->count() || list_->at(index) == nullptr)
        return false;
    // The entry must be taken out before the list is reset, because the reset frees the questions
    // still in it.
    setQuestion(list_->take(index));
    list_.reset();
    post(EVENT_QUESTION_READY);
    return true;
}

void Player::setQuestion(std::unique_ptr<Question> question) {
    question_ = std::move(question);
    // Counts each replacement, also one by null.
    ++questionSerial_;
}

void Player::setQuestionList(std::unique_ptr<QuestionList> list) {
    list_ = std::move(list);
}

void Player::post(int32_t type, int32_t a) {
    EMEventQueue::postToCurrent(EMEvent{type, a, 0, 0});
}
