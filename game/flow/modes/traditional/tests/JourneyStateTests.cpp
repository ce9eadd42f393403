// The journey states on their own: the map as a dialog over the game, a dialog that ends
// warp speed, the arrival at a destination and the music around the map; the in-game dialogs
// over a question.
#include "framework/mm/sound/MMGenericSoundChannel.h"
#include "game/content/characters/PauseNotifyAnimation.h"
#include "game/events/EMStateLevels.h"
#include "game/flow/modes/traditional/JourneyStates.h"
#include "game/flow/modes/traditional/tests/TraditionalFixture.h"
#include "game/flow/play/DialogGameStates.h"

namespace traditionaltest {
namespace {

class JourneyTest : public TraditionalTest {
  protected:
    // A game at the map step, waiting for its first answer.
    void startAt(int16_t step) {
        startRun()->mapPosition[0] = {0, step};
        ASSERT_TRUE(runUntilState(Id::INTRO));
        post(EVENT_CLICK);
        ASSERT_TRUE(runUntilState(Id::ANSWER_FIRST));
    }
    // Makes the state current on level 0, as a state of the game would.
    void openState(Id id) {
        context().getLevels().requestState(context().getState(id), 0);
        harness->cycles(1, STEP);
    }
};

// The map button's event pushes the map over the question; the map moves to the user's
// position, and a click closes it, the question still waiting below.
TEST_F(JourneyTest, TheMapDialogShowsThePositionAndClosesOnAClick) {
    startAt(3);
    post(EVENT_MAP);
    ASSERT_TRUE(runUntil([&] { return stateId(1) == Id::MAP_DIALOG; }));
    EXPECT_EQ(stateId(), Id::ANSWER_FIRST);
    const Environment* environment = Environment::getCurrent();
    ASSERT_NE(environment, nullptr);
    ASSERT_TRUE(runUntil([&] { return environment->getDisplayedMapPosition() == 3; }, 400));
    post(EVENT_CLICK);
    ASSERT_TRUE(runUntil([&] { return !hasState(1); }));
    harness->cycles(5, STEP);
    EXPECT_EQ(stateId(), Id::ANSWER_FIRST);
}

// A dialog closed over warp speed posts EVENT_PERFORMANCE_CUT, which ends it at once.
TEST_F(JourneyTest, ADialogClosedOverWarpSpeedEndsIt) {
    startAt(1);
    openState(Id::WARP_SPEED);
    ASSERT_EQ(stateId(), Id::WARP_SPEED);
    post(EVENT_MAP);
    ASSERT_TRUE(runUntil([&] { return stateId(1) == Id::MAP_DIALOG; }));
    post(EVENT_CLICK);
    ASSERT_TRUE(runUntilState(Id::WARP_RECOVERY, 20));
}

// Escape, the encyclopedia and the award-cabinet events each push their dialog over the
// question, drawn from the layout the mode script names; No, Cancel and OK close them and
// the question waits on.
TEST_F(JourneyTest, TheInGameDialogsOpenOverTheQuestionAndClose) {
    startAt(0);
    const struct {
        int32_t opening;
        Id dialog;
        int32_t closing;
    } dialogs[] = {{EVENT_KEY_CANCEL, Id::CONFIRM_QUIT_DIALOG, EVENT_NO},
                   {EVENT_ENCYCLOPEDIA, Id::ENCYCLOPEDIA_DIALOG, EVENT_CANCEL},
                   {EVENT_AWARD_CABINET, Id::AWARD_CABINET_DIALOG, EVENT_OK}};
    for (const auto& d : dialogs) {
        post(d.opening);
        ASSERT_TRUE(runUntil([&] { return stateId(1) == d.dialog; })) << d.dialog;
        auto* state = static_cast<DialogGameState*>(context().getState(d.dialog));
        ASSERT_NE(state->getDialogLayout(), nullptr) << d.dialog;
        post(d.closing);
        ASSERT_TRUE(runUntil([&] { return !hasState(1); })) << d.dialog;
        harness->cycles(5, STEP);
        EXPECT_EQ(stateId(), Id::ANSWER_FIRST) << d.dialog;
    }
}

// The map's progress stops the music and its end plays the user's track again.
TEST_F(JourneyTest, TheMapProgressStopsTheMusicUntilItEnds) {
    startAt(1);
    const MMGenericSoundChannel* music = set().getMusicList()->getChannel();
    ASSERT_TRUE(music->isPlaying());
    openState(Id::MAP_PROGRESS);
    ASSERT_EQ(stateId(), Id::MAP_PROGRESS);
    EXPECT_FALSE(music->isPlaying());
    post(EVENT_CLICK);
    ASSERT_TRUE(runUntilState(Id::NEXT_ROUND, 20));
    EXPECT_TRUE(music->isPlaying());
}

// The arrival ends 3000 ms after the destination animation rests, whatever is clicked; the
// journey then goes on from the next destination's first view with its map.
TEST_F(JourneyTest, TheArrivalEndsThreeSecondsAfterItsAnimationRests) {
    startAt(0);
    openState(Id::DESTINATION);
    ASSERT_EQ(stateId(), Id::DESTINATION);
    const Environment* environment = Environment::getCurrent();
    ASSERT_NE(environment, nullptr);
    ASSERT_NE(environment->getDestinationAnimation(), nullptr);
    post(EVENT_CLICK);
    ASSERT_TRUE(runUntil([&] { return !environment->getDestinationAnimation()->isWatching(); }));
    const uint32_t rested = harness->now();
    ASSERT_TRUE(runUntilState(Id::GAME_OVER));
    EXPECT_GE(harness->now() - rested,
              uint32_t{TraditionalDestinationAnimationState::ARRIVAL_TIME});
    EXPECT_LE(harness->now() - rested,
              uint32_t{TraditionalDestinationAnimationState::ARRIVAL_TIME} + 3 * STEP);
    ASSERT_NE(Environment::getCurrent(), nullptr);
    EXPECT_EQ(Environment::getCurrent()->getViewIndex(), 0);
    EXPECT_NE(Environment::getCurrent()->getMapProgressAnimation(), nullptr);
}

} // namespace
} // namespace traditionaltest
