// The states of the Challenge's timed turn: the host calls the player, a computer opponent
// says it is ready, the host raises an arm and announces the time, the start signal starts
// the stopwatch and the answer timer; when the time is up the stopwatch goes down and the
// turn passes on, or after the last player the high score follows. Stage thread only.
#pragma once

#include "game/content/characters/DemandedPerformances.h"
#include "game/flow/play/CharacterPerformanceStates.h"

#include "game/events/EMEventType.h"
#include "game/flow/play/QuestionStates.h"
#include "game/flow/play/Set.h"

#include <cstdint>

class ChallengeSet;
class Character;

// The Challenge's character-performance states: skippable, played by the host unless they
// name another performer.
class ChallengePerformanceState : public SimpleCharacterPerformanceState {
  public:
    explicit ChallengePerformanceState(BaseGameScene* scene, Performer performer = HOST)
        : SimpleCharacterPerformanceState(scene, performer) {}

    // The host (character 2) and the crisis character at hand; null without them.
    static Character* host();
    static Character* crisisCharacter();

    // The host and the crisis character, stopped by their performance; the crisis character
    // stopped itself.
    static const Performer HOST;
    static const Performer CRISIS;
    static const Performer CRISIS_ITSELF;

  protected:
    ChallengeSet* getChallengeSet() const;
};

class ChallengeItsYourTurnState : public ChallengePerformanceState {
  public:
    static constexpr int32_t HOST_OPPONENT = Performance::IDLE;
    static constexpr int32_t YOUR_TURN = Performance::YOUR_TURN;
    static constexpr int32_t PLAYER_AT_SEAT = Performance::CHALLENGE_SEAT_CALL;

    using ChallengePerformanceState::ChallengePerformanceState;
    void enter() override;

  protected:
    void choosePerformance() override;
    // Nobody is called when the Challenge splash set up one player (arrangement 0).
    bool shouldPerform() override;
};

class ChallengeAIPlayerReadyState : public ChallengePerformanceState {
  public:
    static constexpr int32_t READY = Performance::OPPONENT_READY;
    static constexpr int32_t READY_IN_CRISIS = Performance::OPPONENT_READY_IN_CRISIS;

    // The opponent's own character says it, stopped itself; a network player's line is over
    // at once.
    explicit ChallengeAIPlayerReadyState(BaseGameScene* scene);
    void enter() override;
    // A click after the host raised the arm or with the stopwatch goes straight to the start.
    void handleEvent(const EMEvent& event) override;

  protected:
    void choosePerformance() override;
    bool shouldPerform() override;
};

class ChallengeTessalyRaisesArmState : public ChallengePerformanceState {
  public:
    static constexpr int32_t RAISES_ARM = Performance::RAISES_ARM;

    using ChallengePerformanceState::ChallengePerformanceState;
    void enter() override;
    // A closed dialog starts the arm again; a cut performance is ignored.
    void handleEvent(const EMEvent& event) override;

  protected:
    void choosePerformance() override { performanceId_ = RAISES_ARM; }
    void perform() override;
};

class ChallengeYouveGot60State : public ChallengePerformanceState {
  public:
    static constexpr int32_t NETWORK_TIME = Performance::NETWORK_TIME;
    static constexpr int32_t YOUR_TIME = Performance::YOUR_TIME;

    using ChallengePerformanceState::ChallengePerformanceState;
    // The time display shows "60".
    void enter() override;

  protected:
    void choosePerformance() override;
};

class ChallengeGoState : public ChallengePerformanceState {
  public:
    static constexpr int32_t GO = Performance::GO;
    static constexpr int32_t STOPWATCH_RUNNING = Performance::STOPWATCH_RUNNING;
    static constexpr int32_t CRISIS_WAITING = Performance::CRISIS_WAITING;

    using ChallengePerformanceState::ChallengePerformanceState;
    void enter() override;
    // At the end of the signal, or when a dialog cut it, the stopwatch runs and the current
    // player's answer timer starts.
    void handleEvent(const EMEvent& event) override;

  protected:
    void choosePerformance() override { performanceId_ = GO; }
};

// A question state of the timed turn: when the time is up it leaves for the stopwatch-down
// state.
template <class Base> class ChallengeTimedQuestionState : public Base {
  public:
    using Base::Base;
    void handleEvent(const EMEvent& event) override {
        if (event.type == EVENT_TIME_UP)
            this->openQuery(this->getSet()->stateFor(GameStep::TIME_UP));
        else
            Base::handleEvent(event);
    }
};

using ChallengeGenerateQuestionAndPauseState =
    ChallengeTimedQuestionState<GenerateQuestionAndPauseState>;
using ChallengeAnswerQuestionFirstTryState =
    ChallengeTimedQuestionState<AnswerQuestionFirstTryState>;
using ChallengeAnswerQuestionSubsequentTryState =
    ChallengeTimedQuestionState<AnswerQuestionSubsequentTryState>;

class ChallengeTurnTransitionState : public ChallengePerformanceState {
  public:
    static constexpr int32_t TURN_PASSES = Performance::TURN_PASSES;

    using ChallengePerformanceState::ChallengePerformanceState;
    // The next player's turn.
    void enter() override;

  protected:
    void choosePerformance() override { performanceId_ = TURN_PASSES; }
};

class ChallengeStopwatchDownState : public ChallengePerformanceState {
  public:
    static constexpr int32_t STOPWATCH_DOWN = Performance::STOPWATCH_DOWN;
    static constexpr int32_t CRISIS_OVER = Performance::CRISIS_OVER;

    using ChallengePerformanceState::ChallengePerformanceState;
    // The question display and the time display go; the current player's turn ends.
    void enter() override;
    void handleEvent(const EMEvent& event) override;
    // The host idles again.
    void exit() override;

  protected:
    void choosePerformance() override { performanceId_ = STOPWATCH_DOWN; }
    void chooseNextState() override;
};
