// The Traditional mode's own steps of the game: the question states that count the round's
// right first tries, and the bonus round (its introduction, questions, consolation and the
// host's comment). Stage thread only.
#pragma once

#include "game/content/characters/DemandedPerformances.h"
#include "game/flow/modes/traditional/TraditionalStateTable.h"
#include "game/flow/play/AfterAnswerStates.h"
#include "game/flow/play/QuestionStates.h"

#include <cstdint>

class TraditionalSet;

class TraditionalAnswerNormalQuestionFirstTryState : public AnswerQuestionFirstTryState {
  public:
    using AnswerQuestionFirstTryState::AnswerQuestionFirstTryState;

  protected:
    void onAnsweredRight(int32_t answer) override;
};

class TraditionalBonusRoundIntroState : public SeriesCharacterPerformanceState {
  public:
    static constexpr int32_t PERFORMANCE = Performance::BONUS_INTRO;

    using SeriesCharacterPerformanceState::SeriesCharacterPerformanceState;
    void enter() override;

  protected:
    void choosePerformance() override { performanceId_ = PERFORMANCE; }
};

class TraditionalGenerateBonusQuestionAndPauseState : public GenerateQuestionAndPauseState {
  public:
    using GenerateQuestionAndPauseState::GenerateQuestionAndPauseState;

  protected:
    void requestQuestion() override;
};

// A bonus question's first try scores the bonus points; after a wrong one the bonus
// consolation.
class TraditionalAnswerBonusQuestionFirstTryState : public AnswerQuestionFirstTryState {
  public:
    using AnswerQuestionFirstTryState::AnswerQuestionFirstTryState;

  protected:
    void addRightPoints() override;
    void addWrongPoints() override;
    PauseAfterSelectionState* stateAfterWrong() override;
};

class TraditionalAnswerBonusQuestionSubsequentTryState : public AnswerQuestionSubsequentTryState {
  public:
    using AnswerQuestionSubsequentTryState::AnswerQuestionSubsequentTryState;

  protected:
    PauseAfterSelectionState* stateAfterWrong() override;
};

// After a wrong bonus answer: the reveal for a one-try player, another bonus try otherwise;
// a wrong answer clicked meanwhile always gives another try.
class TraditionalBonusConsolationState : public ConsolationState {
  public:
    static constexpr int32_t PERFORMANCE = Performance::BONUS_CONSOLATION;

    using ConsolationState::ConsolationState;
    void handleEvent(const EMEvent& event) override;

  protected:
    void choosePerformance() override { performanceId_ = PERFORMANCE; }
    void chooseNextState() override;
};

// The host comments on the bonus round by its right answers; warp speed follows a perfect
// one, the high score or the map any other.
class TraditionalTessalyBonusRoundCommentState : public SimpleCharacterPerformanceState {
  public:
    static constexpr int32_t PERFECT = Performance::BONUS_PERFECT;
    static constexpr int32_t SOME_RIGHT = Performance::BONUS_SOME_RIGHT;
    static constexpr int32_t NONE_RIGHT = Performance::BONUS_NONE_RIGHT;

    explicit TraditionalTessalyBonusRoundCommentState(BaseGameScene* scene)
        : SimpleCharacterPerformanceState(scene, HOST_PERFORMER) {}
    void enter() override;

  protected:
    void choosePerformance() override;
    void chooseNextState() override;
};

// The scene's Set as the Traditional one.
TraditionalSet* traditionalSet(const BaseGameState& state);
// Where a round ends that brings no warp speed: on the map while the game has rounds left,
// else on the high score.
TraditionalState stateAfterRound(const TraditionalSet& set);
