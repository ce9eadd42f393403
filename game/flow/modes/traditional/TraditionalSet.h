// The rules of the Traditional journey: rounds of questions for the first signed-in user,
// one map step per completed round, a bonus round after a round answered entirely right at
// the first try, and the user's place on the map, the progress inside the round and the
// running score kept in the user's record, so a game left half-way resumes where it stood.
// Stage thread only; owns the projection screen (through the Set).
#pragma once

#include "game/flow/modes/traditional/TraditionalStateTable.h"
#include "game/flow/play/Set.h"

#include <cstdint>

class TraditionalSet : public Set {
  public:
    // One keyboard player per signed-in user; the first user's map step, score and round
    // progress resume the journey (a position outside the environment list restarts it at
    // the first destination, a progress outside the round restarts the round).
    explicit TraditionalSet(BaseGameScene* scene);
    // Saves the score and the round progress; a completed round that has not moved the
    // map yet moves it now.
    ~TraditionalSet() override;

    void reset() override;
    void showTime(const EMEvent&) override {}
    EMState* nextTurn() override;
    // The state that follows the answered question, with the counters moved on.
    TraditionalState nextTurnId();

    void countRightFirstTry() { ++firstTryRightAnswers_; }
    void startBonusRound();
    void countBonusRight() { ++bonusRightAnswers_; }
    void endBonusRound() { inBonusRound_ = false; }
    // The user's map position one step on; the step that reaches a destination counts it.
    void advanceMap();

    int32_t getQuestionsAsked() const { return questionsAsked_; }
    int32_t getFirstTryRightAnswers() const { return firstTryRightAnswers_; }
    int32_t getRoundsPlayed() const { return roundsPlayed_; }
    int32_t getQuestionsPerRound() const { return questionsPerRound_; }
    int32_t getRoundsPerGame() const { return roundsPerGame_; }
    bool hasRoundsLeft() const { return roundsPlayed_ < roundsPerGame_; }
    int32_t getBonusQuestionCount() const { return bonusQuestionCount_; }
    bool isInBonusRound() const { return inBonusRound_; }
    int16_t getBonusRightAnswers() const { return bonusRightAnswers_; }
    // A round is complete and the map has not moved for it yet.
    bool isMapStepDue() const { return mapStepDue_; }

  private:
    int32_t questionsAsked_ = 0;
    int32_t firstTryRightAnswers_ = 0;
    int32_t roundsPlayed_ = 0;
    int32_t questionsPerRound_ = 0;
    int32_t roundsPerGame_ = 0;
    int32_t bonusQuestionCount_ = 0;
    bool inBonusRound_ = false;
    int16_t bonusRightAnswers_ = 0;
    bool mapStepDue_ = false;
};
