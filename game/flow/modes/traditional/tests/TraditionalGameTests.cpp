// A Traditional journey played by a keyboard player on the headless stage: the
// introduction, perfect and imperfect rounds, bonus rounds with warp speed, the map after
// every round, a game left mid-round and resumed, the arrival and game over.
#include "game/content/characters/PauseNotifyAnimation.h"
#include "game/flow/modes/traditional/JourneyStates.h"
#include "game/flow/modes/traditional/TraditionalStates.h"
#include "game/flow/modes/traditional/tests/TraditionalFixture.h"

namespace traditionaltest {
namespace {

int32_t performanceOf(EMContext& context, Id id) {
    return static_cast<SimpleCharacterPerformanceState*>(context.getState(id))->getPerformanceId();
}

TEST_F(TraditionalTest, AJourneyLeftMidRoundResumesAndReachesTheDestination) {
    // The first run: a new user, the long introduction, skipped by a click.
    startRun();
    ASSERT_TRUE(runUntilState(Id::INTRO));
    EXPECT_EQ(performanceOf(context(), Id::INTRO), Performance::TRADITIONAL_LONG_INTRO);
    post(EVENT_CLICK);
    ASSERT_TRUE(runUntilState(Id::ANSWER_FIRST));
    EXPECT_TRUE(entered(Id::LOWER_SCREEN));

    // A perfect round, a perfect bonus round, warp speed and its recovery, the map.
    ASSERT_TRUE(playQuestions(3));
    ASSERT_TRUE(runUntilState(Id::BONUS_INTRO));
    EXPECT_TRUE(set().isInBonusRound());
    post(EVENT_CLICK);
    ASSERT_TRUE(playQuestions(3));
    ASSERT_TRUE(runUntilState(Id::BONUS_COMMENT));
    EXPECT_EQ(performanceOf(context(), Id::BONUS_COMMENT),
              TraditionalTessalyBonusRoundCommentState::PERFECT);
    post(EVENT_CLICK);
    ASSERT_TRUE(runUntilState(Id::WARP_SPEED));
    post(EVENT_PERFORMANCE_DONE, WarpSpeedState::PERFORMANCE);
    harness->cycles(2, STEP);
    const uint32_t warped = harness->now();
    harness->cycles(20, STEP);
    keepFrame("warp");
    ASSERT_TRUE(runUntilState(Id::WARP_RECOVERY));
    EXPECT_GE(harness->now() - warped, uint32_t{WarpSpeedState::WARP_TIME} - 2 * STEP);
    for (int i = 0; i < 5; ++i)
        post(EVENT_PERFORMANCE_DONE, WarpRecoveryState::PERFORMANCE);
    post(EVENT_PERFORMANCE_DONE, TraditionalMapProgressState::NEW_DESTINATION);
    harness->cycles(3, STEP);
    EXPECT_EQ(stateId(), Id::WARP_RECOVERY);
    post(EVENT_PERFORMANCE_DONE, WarpRecoveryState::PERFORMANCE);
    ASSERT_TRUE(runUntilState(Id::MAP_PROGRESS));
    EXPECT_EQ(user().mapPosition[0].step, 1);
    harness->cycles(40, STEP);
    keepFrame("map");
    EXPECT_EQ(performanceOf(context(), Id::MAP_PROGRESS), TraditionalMapProgressState::FIRST_STEP);
    EXPECT_EQ(score(), 3 * 10 + 3 * 20);
    post(EVENT_CLICK);
    ASSERT_TRUE(runUntilState(Id::NEXT_ROUND));
    EXPECT_EQ(Environment::getCurrent()->getViewIndex(), 1);
    post(EVENT_CLICK);

    // A round with a wrong first try: no bonus round, the map straight after it.
    ASSERT_TRUE(answer(false));
    ASSERT_TRUE(playQuestions(3));
    ASSERT_TRUE(runUntilState(Id::MAP_PROGRESS));
    EXPECT_FALSE(entered(Id::HIGH_SCORE));
    EXPECT_EQ(user().mapPosition[0].step, 2);
    EXPECT_EQ(performanceOf(context(), Id::MAP_PROGRESS), TraditionalMapProgressState::LATER_STEP);

    // The map moves on by itself after its show time; one question of the next round, then
    // the game is left.
    ASSERT_TRUE(runUntilState(Id::NEXT_ROUND, TraditionalMapProgressState::SHOW_TIME / STEP + 5));
    post(EVENT_CLICK);
    ASSERT_TRUE(answerRightAndGoOn());
    ASSERT_TRUE(runUntilState(Id::ANSWER_FIRST));
    EXPECT_EQ(score(), 90 + 20 + 10);
    finishRun();
    std::unique_ptr<User> left = saved();
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->mapPosition[0].step, 2);
    EXPECT_EQ(left->savedValue, 1);
    EXPECT_EQ(left->savedScore, 120);

