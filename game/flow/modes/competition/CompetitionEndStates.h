// The end of a Competition game: the commentator sums up, the host names the winner (or a
// character announces the tie), and a van drives up. When a human at this machine has won,
// a vending machine is unloaded and hands each human winner a prize of the current scenery;
// otherwise the van drives off again. The vending state set holds the van and vending
// scenery while states 20 to 23 are current. Stage thread only.
#pragma once

#include "framework/uu/UUPoint.h"
#include "game/content/characters/AnimationPauseNotify.h"
#include "game/content/characters/CommandCallbackClass.h"
#include "game/content/characters/DemandedPerformances.h"
#include "game/flow/play/CharacterPerformanceStates.h"
#include "game/flow/play/CoreGameStates.h"
#include "game/flow/play/GameStateSet.h"

#include <cstdint>
#include <memory>

class MMArcadeSoundChannel;
class MMMolecule;
class MMStage;
class PauseNotifyAnimation;
class ScreenLayout;
class Timer;

// Whether the set's winners include a human at this machine: at one machine always.
bool hasHumanWinner(const Set& set);
// Whether the winners scored anything: a game that ends 0:0 has winners without points.
bool winnersScored(const Set& set);

// The host names the one winner, whose podium and badge light up over the sign "Winner".
class CompetitionSinglePlayerGetsTheRewardState : public SimpleCharacterPerformanceState {
  public:
    explicit CompetitionSinglePlayerGetsTheRewardState(BaseGameScene* scene)
        : SimpleCharacterPerformanceState(scene, HOST_PERFORMER) {}
    void enter() override;

  protected:
    void choosePerformance() override;
};

// A character that has the tie's series announces it; no podium is lit, the badge and the
// sign are away until a winner is served.
class CompetitionTiedPlayersGetTheRewardState : public SeriesCharacterPerformanceState {
  public:
    static constexpr int32_t PERFORMANCE = Performance::TIE;

    using SeriesCharacterPerformanceState::SeriesCharacterPerformanceState;
    void enter() override;

  protected:
    void choosePerformance() override { performanceId_ = PERFORMANCE; }
};

// The van, the vending machine and the prize, read from the vending record: field 0 the
// layout, 1 the animation, 2 the layer base, 3 the prize's bottom centre, 5 the prize time,
// 7 the van sound, 8 the van wait, 9 the layout in place of 0 when the winners scored
// nothing, 10 the layout while the van stands with no prize for this machine (9 and 10
// optional). The animation's commands 22 and 29 post the markers
// {EVENT_VENDING_MARKER, 22 or 29, 0, 0}; its pause while the set is its target drops the prize for
// the next human winner. Owns the animation, the pictures, the layout and its timer.
class CompetitionVendingStateSet : public GameStateSet,
                                   public AnimationPauseNotify,
                                   public CommandCallbackClass {
  public:
    enum Label : int32_t { VAN_ARRIVES = 1, VAN_LEAVES = 72, PRIZE_DROPS = 73, UNLOADING = 74 };
    enum Marker : int16_t { MACHINE_MARKER = 22, PRIZE_MARKER = 29 };
    static constexpr int32_t HOST_MARKER_LINE = Performance::VENDING_MARKER_LINE;
    static constexpr int32_t LAYER_SHIFT = 300;
    static constexpr int32_t PRIZE_LAYER = 5;

    CompetitionVendingStateSet(EMStateLevels* levels, BaseGameScene* scene, int32_t vendingScript);
    ~CompetitionVendingStateSet() override;

    void enter() override;
    void exit() override;
    void animationPaused(PauseNotifyAnimation* animation) override;
    void onAnimEvent(int16_t index) override;

    PauseNotifyAnimation* getAnimation() const { return animation_.get(); }
    // Plays from the label, the animation shown and its watcher told.
    void play(int32_t label);
    MMMolecule* getVanPicture() const { return van_.get(); }
    MMMolecule* getVendingMachinePicture() const { return machine_.get(); }
    MMMolecule* getPrizePicture() const { return prize_.get(); }
    void dropPrizePicture();
    // A new vending layout replaces any (the one for winners without points where they
    // scored nothing); dropped, its molecules go with it.
    void buildLayout();
    // The layout that says this machine gets no prize replaces any.
    void buildNoPrizeLayout();
    void dropLayout();
    ScreenLayout* getLayout() const { return layout_.get(); }
    int16_t getWinnerSlot() const { return winnerSlot_; }
    void nextWinner() { ++winnerSlot_; }
    // The player the machine serves next: the first human winner from the slot on, -1 when
    // none is left.
    int32_t servedWinner() const;
    int32_t getVanSound() const { return vanSound_; }
    int32_t getVanWait() const { return vanWait_; }
    int32_t getPrizeTime() const { return prizeTime_; }
    // A timer two passes behind the animation, so the animation always runs first.
    static std::unique_ptr<Timer> timerBehind(MMStage* stage,
                                              const PauseNotifyAnimation* animation);

  private:
    void grantPrize();
    // The first slot from the one given on whose winner is human; the winner count when none.
    int16_t humanSlotFrom(int16_t slot) const;
    void buildLayout(int32_t script);

    BaseGameScene* scene_;
    int32_t layoutScript_ = -1;
    int32_t noPointsLayoutScript_ = -1;
    int32_t noPrizeLayoutScript_ = -1;
    int32_t layerBase_ = 0;
    UUPoint prizePoint_{0, 0};
    int32_t prizeTime_ = 0;
    int32_t vanSound_ = -1;
    int32_t vanWait_ = 0;
    int16_t winnerSlot_ = 0;
    std::unique_ptr<PauseNotifyAnimation> animation_;
    std::unique_ptr<ScreenLayout> layout_;
    std::unique_ptr<MMMolecule> van_;
    std::unique_ptr<MMMolecule> machine_;
    std::unique_ptr<MMMolecule> prize_;
    std::unique_ptr<Timer> timer_;
};

