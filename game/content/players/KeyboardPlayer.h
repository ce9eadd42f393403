// The person at this keyboard, playing for a signed-in user: questions come from the user's
// question bank (open for the player's life), answers and picks from the person's clicks, and
// results go into the user's record. In a network game each action is also sent to the other
// machine. Stage thread only; owns nothing of the user or the session.
#pragma once

#include "game/content/players/LocalPlayer.h"
#include "game/content/players/NetworkMirror.h"

#include <cstdint>

class User;

class KeyboardPlayer : public LocalPlayer {
  public:
    static constexpr int32_t NAME_SIZE = 256;
    static constexpr int32_t LIST_SIZE = 5;

    // Who the player is: the name shown (cut to 255 characters), the session to mirror to
    // (none outside network play) and the player's place in the game.
    struct Identity {
        char name[NAME_SIZE];
        NetworkMirror* session;
        int32_t playerIndex;
    };

    // Opens the user's question bank.
    KeyboardPlayer(MMStage* taskOwner, User* user, Identity identity, uint8_t singleTry);
    // Closes the user's question bank.
    ~KeyboardPlayer() override;

    void requestQuestion() override;
    void requestBonusQuestion() override { requestQuestion(); }
    void requestQuestionList() override;
    MMPictureReference getCategoryPicture(int32_t category) override;
    void chooseCategory(Player*) override {}
    void categoryChosen(int32_t entry) override;
    void questionPresented() override {}
    void answeredRight(int32_t answer) override;
    void answeredWrong(int32_t answer) override;
    void requestNewQuestion() override;
    void recordAnswer(bool right) override;
    void markQuestionAsked(int32_t questionNumber) override;
    bool recordScore(int32_t score, int32_t gameMode) override;
    bool isHuman() const override { return true; }
    const char* getName() const override { return name_; }
    void timerTick(uint32_t milliseconds) override;
    void timeUp() override;
    void sendQuit() override;
    void playAgain() override;
    bool hasAward(int32_t award, int32_t level) const override;
    void grantAward(int32_t award, int32_t level) override;
    int16_t getDestinationsReached() const override;

    User* getUser() const { return user_; }
    NetworkMirror* getSession() const { return session_; }

  private:
    char name_[NAME_SIZE] = {};
    User* user_;
    NetworkMirror* session_;
};
