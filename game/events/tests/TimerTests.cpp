/*
 * Runs both timers on a hand-driven stage, where each cycle advances the clock by a chosen number
 * of milliseconds. Timer measures its delay in stage time, which stands still during a pause, and
 * can post an event, call a callback or both. CarouselTimer measures application time and notices
 * its deadline only when polled. RecordingCallback logs the calls, while state A's reaction to
 * event 58 puts delivered events in the trace. Timers are declared after the fixture, so they end
 * before the stage they run on.
 */
#include "framework/mm/stage/MMTaskQueue.h"
#include "game/events/CarouselTimer.h"
#include "game/events/EMEventType.h"
#include "game/events/Timer.h"
#include "game/events/TimerCallback.h"
#include "game/events/tests/TraceHarness.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Records the stage time and argument of every call, then runs an optional action.
struct RecordingCallback : TimerCallback {
    MMStage& stage;
    std::vector<int32_t> times;
    std::vector<uint32_t> arguments;
    // Empty unless a test sets it; it runs after the call is logged, so it may delete the timer.
    std::function<void()> then;
    explicit RecordingCallback(MMStage& s) : stage(s) {}
    void timerFired(uint32_t argument) override {
        times.push_back(stage.getStageTime());
        arguments.push_back(argument);
        if (then)
            then();
    }
};

// Opens the scene and drops the opening entries, so a trace holds only events handled later.
struct TimerFixture : TraceFixture {
    RecordingCallback callback{stage};
    TimerFixture() {
        open();
        trace.clear();
        scene->reactions = {{"A@58", {}}};
        scene->live = true;
    }
};

const EMEvent STATE_TIMER{EVENT_STATE_TIMER, 0, 0, 0};

TEST(Timer, CountsStageTimeSoAPauseDoesNotShortenIt) {
    TimerFixture f;
    Timer timer(&f.stage);
    ASSERT_TRUE(timer.start(5000, &STATE_TIMER, &f.callback, 7));
    // This cycle gives the timer its first slice, from which the delay is counted; the start time
    // is therefore read after it.
    f.harness.cycles(1, 100);
    const int32_t started = f.stage.getStageTime();
    f.harness.cycles(20, 100);
    f.stage.pause();
    f.harness.cycles(600, 100); // a minute inactive
    f.stage.resume();
    // 2000 ms had run before the pause, so about 30 more cycles are due; the limit of 100 ends the
    // loop if the timer never fires.
    for (int i = 0; i < 100 && f.callback.times.empty(); ++i)
        f.harness.cycles(1, 100);
    ASSERT_EQ(f.callback.times.size(), 1u);
    EXPECT_EQ(f.callback.times[0] - started, 5000);
    EXPECT_EQ(f.callback.arguments[0], 7u);
    EXPECT_FALSE(timer.isRunning());
    // The game thread had its slice before the timer's: the event is handled next cycle.
    EXPECT_TRUE(f.trace.empty());
    f.cycle();
    EXPECT_EQ(f.trace, (Trace{"handle 58@A"}));
}

// The first slice only sets the deadline, the second posts. The game thread runs before the timer
// in a cycle, so the event is still queued when it is counted.
TEST(Timer, ZeroDelayPostsInTheSliceAfterTheStartAndCanBeStartedAgain) {
    TimerFixture f;
    Timer timer(&f.stage);
    ASSERT_TRUE(timer.start(0, &STATE_TIMER, nullptr));
    f.cycle();
    EXPECT_TRUE(EMEventQueue::current()->isEmpty());
    f.cycle();
    EXPECT_EQ(EMEventQueue::current()->count(), 1);
    EXPECT_FALSE(timer.isRunning());
    EXPECT_TRUE(timer.start(0, nullptr, &f.callback));
}

// A start needs a delay of at least 0 and an event or a callback. The refused restart must leave
// the running delay and argument alone: 200 ms pass, enough for both, and only argument 1 arrives.
TEST(Timer, RefusesWhatCannotRunAndARestartWhileRunning) {
    TimerFixture f;
    Timer timer(&f.stage);
    EXPECT_FALSE(timer.start(-1, &STATE_TIMER, &f.callback));
    EXPECT_FALSE(timer.start(10, nullptr, nullptr));
    EXPECT_FALSE(timer.isRunning());
    ASSERT_TRUE(timer.start(100, nullptr, &f.callback, 1));
    EXPECT_FALSE(timer.start(10, nullptr, &f.callback, 2));
    f.harness.cycles(20, 10);
    EXPECT_EQ(f.callback.arguments, (std::vector<uint32_t>{1}));
}

// Both are stopped 20 ms into a 50 ms delay, and the 200 ms that follow would have shown a late
// firing.
TEST(Timer, StoppedOrDeletedTimersPostAndCallNothing) {
    TimerFixture f;
    Timer stopped(&f.stage);
    auto* deleted = new Timer(&f.stage);
    stopped.start(50, &STATE_TIMER, &f.callback);
    deleted->start(50, &STATE_TIMER, &f.callback);
    f.harness.cycles(2, 10);
    stopped.stop();
    delete deleted;
    f.harness.cycles(20, 10);
    EXPECT_TRUE(f.callback.times.empty());
    EXPECT_TRUE(f.trace.empty());
}