    // The second run resumes at that count and score.
    startRun();
    ASSERT_TRUE(runUntilState(Id::INTRO));
    EXPECT_EQ(set().getQuestionsAsked(), 1);
    EXPECT_EQ(set().getFirstTryRightAnswers(), 1);
    EXPECT_EQ(set().getRoundsPlayed(), 2);
    EXPECT_EQ(score(), 120);
    post(EVENT_CLICK);
    // The resumed round completes perfect; its bonus round does not (a wrong first try,
    // then right), and the map follows the host's comment.
    ASSERT_TRUE(playQuestions(2));
    ASSERT_TRUE(runUntilState(Id::BONUS_INTRO));
    post(EVENT_CLICK);
    ASSERT_TRUE(answer(false));
    ASSERT_TRUE(playQuestions(3));
    ASSERT_TRUE(runUntilState(Id::BONUS_COMMENT));
    EXPECT_EQ(performanceOf(context(), Id::BONUS_COMMENT),
              TraditionalTessalyBonusRoundCommentState::SOME_RIGHT);
    post(EVENT_CLICK);
    ASSERT_TRUE(runUntilState(Id::MAP_PROGRESS));
    EXPECT_FALSE(entered(Id::WARP_SPEED));
    EXPECT_EQ(user().mapPosition[0].step, 3);
    post(EVENT_CLICK);
    // Round four, imperfect.
    ASSERT_TRUE(runUntilState(Id::NEXT_ROUND));
    post(EVENT_CLICK);
    ASSERT_TRUE(answer(false));
    ASSERT_TRUE(playQuestions(3));
    ASSERT_TRUE(runUntilState(Id::MAP_PROGRESS));
    EXPECT_EQ(user().mapPosition[0].step, 4);
    post(EVENT_CLICK);
    ASSERT_TRUE(runUntilState(Id::NEXT_ROUND));
    post(EVENT_CLICK);
    // The last round perfect, its bonus round imperfect: the high score all the same, then
    // the map reaches the destination, the arrival and game over.
    ASSERT_TRUE(playQuestions(3));
    ASSERT_TRUE(runUntilState(Id::BONUS_INTRO));
    post(EVENT_CLICK);
    ASSERT_TRUE(answer(false));
    ASSERT_TRUE(playQuestions(3));
    ASSERT_TRUE(runUntilState(Id::BONUS_COMMENT));
    post(EVENT_CLICK);
    ASSERT_TRUE(runUntilState(Id::MAP_PROGRESS));
    EXPECT_TRUE(entered(Id::HIGH_SCORE));
    EXPECT_EQ(user().bestScore[0], score());
    EXPECT_EQ(user().mapPosition[0].step, 0);
    EXPECT_EQ(user().destinationsReached, 1);
    EXPECT_EQ(performanceOf(context(), Id::MAP_PROGRESS),
              TraditionalMapProgressState::NEW_DESTINATION);
    post(EVENT_CLICK);
    ASSERT_TRUE(runUntilState(Id::DESTINATION));
    ASSERT_TRUE(runUntil([&] {
        const Environment* environment = Environment::getCurrent();
        return environment->getDestinationAnimation() != nullptr &&
               !environment->getDestinationAnimation()->isWatching();
    }));
    harness->cycles(2, STEP);
    keepFrame("arrival");
    ASSERT_TRUE(runUntilState(Id::GAME_OVER));
    finishRun();
    left = saved();
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->mapPosition[0].destination, 1); // on to the demo's second destination
    EXPECT_EQ(left->mapPosition[0].step, 0);
    EXPECT_EQ(left->destinationsReached, 1);
    EXPECT_EQ(left->savedValue, 0);
}

} // namespace
} // namespace traditionaltest
