/*
 * Turns the peer's messages into this player's state and events. A request from the game goes
 * through awaitPeer, which lets one message through; the session's pump then calls a handler here,
 * which checks the payload, stores or posts the outcome and usually holds the peer again. The
 * player index doubles as the session's peer index.
 */
#include "game/network/NetworkPlayer.h"

#include "framework/uu/UUStrings.h"
#include "game/content/questions/GamePackManager.h"
#include "game/content/questions/GameWide.h"
#include "game/content/questions/QuestionBank.h"
#include "game/events/EMEventType.h"
#include "game/network/NetworkSession.h"

NetworkPlayer::NetworkPlayer(NetworkSession* session, int32_t playerIndex, const char* name,
                             uint8_t singleTry, uint32_t packId, int32_t pictureId)
    : Player(playerIndex, singleTry), session_(session), picture_(pictureId) {
    UUCopyString(name, name_, NAME_SIZE);
    const GamePackManager* packs = GameWide::packManager;
    // Without a bank canSpeak stays false, and readQuestion passes that on to each question it
    // reads. The pack is looked up only once hasPack has confirmed it.
    if (packs == nullptr || !packs->hasPack(packId) || !packs->findPack(packId)->hasSoundFile())
        return;
    bank_ = packs->createQuestionBank(packId);
}

NetworkPlayer::~NetworkPlayer() = default;

void NetworkPlayer::awaitPeer() {
    session_->setPeerWaiting(getPlayerIndex(), false);
    session_->awaitPeer(getPlayerIndex());
}

void NetworkPlayer::hold() {
    session_->setPeerWaiting(getPlayerIndex(), true);
}

void NetworkPlayer::timeUp() {
    Player::timeUp();
    hold();
}

void NetworkPlayer::stopWaitingForPeers() {
    session_->setAllPeersWaiting(false);
}

std::unique_ptr<Question> NetworkPlayer::readQuestion(NetworkPayloadReader& reader) const {
    auto question = std::make_unique<Question>();
    if (!question->read(reader, canSpeak()))
        return nullptr;
    return question;
}

bool NetworkPlayer::receiveQuestion(NetworkPayloadReader& reader) {
    std::unique_ptr<Question> question = readQuestion(reader);
    // Bytes left over after the question also make it bad, and the current question is replaced
    // only after both checks.
    if (!question || !reader.atEnd())
        return false;
    setQuestion(std::move(question));
    hold();
    post(EVENT_QUESTION_READY);
    return true;
}

bool NetworkPlayer::receiveQuestionList(NetworkPayloadReader& reader, uint16_t count) {
    // Built aside, so that a bad question halfway leaves the present list in place.
    auto list = std::make_unique<QuestionList>();
    for (uint16_t i = 0; i < count; ++i) {
        std::unique_ptr<Question> question = readQuestion(reader);
        if (!question)
            return false;
        list->insert(list->count(), 1, question);
    }
    if (!reader.atEnd())
        return false;
    setQuestionList(std::move(list));
    hold();
    post(EVENT_QUESTION_LIST_READY);
    return true;
}

bool NetworkPlayer::peerAnswered(bool right, uint16_t answer) {
    // With an answerCount of 4, answers 0 to 3 pass. A false result makes the session end as lost.
    if (getQuestion() == nullptr || answer >= getQuestion()->answerCount)
        return false;
    post(right ? EVENT_ANSWERED_RIGHT : EVENT_ANSWERED_WRONG, answer);
    hold();
    return true;
}

void NetworkPlayer::peerChoseCategory(uint16_t entry) {
    hold();
    post(EVENT_CATEGORY_CHOSEN, entry);
}

void NetworkPlayer::peerPlaysAgain() {
    post(EVENT_PLAY_AGAIN, getPlayerIndex());
    session_->setAllPeersWaiting(true);
}

// Leaves the peer unheld, so its next message can be handed over on the next pump.
void NetworkPlayer::peerRequestedNewQuestion() {
    post(EVENT_NEW_QUESTION);
}
