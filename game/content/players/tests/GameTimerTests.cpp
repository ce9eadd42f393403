// The answer timer of a local player: its ticks, time-up, restart, stop, and a deadline that
// passes while the stage is paused.
#include "game/content/players/KeyboardPlayer.h"
#include "game/content/players/tests/PlayersFixture.h"

namespace {

class GameTimerTest : public PlayersTest {
  protected:
    // Order matters here: install signs Ann in and sets ann, which the player takes in its
    // constructor.
    void SetUp() override {
        PlayersTest::SetUp();
        install(smallPack());
        player = std::make_unique<KeyboardPlayer>(&stage, ann,
                                                  KeyboardPlayer::Identity{"Ann", nullptr, 0}, 0);
    }
    void TearDown() override {
        // The player was given the stage and the user, so it goes before the fixture takes those
        // down.
        player.reset();
        PlayersTest::TearDown();
    }
    std::vector<int32_t> ticks() const {
        std::vector<int32_t> left;
        for (const EMEvent& e : eventsOf(73))
            left.push_back(e.a);
        return left;
    }
    std::unique_ptr<KeyboardPlayer> player;
};

TEST_F(GameTimerTest, TicksAtOnceThenAsEachWholeSecondPassesThenTimeIsUpOnce) {
    EXPECT_EQ(player->getAnswerTimeout(), 60000);
    player->setAnswerTimeout(3000);
    player->startAnswerTimer();
    run(1, 0);
    // 400 steps of 10 ms make 4000 ms, enough to run past the 3000 ms deadline.
    run(400, 10);
    const std::vector<int32_t> left = ticks();
    ASSERT_FALSE(left.empty());
    EXPECT_EQ(left.front(), 3000);
    EXPECT_EQ(left.back(), 0);
    for (int32_t second : {2000, 1000})
        EXPECT_NE(std::find(left.begin(), left.end(), second), left.end()) << second;
    // Strictly falling values also rule out the same tick being posted twice.
    for (size_t i = 1; i < left.size(); ++i)
        EXPECT_LT(left[i], left[i - 1]);
    EXPECT_LE(left.size(), 8u); // about two a second: at the whole second and just after
    EXPECT_EQ(eventsOf(74).size(), 1u);
    EXPECT_EQ(recorder.events.back().type, 74);
    EXPECT_FALSE(player->getGameTimer().isRunning());
}

TEST_F(GameTimerTest, ADeadlineAlreadyPassedGivesOneTickOfZeroThenTimeUp) {
    player->setAnswerTimeout(0);
    player->startAnswerTimer();
    run(3);
    EXPECT_EQ(recorder.events, (std::vector<EMEvent>{{73, 0, 0, 0}, {74, 0, 0, 0}}));
}

TEST_F(GameTimerTest, StoppingEndsTheTimerSilentlyAndStartingAgainTakesANewDeadline) {
    player->setAnswerTimeout(2000);
    player->startAnswerTimer();
    run(50, 10);
    player->stopAnswerTimer();
    recorder.events.clear();
    // 500 ms had passed at the stop; these 3000 ms go well past the old 2000 ms deadline, so a
    // timer still running would show up.
    run(300, 10);
    EXPECT_TRUE(recorder.events.empty());

    player->startAnswerTimer();
    run(50, 10);
    player->startAnswerTimer(); // restarted: 2000 ms from now
    recorder.events.clear();
    run(1, 0);
    // Had the old deadline been kept, the first tick would tell about 1500 instead of 2000.
    EXPECT_EQ(ticks(), std::vector<int32_t>{2000});
    run(300, 10);
    EXPECT_EQ(eventsOf(74).size(), 1u);
}

TEST_F(GameTimerTest, AfterAPauseTheNextTickTellsTheRealTimeLeft) {
    player->setAnswerTimeout(5000);
    player->startAnswerTimer();
    run(10, 10);
    stage.pause();
    run(1, 0);
    recorder.events.clear();
    harness.advance(3500); // the application clock goes on
    run(5, 0);
    EXPECT_TRUE(recorder.events.empty());
    stage.resume();
    run(200, 10);
    const std::vector<int32_t> left = ticks();
    ASSERT_FALSE(left.empty());
    // 100 ms ran before the pause and 3500 ms during it, so at most 1400 are left; a timer that
    // stood still in the pause would tell about 4900.
    EXPECT_LE(left.front(), 5000 - 100 - 3500);
    EXPECT_EQ(eventsOf(74).size(), 1u);
}

TEST_F(GameTimerTest, DeletingThePlayerWhileItsTimerRunsPostsNothing) {
    player->startAnswerTimer();
    run(2);
    player.reset();
    recorder.events.clear();
    // No timeout was set, so the default of 60000 ms applies; 100 steps of 1000 ms go past it.
    run(100, 1000);
    EXPECT_TRUE(recorder.events.empty());
}

} // namespace
