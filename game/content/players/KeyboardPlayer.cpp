/*
 * Joins a signed-in user to the game: questions are drawn from the user's bank, results go into
 * the user's record, and the player's actions are posted as events on this machine. With a
 * session, the question, the list, the picks, the answers and the timer are mirrored to it right
 * after the local step. Without one, the same calls simply stay local.
 */
#include "game/content/players/KeyboardPlayer.h"

#include "framework/uu/UUStrings.h"
#include "game/content/questions/User.h"
#include "game/events/EMEventType.h"

KeyboardPlayer::KeyboardPlayer(MMStage* taskOwner, User* user, Identity identity, uint8_t singleTry)
    : LocalPlayer(taskOwner, identity.playerIndex, singleTry), user_(user),
      session_(identity.session) {
    // The identity came by value, so ending the name here leaves the caller's copy alone. A name
    // that fills all 256 bytes loses its last one.
    identity.name[NAME_SIZE - 1] = 0;
    UUCopyString(identity.name, name_, NAME_SIZE);
    user_->openQuestionBank();
}

KeyboardPlayer::~KeyboardPlayer() {
    user_->closeQuestionBank();
}

void KeyboardPlayer::requestQuestion() {
    setQuestion(user_->takeQuestion());
    // When the bank gives no question nothing is sent, yet the event is still posted, so its
    // handler must expect getQuestion() to be null.
    if (session_ && getQuestion())
        session_->sendQuestion(*getQuestion());
    post(EVENT_QUESTION_READY);
}

void KeyboardPlayer::requestQuestionList() {
    setQuestionList(user_->takeQuestions(LIST_SIZE));
    if (session_ && getQuestionList())
        session_->sendQuestionList(*getQuestionList());
    post(EVENT_QUESTION_LIST_READY);
}

MMPictureReference KeyboardPlayer::getCategoryPicture(int32_t category) {
    return user_->getCategoryPicture(category);
}

void KeyboardPlayer::categoryChosen(int32_t entry) {
    post(EVENT_CATEGORY_CHOSEN, entry);
    if (session_)
        session_->sendCategory(static_cast<uint16_t>(entry));
}

void KeyboardPlayer::answeredRight(int32_t answer) {
    post(EVENT_ANSWERED_RIGHT, answer);
    if (session_)
        session_->sendAnsweredRight(static_cast<uint16_t>(answer));
}

void KeyboardPlayer::answeredWrong(int32_t answer) {
    post(EVENT_ANSWERED_WRONG, answer);
    if (session_)
        session_->sendAnsweredWrong(static_cast<uint16_t>(answer));
}

void KeyboardPlayer::requestNewQuestion() {
    post(EVENT_NEW_QUESTION);
    if (session_)
        session_->sendNewQuestion();
}

void KeyboardPlayer::recordAnswer(bool right) {
    UserPackInfo* info = user_->getCurrentPackInfo();
    if (info && getQuestion())
        info->recordAnswer(getQuestion()->questionNumber, getQuestion()->category, right);
}

void KeyboardPlayer::markQuestionAsked(int32_t questionNumber) {
    if (UserPackInfo* info = user_->getCurrentPackInfo())
        info->markAsked(questionNumber);
}

bool KeyboardPlayer::recordScore(int32_t score, int32_t gameMode) {
    // The mode is checked before it indexes bestScore. Equalling the record is not a new best:
    // with 500 kept, 500 is refused and 501 is stored.
    if (gameMode < 0 || gameMode >= User::kModes || score <= user_->bestScore[gameMode])
        return false;
    user_->bestScore[gameMode] = static_cast<int16_t>(score);
    return true;
}

// The base class posts the local event; the other machine then gets the same value.
void KeyboardPlayer::timerTick(uint32_t milliseconds) {
    Player::timerTick(milliseconds);
    if (session_)
        session_->sendTimeLeft(milliseconds);
}

void KeyboardPlayer::timeUp() {
    Player::timeUp();
    if (session_)
        session_->sendTimeUp();
}

void KeyboardPlayer::sendQuit() {
    if (session_)
        session_->sendQuit();
}

void KeyboardPlayer::playAgain() {
    if (session_)
        session_->sendPlayAgain();
}

bool KeyboardPlayer::hasAward(int32_t award, int32_t level) const {
    return user_->hasAward(award, level);
}

void KeyboardPlayer::grantAward(int32_t award, int32_t level) {
    user_->grantAward(award, level);
}

int16_t KeyboardPlayer::getDestinationsReached() const {
    return user_->destinationsReached;
}
