// The first half of every turn's question cycle: the current player is asked for a question,
// which is shown when it is ready; the player answers (a human by clicking, the other kinds
// by posting EVENT_ANSWERED_RIGHT or EVENT_ANSWERED_WRONG themselves); the first try scores on the
// player's podium; a short pause after the selection leads to the explanation (right) or a
// consolation (wrong). Stage thread only.
#pragma once

#include "game/flow/play/CoreGameState.h"

#include <cstdint>

class PauseAfterSelectionState;
class QuestionDisplayMolecule;

class GamePlayState : public CoreGameState {
  public:
    using CoreGameState::CoreGameState;

  protected:
    // The state the Set names as its pause after selection, or null.
    PauseAfterSelectionState* getPauseState() const;
    QuestionDisplayMolecule* getDisplay() const;
    Player* getCurrentPlayer() const;
    bool isHumanTurn() const;
};

// Waits for the current player's question (EVENT_QUESTION_READY) and, in the modes'
// variants, for a pause (EVENT_STATE_TIMER); leaving shows the question.
class GenerateQuestionAndPauseState : public GamePlayState {
  public:
    using GamePlayState::GamePlayState;
    void enter() override;
    void handleEvent(const EMEvent& event) override;
    void exit() override;

  protected:
    virtual void requestQuestion();
    // The row's next state; where it names none, the state of the first try at the answer.
    virtual StateId nextState() const;

    bool pauseDone_ = true;
    bool questionReady_ = false;

  private:
    void openWhenReady();
};

class AnswerQuestionState : public GamePlayState {
  public:
    using GamePlayState::GamePlayState;
    // The answers become clickable on a human's turn, and the player is told the question
    // is on screen.
    void enter() override;
    void handleEvent(const EMEvent& event) override;
    void exit() override;

  protected:
    // The answer of a player that did not click it is marked (an answer the question does
    // not have only freezes the answers); the pause opens.
    virtual void onAnsweredRight(int32_t answer);
    virtual void onAnsweredWrong(int32_t answer);
    // The pause state, told where to go after it.
    virtual PauseAfterSelectionState* stateAfterRight();
    virtual PauseAfterSelectionState* stateAfterWrong() = 0;

  private:
    void markFor(int32_t answer);
};

// The first try scores: the podium gains the right- or wrong-first-try points and the
// answer counts in the player's statistics.
class AnswerQuestionFirstTryState : public AnswerQuestionState {
  public:
    using AnswerQuestionState::AnswerQuestionState;
    // With speech on the question is read aloud.
    void enter() override;

  protected:
    void onAnsweredRight(int32_t answer) override;
    void onAnsweredWrong(int32_t answer) override;
    PauseAfterSelectionState* stateAfterWrong() override;
    virtual void addRightPoints();
    virtual void addWrongPoints();
};

// A later try neither scores nor counts.
class AnswerQuestionSubsequentTryState : public AnswerQuestionState {
  public:
    using AnswerQuestionState::AnswerQuestionState;

  protected:
    PauseAfterSelectionState* stateAfterWrong() override;
};

// Opens its next state once 1250 ms have passed since the answers were frozen.
class PauseAfterSelectionState : public CoreGameState {
  public:
    static constexpr int32_t PAUSE = 1250;

    using CoreGameState::CoreGameState;
    void enter() override;
    void handleEvent(const EMEvent& event) override;
    void exit() override;
};
