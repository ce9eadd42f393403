// A computer opponent, played by one of the six computer characters with human-like timing:
// it draws its questions from the first signed-in user's pack, waits while the question is
// read aloud, thinks for up to four seconds and answers right with the chance the pack gives
// its character for the question's category; its character performs before each answer and
// pick. A player for whom no offered character was free has no character: it takes the
// edition's default player name, answers with chance 0 (so right after every wrong answer has
// been tried) and posts without performing. Stage thread only; owns its user (never in the
// user list), its timer and its reader.
#pragma once

#include "game/content/characters/DemandedPerformances.h"
#include "game/content/players/LocalPlayer.h"
#include "game/content/players/ReaderDoneNotify.h"
#include "game/content/players/ReaderThread.h"
#include "game/events/Timer.h"
#include "game/events/TimerCallback.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

class Character;
class PlayerSet;
class User;

class AIPlayer : public LocalPlayer, public TimerCallback, public ReaderDoneNotify {
  public:
    static constexpr int32_t CHARACTERS = CastIndex::COMPUTER_CHARACTERS;
    static constexpr int32_t NAME_SIZE = 33;
    static constexpr int32_t LIST_SIZE = 5;
    static constexpr int32_t LIST_DELAY = 2000;
    static constexpr int32_t CHOICE_DELAY = 1000;
    static constexpr int32_t MAX_THINKING = 4000;
    static constexpr int32_t TIMER_PRIORITY_RAISE = 2000;
    static constexpr int32_t READER_PRIORITY_RAISE = 2500;
    static constexpr int32_t ANSWER_PERFORMANCE = Performance::COMPUTER_ANSWERS;
    static constexpr int32_t CHOICE_PERFORMANCE = Performance::COMPUTER_CHOOSES;
    enum TimerCode : uint32_t { TAKE_LIST = 68, ANNOUNCE_CHOICE = 69, ANSWER = 71, NOTHING = 9999 };

    // Takes the first character the opponent choice offers that no computer player has.
    AIPlayer(MMStage* taskOwner, int32_t playerIndex, uint8_t singleTry, PlayerSet& set);
    ~AIPlayer() override;

    // Every character free again: before a game's players are made.
    static void releaseAllCharacters();

    void requestQuestion() override;
    void requestBonusQuestion() override { requestQuestionList(); }
    void requestQuestionList() override;
    MMPictureReference getCategoryPicture(int32_t category) override;
    void chooseCategory(Player* forPlayer) override;
    void questionPresented() override;
    void recordAnswer(bool) override {}
    void markQuestionAsked(int32_t) override {}
    // Nothing of this turn comes later: the timer, the reader and an answer or pick still
    // being performed are cancelled.
    void endTurn() override;
    bool recordScore(int32_t, int32_t) override { return false; }
    bool isHuman() const override { return false; }
    const char* getName() const override { return name_.data(); }
    bool hasAward(int32_t, int32_t) const override { return false; }
    void grantAward(int32_t, int32_t) override {}
    int16_t getDestinationsReached() const override { return 0; }

    void timerFired(uint32_t code) override;
    void readingDone() override;

    // The computer character 0 to 5 that plays it, or none.
    std::optional<int16_t> getCharacterIndex() const { return characterIndex_; }
    // That character in the current cast, or null.
    Character* getCharacter() const;
    User& getUser() const { return *user_; }
    const Timer& getTimer() const { return *timer_; }
    const ReaderThread* getReader() const { return reader_.get(); }

  private:
    void takeQuestionList();
    void announceCategory();
    void startThinking();
    void answerQuestion();
    // The first offered entry of the chooser's list with the fewest right answers.
    int32_t pickWeakestCategory() const;
    // Whose statistics the pick reads: the first signed-in user's for character 0.
    User* getStatsUser() const;
    // The character performs, then the event is posted (at once without a character).
    void performThenPost(int32_t performance, int32_t type, int32_t a);
    void startTimer(int32_t delay, TimerCode code);
    // The tried flags belong to the current question.
    void followCurrentQuestion();

    PlayerSet& set_;
    std::unique_ptr<Timer> timer_;
    std::unique_ptr<User> user_;
    Player* chooseFor_ = nullptr;
    std::optional<int16_t> characterIndex_;
    std::array<char, NAME_SIZE> name_{};
    std::array<uint8_t, 5> tried_{};
    uint32_t triedSerial_ = 0;
    std::unique_ptr<ReaderThread> reader_;
    int32_t performing_ = 0; // the performance whose end posts this player's event
};
