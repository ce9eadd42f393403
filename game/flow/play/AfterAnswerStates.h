// The second half of the question cycle: after a wrong answer a consolation (a character
// may comfort the player), then another try or the reveal of the right answer; after a right
// answer, or the reveal, the explanation, after which the Set decides who plays next. An
// in-game dialog that closes over one of them (EVENT_PERFORMANCE_CUT) ends its performance. Stage
// thread only.
#pragma once

#include "game/content/characters/DemandedPerformances.h"
#include "game/flow/play/CharacterPerformanceStates.h"

#include <memory>
#include <optional>

class QuestionDisplayMolecule;

class PlayCharacterPerformanceState : public SimpleCharacterPerformanceState {
  public:
    using SimpleCharacterPerformanceState::SimpleCharacterPerformanceState;
    // Time up (EVENT_TIME_UP) leaves for the mode's time-up state.
    void handleEvent(const EMEvent& event) override;
    // Posts the event held back for the next state.
    void exit() override;

  protected:
    // Readings still under way end without their event, then the performance starts.
    void commonEntry();
    // Forgets any held event and starts the performance.
    void startPerformance();
    QuestionDisplayMolecule* getDisplay() const;

    std::optional<EMEvent> pending_;
};

// A character announces the right answer (82), which is then revealed: read aloud with speech
// on, otherwise marked for 4000 ms. Entered only for a player who wants the right answer shown.
class RevealState : public PlayCharacterPerformanceState {
  public:
    static constexpr int32_t REVEAL_PERFORMANCE = Performance::REVEAL;
    static constexpr int32_t SHOW_TIME = 4000;

    using PlayCharacterPerformanceState::PlayCharacterPerformanceState;
    void enter() override;
    void handleEvent(const EMEvent& event) override;

  protected:
    void choosePerformance() override { performanceId_ = REVEAL_PERFORMANCE; }
    void perform() override;
};

// The explanation is shown (read aloud with speech on, otherwise for 5000 ms); then the
// state the Set's next turn returns opens.
class ExplanationState : public PlayCharacterPerformanceState {
  public:
    static constexpr int32_t SHOW_TIME = 5000;

    using PlayCharacterPerformanceState::PlayCharacterPerformanceState;
    void enter() override;
    void handleEvent(const EMEvent& event) override;
    // The question display is hidden.
    void exit() override;

  protected:
    void choosePerformance() override {}
    void perform() override {}
};

// After a wrong answer: the answers stay clickable for a human, a character may comfort the
// player (one time in five), then the reveal (a player who wants the right answer shown) or
// another try. A click on an answer meanwhile ends the consolation and reaches the next state.
class ConsolationState : public PlayCharacterPerformanceState {
  public:
    static constexpr int32_t CHANCE = 20;

    using PlayCharacterPerformanceState::PlayCharacterPerformanceState;
    void enter() override;
    void handleEvent(const EMEvent& event) override;
    void exit() override;

  protected:
    void chooseNextState() override;
    bool shouldPerform() override;
};

class ConsolationFirstTryState : public ConsolationState {
  public:
    static constexpr int32_t PERFORMANCE = Performance::CONSOLATION;
    using ConsolationState::ConsolationState;

  protected:
    void choosePerformance() override { performanceId_ = PERFORMANCE; }
};

// Moves on at its first event: its own end is posted while it chooses.
class ConsolationSubsequentTryState : public ConsolationState {
  public:
    static constexpr int32_t PERFORMANCE = Performance::CONSOLATION_AGAIN;
    using ConsolationState::ConsolationState;

  protected:
    void choosePerformance() override;
};
