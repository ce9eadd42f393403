// The Competition's turn: five questions offered to the current player, the host asking the
// picker to pick, the pick, and the host calling the player to answer the picked question. A line
// picked or an answer clicked while the host still speaks is held back and reaches the next state.
// Stage thread only.
#pragma once

#include "game/content/characters/DemandedPerformances.h"
#include "game/flow/play/CharacterPerformanceStates.h"
#include "game/flow/play/QuestionStates.h"

#include <cstdint>
#include <optional>

class CompetitionSet;

CompetitionSet* competitionSet(const BaseGameState& state);
// How the host names the player: by seat at one machine, else as the state says.
AnnouncementKind competitionAnnouncementKind(const BaseGameState& state, const Player* player);

// The current player's five questions are listed; then the host asks for the pick.
class CompetitionGenerateQuestionSetAndPauseState : public GamePlayState {
  public:
    using GamePlayState::GamePlayState;
    void enter() override;
    void handleEvent(const EMEvent& event) override;

  private:
    void showList();
    void openWhenReady();

    bool pauseOver_ = true;
    bool listReady_ = false;
};

// The host's call, performed by the host; the event held back is posted on leaving.
class CompetitionBaseItsYourTurnState : public SimpleCharacterPerformanceState {
  public:
    explicit CompetitionBaseItsYourTurnState(BaseGameScene* scene)
        : SimpleCharacterPerformanceState(scene, HOST_PERFORMER) {}
    void enter() override;
    void exit() override;

  protected:
    // Keeps the event for the next state and opens it.
    void holdAndOpen(const EMEvent& event);

  private:
    std::optional<EMEvent> pending_;
};

// The host asks the picker to pick; a human picker's lines are clickable meanwhile.
class CompetitionItsYourPickState : public CompetitionBaseItsYourTurnState {
  public:
    using CompetitionBaseItsYourTurnState::CompetitionBaseItsYourTurnState;
    void enter() override;
    // A line the list has (31) goes on to the pick; another line is ignored.
    void handleEvent(const EMEvent& event) override;

  protected:
    void choosePerformance() override;
};

// The picker picks: a human by clicking, a computer after its delay, a network picker
// through its peer. A line the list lacks is ignored and the pick waits on.
class CompetitionPickQuestionState : public GamePlayState {
  public:
    using GamePlayState::GamePlayState;
    void enter() override;
    void handleEvent(const EMEvent& event) override;
    void exit() override;
};

// Registered, never opened: passes on to the picked question at once.
class CompetitionGoodPickState : public GamePlayState {
  public:
    using GamePlayState::GamePlayState;
    void enter() override;
};

// The picked question becomes the current player's, then the host calls the player.
class CompetitionGenerateQuestionAndPauseState : public GenerateQuestionAndPauseState {
  public:
    using GenerateQuestionAndPauseState::GenerateQuestionAndPauseState;

  protected:
    void requestQuestion() override;
};

// The host calls the current player; an answer clicked meanwhile reaches the answer state.
class CompetitionItsYourTurnState : public CompetitionBaseItsYourTurnState {
  public:
    using CompetitionBaseItsYourTurnState::CompetitionBaseItsYourTurnState;
    void enter() override;
    void handleEvent(const EMEvent& event) override;

  protected:
    void choosePerformance() override;
};
