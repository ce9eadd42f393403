// The story around a Challenge game: a character of the cast announces its crisis, the host
// introduces the game (at length the first time the user plays the mode, briefly later: rows of
// the table), and after the high score the host thanks the players and the crisis is resolved
// in two animations, the second over the scenery's still picture; the user's next game brings
// the next crisis. Stage thread only.
#pragma once

#include "game/content/characters/DemandedPerformances.h"
#include "game/events/EMEventType.h"
#include "game/flow/modes/challenge/ChallengeSet.h"
#include "game/flow/modes/challenge/ChallengeStateTable.h"
#include "game/flow/modes/challenge/ChallengeStates.h"

#include <memory>

class MMVisualMolecule;

class ChallengeCrisisAnnounceState : public ChallengePerformanceState {
  public:
    static constexpr int32_t ANNOUNCEMENT = Performance::CRISIS_ANNOUNCEMENT;
    static constexpr int32_t CRISIS_IDLE = Performance::CRISIS_IDLE;

    // The crisis character announces, stopped itself.
    explicit ChallengeCrisisAnnounceState(BaseGameScene* scene)
        : ChallengePerformanceState(scene, CRISIS_ITSELF) {}
    // Against the computer the crisis moves on while an opponent's character is in it.
    void enter() override;
    // A click marks the long introduction as played and lowers the screen.
    void handleEvent(const EMEvent& event) override;

  protected:
    void choosePerformance() override { performanceId_ = ANNOUNCEMENT; }
    // The long introduction once per user; it counts as played from here on.
    void chooseNextState() override;
    // The crisis character idles in its crisis from here on.
    void perform() override;
};

class FirstCrisisResolutionAnimationState : public ChallengePerformanceState {
  public:
    static constexpr int32_t RESOLUTION = Performance::CRISIS_RESOLUTION;

    explicit FirstCrisisResolutionAnimationState(BaseGameScene* scene)
        : ChallengePerformanceState(scene, CRISIS) {}

  protected:
    void choosePerformance() override { performanceId_ = RESOLUTION; }
    // The crisis character idles as the others, then plays the resolution.
    void perform() override;
};

// The cast's base animations and the scenery's ambient animation make way for the still
// picture while the crisis character plays its own animation; they all come back at exit.
class SecondCrisisResolutionAnimationState : public ChallengePerformanceState {
  public:
    static constexpr int32_t RESOLUTION = Performance::CRISIS_RESOLVED_ANIMATION;

    explicit SecondCrisisResolutionAnimationState(BaseGameScene* scene)
        : ChallengePerformanceState(scene, CRISIS) {}
    ~SecondCrisisResolutionAnimationState() override;
    void enter() override;
    // The crisis moves on and the cast stands and idles again.
    void exit() override;

    MMVisualMolecule* getStillPicture() const { return stillPicture_.get(); }

  protected:
    void choosePerformance() override { performanceId_ = RESOLUTION; }

  private:
    void dropStillPicture();

    std::unique_ptr<MMVisualMolecule> stillPicture_;
};
