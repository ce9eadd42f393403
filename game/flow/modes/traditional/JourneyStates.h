// The Traditional states that move the user through the scenery: the map a step on after
// every round, the next round in the view of the new step, the arrival at a destination,
// warp speed after a perfect bonus round and the recovery from it, and the map shown as a
// dialog on request. Stage thread only; each owns the molecules it shows.
#pragma once

#include "game/content/characters/DemandedPerformances.h"
#include "game/flow/play/CharacterPerformanceStates.h"

#include <cstdint>
#include <memory>

class EventAnimation;
class MMMolecule;

class TraditionalMapProgressState : public SimpleCharacterPerformanceState {
  public:
    static constexpr int32_t SHOW_TIME = 12000;
    static constexpr int32_t NEW_DESTINATION = Performance::MAP_NEW_DESTINATION;
    static constexpr int32_t FIRST_STEP = Performance::MAP_FIRST_STEP;
    static constexpr int32_t LATER_STEP = Performance::MAP_LATER_STEP;

    explicit TraditionalMapProgressState(BaseGameScene* scene)
        : SimpleCharacterPerformanceState(scene, COMMENTATOR_PERFORMER) {}
    // The user's map position advances and the map shows the way to it.
    void enter() override;
    // A click or the show time moves on; the commentator speaks once the map has stopped.
    void handleEvent(const EMEvent& event) override;
    void exit() override;

  protected:
    void choosePerformance() override;
    void chooseNextState() override;
    void perform() override {}
};

class TraditionalTransitionToNextRoundState : public SimpleCharacterPerformanceState {
  public:
    static constexpr int32_t PERFORMANCE = Performance::NEXT_ROUND;

    explicit TraditionalTransitionToNextRoundState(BaseGameScene* scene)
        : SimpleCharacterPerformanceState(scene, COMMENTATOR_PERFORMER) {}
    // The view of the user's new step.
    void enter() override;
    void exit() override;

  protected:
    void choosePerformance() override { performanceId_ = PERFORMANCE; }
};

// The destination's animation over its backdrop, the arrival picture when it stops, then
// game over 3000 ms later; a click does not shorten it. Leaving enters the new destination.
class TraditionalDestinationAnimationState : public AnimationState {
  public:
    static constexpr int32_t ARRIVAL_TIME = 3000;
    static constexpr int16_t ARRIVAL_LAYER = 1100;
    static constexpr int16_t BACKDROP_LAYER = 1000;

    explicit TraditionalDestinationAnimationState(BaseGameScene* scene);
    ~TraditionalDestinationAnimationState() override;
    void enter() override;
    void handleEvent(const EMEvent& event) override;
    void exit() override;

  private:
    void dropPictures();

    std::unique_ptr<MMMolecule> backdrop_;
    std::unique_ptr<MMMolecule> arrival_;
};

// The characters' warp performances, then the warp itself with every character's warp
// performance for 6500 ms; a click or a dialog's cut ends it.
class WarpSpeedState : public SeriesCharacterPerformanceState {
  public:
    static constexpr int32_t PERFORMANCE = Performance::WARP_AHEAD;
    static constexpr int32_t WARP_PERFORMANCE = Performance::WARP_RIDE;
    static constexpr int32_t WARP_TIME = 6500;

    explicit WarpSpeedState(BaseGameScene* scene);
    ~WarpSpeedState() override;
    void enter() override;
    void handleEvent(const EMEvent& event) override;
    void exit() override;

  protected:
    void choosePerformance() override { performanceId_ = PERFORMANCE; }

  private:
    void startWarp();
    void dropAnimation();

    std::unique_ptr<EventAnimation> warp_;
};

// Every character recovers; the sixth end of the recovery moves on.
class WarpRecoveryState : public SimpleCharacterPerformanceState {
  public:
    static constexpr int32_t PERFORMANCE = Performance::WARP_RECOVERY;
    static constexpr int16_t COMPLETIONS = 6;

    using SimpleCharacterPerformanceState::SimpleCharacterPerformanceState;
    void enter() override;
    void handleEvent(const EMEvent& event) override;

  protected:
    void choosePerformance() override { performanceId_ = PERFORMANCE; }
    void chooseNextState() override;
    void perform() override;

  private:
    int16_t completions_ = 0;
};

// The map at the user's present position, over the game until a click; closing it posts
// EVENT_PERFORMANCE_CUT and EVENT_DIALOG_CLOSED as every in-game dialog does.
class TraditionalMapDialogState : public BaseGameState {
  public:
    explicit TraditionalMapDialogState(BaseGameScene* scene);
    ~TraditionalMapDialogState() override;
    void enter() override;
    void handleEvent(const EMEvent& event) override;
    void exit() override;

  private:
    void dropCatcher();

    bool ambientWasRunning_ = false;
    std::unique_ptr<MMMolecule> catcher_;
};

// The nine characters the warp states address.
constexpr int32_t WARP_CHARACTERS = CastIndex::COUNT;