// A count of 1 inside the callback shows that the event was queued first. The timer is deleted
// while its own slice is running, so that slice must not use it after the call.
TEST(Timer, PostsBeforeCallingAndMayBeDeletedByItsCallback) {
    TimerFixture f;
    auto* timer = new Timer(&f.stage);
    int queuedWhenCalled = -1;
    f.callback.then = [&] {
        queuedWhenCalled = EMEventQueue::current()->count();
        delete timer;
    };
    timer->start(30, &STATE_TIMER, &f.callback);
    f.harness.cycles(10, 10);
    EXPECT_EQ(queuedWhenCalled, 1);
    EXPECT_EQ(f.trace, (Trace{"handle 58@A"}));
}

// No scene is opened, so there is no current queue to post to. Two passes are needed, one to set
// the deadline and one to fire.
TEST(Timer, WithoutAContextTheEventIsLostAndTheCallbackStillComes) {
    MMStage stage(nullptr, MMRect(0, 0, 64, 48), 32);
    MMStageHarness harness(stage);
    stage.threadStart();
    RecordingCallback callback(stage);
    Timer timer(&stage);
    timer.start(0, &STATE_TIMER, &callback);
    stage.getTaskQueue()->runPass();
    stage.getTaskQueue()->runPass();
    EXPECT_EQ(callback.times.size(), 1u);
    stage.threadFinish();
}

// 0x7FFFFF00 is 255 below the largest int32_t, so with the clock moved on by 1000 ms both sums
// would overflow. The wake time must become NEVER, not a negative time already past.
TEST(Timer, DelaysBeyondTheStageClockNeverEnd) {
    TimerFixture f;
    f.harness.cycles(1, 1000);
    for (int32_t delay : {0x7FFFFFFF, 0x7FFFFF00}) {
        Timer timer(&f.stage);
        timer.start(delay, &STATE_TIMER, nullptr);
        f.cycle();
        EXPECT_EQ(timer.getWakeTime(), MMAbstractThread::NEVER) << delay;
    }
}

TEST(CarouselTimer, FiresAtTheFirstPollPastTheDeadlineAndCanBeReArmedFromItsCallback) {
    TimerFixture f;
    CarouselTimer timer(&f.stage);
    const uint32_t armedAt = f.harness.now();
    timer.arm(100, &f.callback, 3);
    int fired = 0;
    f.callback.then = [&] {
        // Only the first call re-arms, otherwise the timer would go on firing every few polls.
        if (++fired == 1)
            timer.arm(50, &f.callback, 4);
    };
    std::vector<uint32_t> clocks;
    for (int i = 0; i < 40; ++i) {
        f.harness.cycles(1, 5);
        if (f.callback.times.size() > clocks.size())
            clocks.push_back(f.harness.now() - armedAt);
    }
    EXPECT_EQ(f.callback.arguments, (std::vector<uint32_t>{3, 4}));
    ASSERT_EQ(clocks.size(), 2u);
    // Polled at 5, 25, ... ms: past 100 at 105; re-armed there, past 155 at 165.
    EXPECT_EQ(clocks, (std::vector<uint32_t>{105, 165}));
    EXPECT_FALSE(timer.isArmed());
}

// Arming is followed by 20 ms of running and 1000 ms of pause, so the deadline passes while
// nothing is polled.
TEST(CarouselTimer, ADeadlinePassedDuringAPauseFiresAtTheFirstPollAfterIt) {
    TimerFixture f;
    CarouselTimer timer(&f.stage);
    timer.arm(100, &f.callback);
    f.harness.cycles(2, 10);
    f.stage.pause();
    f.harness.cycles(100, 10);
    EXPECT_TRUE(f.callback.times.empty());
    f.stage.resume();
    for (int i = 0; i < 10 && f.callback.times.empty(); ++i)
        f.harness.cycles(1, 10);
    ASSERT_EQ(f.callback.times.size(), 1u);
    EXPECT_LT(f.callback.times[0], 100); // late by application time, early by stage time
}

TEST(CarouselTimer, NeverMeansNever) {
    TimerFixture f;
    CarouselTimer timer(&f.stage);
    for (uint32_t delay : {0x7FFFFFFFu, 0xFFFFFFFFu}) {
        // The second round arms a timer that is still armed, which arm() accepts, unlike
        // Timer::start.
        timer.arm(delay, &f.callback);
        f.harness.cycles(10, 1000);
        EXPECT_TRUE(f.callback.times.empty()) << delay;
        EXPECT_TRUE(timer.isArmed());
    }
}

TEST(CarouselTimer, MayBeDeletedByItsCallback) {
    TimerFixture f;
    auto* timer = new CarouselTimer(&f.stage);
    f.callback.then = [&] { delete timer; };
    timer->arm(0, &f.callback);
    f.harness.cycles(10, 10);
    EXPECT_EQ(f.callback.times.size(), 1u);
    EXPECT_EQ(f.stage.getTaskQueue()->count(), 1); // the game thread alone
}

} // namespace