// The base of states 20 to 23: their vending set.
class CompetitionVendingBaseState : public CoreGameState {
  public:
    CompetitionVendingBaseState(BaseGameScene* scene, CompetitionVendingStateSet* vending)
        : CoreGameState(scene), vending_(vending) {}

    CompetitionVendingStateSet* getVendingSet() const { return vending_; }

  protected:
    void hostPlays(int32_t performance, const EMEvent* done);

    CompetitionVendingStateSet* vending_;
};

// The van drives up; with a human winner the vending follows after the van wait, else the
// host says there is nothing for this machine, the screen says so and the van drives off.
class CompetitionVanDriveUpState : public CompetitionVendingBaseState, public AnimationPauseNotify {
  public:
    static constexpr int32_t NO_HUMAN_WINNER = Performance::NO_HUMAN_WINNER;

    using CompetitionVendingBaseState::CompetitionVendingBaseState;
    void enter() override;
    void handleEvent(const EMEvent& event) override;
    void exit() override;
    void animationPaused(PauseNotifyAnimation* animation) override;
};

// The van sounds its horn and leaves; then the game is over.
class CompetitionVanDriveOffState : public CompetitionVendingBaseState,
                                    public AnimationPauseNotify {
  public:
    static constexpr int32_t HORN_TIME = 3500;

    using CompetitionVendingBaseState::CompetitionVendingBaseState;
    ~CompetitionVanDriveOffState() override;
    void enter() override;
    void handleEvent(const EMEvent& event) override;
    void exit() override;
    void animationPaused(PauseNotifyAnimation* animation) override;

  private:
    void dropSound();

    MMArcadeSoundChannel* sound_ = nullptr;
};

// The machine is unloaded for the winner served, whose podium and badge light up over the
// sign "Winner" as the host calls them; a click, 42 or Return drops the prize.
class CompetitionVendingState1 : public CompetitionVendingBaseState {
  public:
    static constexpr int32_t SERVE_ANY = Performance::YOUR_PRIZE;
    static constexpr int32_t SERVE_SEAT = Performance::PRIZE_CALL;

    using CompetitionVendingBaseState::CompetitionVendingBaseState;
    void enter() override;
    void handleEvent(const EMEvent& event) override;
    void exit() override;
};

// The prize drops and shows for the prize time; then the next winner at one machine, or
// the end of the game. Clicks are ignored.
class CompetitionVendingState2 : public CompetitionVendingBaseState {
  public:
    using CompetitionVendingBaseState::CompetitionVendingBaseState;
    void enter() override;
    void handleEvent(const EMEvent& event) override;
    void exit() override;
};

// The high score, after which the single winner gets the prize, or the tied winners when
// several share the best score.
class CompetitionHighScoreState : public HighScoreState {
  public:
    using HighScoreState::HighScoreState;

  protected:
    void chooseNextState() override;
};
