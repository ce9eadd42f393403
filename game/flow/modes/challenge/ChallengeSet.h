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
