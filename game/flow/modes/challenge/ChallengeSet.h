// The rules of the Challenge: every player in turn answers as many questions as they can
// in one timed turn against the stopwatch, a character of the cast is in a crisis that the
// game resolves at its end, and the time left shows in the time display. Stage thread only;
// owns the time display and (through the Set) the projection screen.
#pragma once

#include "game/content/characters/DemandedPerformances.h"
#include "game/flow/play/Set.h"

#include <cstdint>
#include <memory>

class TextBoxMolecule;

class ChallengeSet : public Set {
  public:
    // The ids of the Challenge's states (ChallengeStateTable.cpp).
    enum StateId : int32_t {
        START_UP = 0,
        CRISIS_ANNOUNCE = 1,
        LONG_INTRO = 2,
        LONG_CRISIS_CONFIRM = 3,
        LONG_INSTRUCTION = 4,
        SHORT_INTRO = 5,
        LOWER_SCREEN = 6,
        ITS_YOUR_TURN = 7,
        AI_PLAYER_READY = 8,
        RAISES_ARM = 9,
        YOUVE_GOT_60 = 10,
        GO = 11,
        GENERATE = 12,
        ANSWER_FIRST = 13,
        ANSWER_AGAIN = 14,
        PAUSE = 15,
        REVEAL = 16,
        EXPLANATION = 17,
        CONSOLE_FIRST = 18,
        CONSOLE_AGAIN = 19,
        TURN_TRANSITION = 20,
        STOPWATCH_DOWN = 21,
        HIGH_SCORE = 22,
        THANK_YOU = 23,
        FIRST_RESOLUTION = 24,
        SECOND_RESOLUTION = 25,
        GAME_OVER = 26,
        PLAY_AGAIN_DIALOG = 27,
        FALSE_CLICK_DIALOG = 28,
        LOST_NETWORK_PLAYER_DIALOG = 29,
        CONFIRM_END_MULTI_PLAYER_DIALOG = 30,
        CONFIRM_QUIT_DIALOG = 31,
        LAST_STATE = CONFIRM_QUIT_DIALOG
    };
    // The game screen's buttons the Challenge has no use for.
    enum HiddenButton : uint16_t { AWARD_CABINET_BUTTON = 41, MAP_BUTTON = 45 };
    static constexpr int32_t HOST = CastIndex::HOST;
    static constexpr int32_t TIME_TEXT_SIZE = 16;

    // The players by the first user's play arrangement (an arrangement outside 0 to 4, from
    // a damaged users file, is played and stored as 1), the podiums, the projection screen,
    // the hidden time display and the answer time; the award-cabinet and map buttons hide.
    explicit ChallengeSet(BaseGameScene* scene);
    ~ChallengeSet() override;

    // The time left (a, ms) in whole seconds, rounded to the nearest.
    void showTime(const EMEvent& event) override;
    // The player keeps answering until the time is up.
    EMState* nextTurn() override;

    // The first user's play arrangement for the Challenge, 0 to 4.
    static int32_t arrangement();
    // The character in crisis: the first user's crisis index 0 and 1 are characters 0 and
    // 1, 2 to 4 are 3 to 5 (the host is never in crisis).
    static int16_t crisisCharacter();

    TextBoxMolecule* getTimeDisplay() const { return timeDisplay_.get(); }
    // Shows the text in the time display and makes it visible (or hides it).
    void setTimeText(const char* text);
    void showTimeDisplay(bool shown);
    const char* getTimeText() const { return timeText_; }
    uint32_t getAnswerTimeLimit() const { return answerTimeLimit_; }

  private:
    std::unique_ptr<TextBoxMolecule> timeDisplay_;
    uint32_t answerTimeLimit_ = 0;
    char timeText_[TIME_TEXT_SIZE] = {};
};
