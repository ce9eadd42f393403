// The story around a Challenge game: a character of the cast announces its crisis, the host
// introduces the game (at length the first time the user plays the mode, briefly later), and
// after the high score the host thanks the players and the crisis is resolved in two
// animations, the second over the scenery's still picture; the user's next game brings the
// next crisis. Stage thread only.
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

    using ChallengePerformanceState::ChallengePerformanceState;
    // Against the computer the crisis moves on while an opponent's character is in it.
    void enter() override;
    // A click marks the long introduction as played and lowers the screen.
    void handleEvent(const EMEvent& event) override;

  protected:
    void choosePerformance() override { performanceId_ = ANNOUNCEMENT; }
    // The long introduction once per user; it counts as played from here on.
    void chooseNextState() override;
    void perform() override;
    void stopPerformance() override;
};

// The introductions: a click goes straight to the lowering of the screen.
template <class Base> class ChallengeIntroductionState : public Base {
  public:
    using Base::Base;
    void enter() override {
        this->catchStageClicks();
        Base::enter();
    }
    void handleEvent(const EMEvent& event) override {
        if (event.type != EVENT_CLICK) {
            Base::handleEvent(event);
            return;
        }
        this->stopPerformance();
        this->openQuery(ChallengeState::LOWER_SCREEN);
    }
};

// Series 88, played by any character that has the next number.
class ChallengeLongIntroState : public ChallengeIntroductionState<SeriesCharacterPerformanceState> {
  public:
    static constexpr int32_t LONG_INTRO = Performance::CHALLENGE_LONG_INTRO;

    using ChallengeIntroductionState::ChallengeIntroductionState;

  protected:
    void choosePerformance() override { performanceId_ = LONG_INTRO; }
};

class ChallengeLongCrisisConfirmState
    : public ChallengeIntroductionState<ChallengePerformanceState> {
  public:
    static constexpr int32_t CONFIRMATION = Performance::CRISIS_CONFIRMATION;

    using ChallengeIntroductionState::ChallengeIntroductionState;

  protected:
    void choosePerformance() override { performanceId_ = CONFIRMATION; }
    // The crisis character confirms.
    void perform() override;
    void stopPerformance() override;
};

// Series 112 for one player, 104 for several.
class ChallengeLongInstructionState
    : public ChallengeIntroductionState<SeriesCharacterPerformanceState> {
  public:
    static constexpr int32_t SEVERAL_PLAYERS = 104;
    static constexpr int32_t ONE_PLAYER = 112;

    using ChallengeIntroductionState::ChallengeIntroductionState;

  protected:
    void choosePerformance() override;
};

class ChallengeShortIntroState : public ChallengeIntroductionState<ChallengePerformanceState> {
  public:
    static constexpr int32_t SHORT_INTRO = Performance::CHALLENGE_SHORT_INTRO;

    using ChallengeIntroductionState::ChallengeIntroductionState;

  protected:
    void choosePerformance() override { performanceId_ = SHORT_INTRO; }
};

class ChallengeEndGameThankYouState : public ChallengePerformanceState {
  public:
    static constexpr int32_t THANKS_ALL = Performance::CHALLENGE_THANKS_ALL;
    static constexpr int32_t THANKS_ONE = Performance::CHALLENGE_THANKS_ONE;

    using ChallengePerformanceState::ChallengePerformanceState;
    void enter() override;

  protected:
    void choosePerformance() override;
};

class FirstCrisisResolutionAnimationState : public ChallengePerformanceState {
  public:
    static constexpr int32_t RESOLUTION = Performance::CRISIS_RESOLUTION;

    using ChallengePerformanceState::ChallengePerformanceState;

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

    using ChallengePerformanceState::ChallengePerformanceState;
    ~SecondCrisisResolutionAnimationState() override;
    void enter() override;
    // The crisis moves on and the cast stands and idles again.
    void exit() override;

    MMVisualMolecule* getStillPicture() const { return stillPicture_.get(); }

  protected:
    void choosePerformance() override { performanceId_ = RESOLUTION; }
    void perform() override;

  private:
    void dropStillPicture();

    std::unique_ptr<MMVisualMolecule> stillPicture_;
};
