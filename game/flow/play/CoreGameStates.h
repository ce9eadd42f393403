// The states every game mode registers around its question cycle: the start of a game, a
// mode's introduction, the lowering of the projection screen before the turns, the host's
// comment on a new best score, and the end of a game, which waits for the players to play
// again. Stage thread only.
#pragma once

#include "game/content/characters/DemandedPerformances.h"
#include "game/flow/play/CharacterPerformanceStates.h"

#include <cstdint>

// Id 0 of every game context: the screen is set up for a new game, then its next state opens.
class StartUpState : public AnimationState {
  public:
    static constexpr int32_t IDLE_PERFORMANCE = Performance::IDLE;

    explicit StartUpState(BaseGameScene* scene);
    void enter() override;
};

// A mode's introduction: the long one the first time the user plays the mode, the short one
// afterwards (the user's flag of the mode is set as it starts); a click skips to the next
// state.
class ModeIntroState : public SeriesCharacterPerformanceState {
  public:
    ModeIntroState(BaseGameScene* scene, int32_t gameMode, int32_t longIntro, int32_t shortIntro);
    void enter() override;
    void handleEvent(const EMEvent& event) override;

  protected:
    void choosePerformance() override;

  private:
    int32_t gameMode_, longIntro_, shortIntro_;
};

// Lowers the projection screen and opens its row's next state when it is down; in a mode
// without a journey the switchable picture shows from then on.
class LowerScreenState : public AnimationState {
  public:
    explicit LowerScreenState(BaseGameScene* scene);
    void enter() override;
    void handleEvent(const EMEvent& event) override;
    // Where the mode has the New-question button it shows, disabled until a human's answer turn.
    void exit() override;
};

// The winners are found and the scores recorded; the host comments on a new best score only.
class HighScoreState : public SimpleCharacterPerformanceState {
  public:
    static constexpr int32_t NEW_BEST_PERFORMANCE = Performance::NEW_BEST_SCORE;

    // The host comments, stopped by its performance.
    explicit HighScoreState(BaseGameScene* scene)
        : SimpleCharacterPerformanceState(scene, {HOST_PERFORMER.character}) {}
    void enter() override;

  protected:
    void choosePerformance() override { performanceId_ = NEW_BEST_PERFORMANCE; }
    bool shouldPerform() override;
};

// The game is over: the play-again and menu buttons (or, in network play, the play-again
// dialog) and the host's farewell; the menu button leaves for the set-up (EVENT_LEAVE_GAME). The
// game restarts when the play-again button is clicked, or when every player agreed
// (EVENT_PLAY_AGAIN, a = the player that agreed: the play-again dialog's Yes speaks for the local
// player, a network player for its peer); a player who agrees twice counts once.
class GameOverState : public CoreGameState {
  public:
    static constexpr int32_t FAREWELL_PERFORMANCE = Performance::FAREWELL;

    using CoreGameState::CoreGameState;
    void enter() override;
    void handleEvent(const EMEvent& event) override;

  private:
    // The Set starts a new game at its state after start-up.
    void restartGame();
    // Tab moves the keyboard focus to the next button shown (Main menu, then Play again),
    // which shows its focus ring; Return clicks the one that has it.
    void focusNextButton();
    void focus(int32_t index);
    void clickFocusedButton();

    uint32_t agreed_ = 0;  // one bit per player that agreed to play again
    int32_t focused_ = -1; // the button with the keyboard focus, none at first
};
