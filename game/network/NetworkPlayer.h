// The person at the other machine of a network game. It does nothing by itself: the network
// session hands it what the peer's keyboard player sent, and it posts the same events that
// player posted there, so both machines' game states run the same course. Once it has acted
// on a message it holds the peer's later ones until the game asks for the next (the peer's
// time-left and quit messages pass even then). Stage thread only; owns its question, list
// and the bank of the peer's pack (kept only when that pack can speak here), not the session.
#pragma once

#include "game/content/players/Player.h"
#include "game/network/NetworkPeerPlayer.h"

#include <cstdint>
#include <memory>

class NetworkSession;
class QuestionBank;

class NetworkPlayer : public Player, public NetworkPeerPlayer {
  public:
    static constexpr int32_t NAME_SIZE = 256;

    // name: cut to 255 bytes. pictureId: the one picture that stands for every category.
    NetworkPlayer(NetworkSession* session, int32_t playerIndex, const char* name, uint8_t singleTry,
                  uint32_t packId, int32_t pictureId);
    ~NetworkPlayer() override;

    void requestQuestion() override { awaitPeer(); }
    void requestBonusQuestion() override {}
    void requestQuestionList() override { awaitPeer(); }
    MMPictureReference getCategoryPicture(int32_t) override { return picture_; }
    void chooseCategory(Player*) override { awaitPeer(); }
    void categoryChosen(int32_t) override { awaitPeer(); }
    void questionPresented() override { awaitPeer(); }
    void recordAnswer(bool) override {}
    void markQuestionAsked(int32_t) override {}
    bool recordScore(int32_t, int32_t) override { return false; }
    bool isHuman() const override { return false; }
    const char* getName() const override { return name_; }
    // The peer's time left, posted as EVENT_TIMER_TICK.
    void timerTick(uint32_t milliseconds) override { Player::timerTick(milliseconds); }
    // Posts EVENT_TIME_UP, then holds the peer.
    void timeUp() override;
    void stopWaitingForPeers() override;
    bool hasAward(int32_t, int32_t) const override { return false; }
    void grantAward(int32_t, int32_t) override {}
    int16_t getDestinationsReached() const override { return 0; }

    bool receiveQuestion(NetworkPayloadReader& reader) override;
    bool receiveQuestionList(NetworkPayloadReader& reader, uint16_t count) override;
    bool peerAnswered(bool right, uint16_t answer) override;
    void peerChoseCategory(uint16_t entry) override;
    // Posts EVENT_PLAY_AGAIN with this player's index (the agreement is the peer's), then holds
    // every peer.
    void peerPlaysAgain() override;
    void peerRequestedNewQuestion() override;

    // The peer's questions keep their sound ids.
    bool canSpeak() const { return bank_ != nullptr; }

  private:
    // Lets this peer's messages through and makes it the peer the game reads.
    void awaitPeer();
    void hold();
    // A serialized question from the reader; null when it does not read.
    std::unique_ptr<Question> readQuestion(NetworkPayloadReader& reader) const;

    NetworkSession* session_;
    char name_[NAME_SIZE] = {};
    std::unique_ptr<QuestionBank> bank_;
    MMPictureReference picture_;
};
