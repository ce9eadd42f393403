/*
 * Checks the order in which a stage's task queue runs its lightweight threads and commands, pass
 * by pass, with the test's own thread in the role of the stage thread. Threads and commands append
 * tags to a log, and each expected log spells out the order of slices and hooks. Time moves only
 * when a test advances the manual clock. Threads made as local variables are stopped before the
 * test ends, so that none is destroyed while still queued.
 */
#include "framework/mm/stage/MMCommand.h"
#include "framework/mm/stage/MMCommandSet.h"
#include "framework/mm/stage/MMDestroy.h"
#include "framework/mm/stage/MMLightweightThread.h"
#include "framework/mm/stage/MMStage.h"
#include "framework/mm/stage/MMTaskQueue.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

struct ManualStage : MMStage {
    // Starts away from zero, while stage time counts from the start of the stage: a wake time of
    // 500 is reached at clock 1500.
    uint32_t clock = 1000;
    ManualStage() : MMStage(nullptr, MMRect(0, 0, 64, 48), 32) {
        // Replaced before threadStart, so that the stage begins on the test's clock.
        setClock([this] { return clock; });
        threadStart();
    }
    void advance(uint32_t ms) {
        // Wake times are compared with the stage time, so it is refreshed together with the clock.
        clock += ms;
        refreshStageTime();
    }
};

// A thread that logs each slice and runs an optional action in it.
struct Recorder : MMLightweightThread {
    Log& log;
    std::string tag;
    std::function<bool(Recorder&)> body;
    Recorder(MMStage* stage, Log& l, std::string t, std::function<bool(Recorder&)> b = nullptr)
        : MMLightweightThread(nullptr, stage), log(l), tag(std::move(t)), body(std::move(b)) {}
    bool runBody() override {
        // An exclamation mark tags the last slice that stop gives a thread which has already run.
        log.push_back(tag + (getState() == FINISHING ? "!" : ""));
        // The result decides whether the thread stays: true keeps it queued for the next pass,
        // false ends it after this slice.
        return body ? body(*this) : true;
    }
    void suspended() override { log.push_back(tag + ":suspended"); }
    void woken() override { log.push_back(tag + ":woken"); }
};

struct LogCommand : MMCommand {
    Log& log;
    std::string tag;
    LogCommand(MMStage* stage, Log& l, std::string t)
        : MMCommand("log", stage), log(l), tag(std::move(t)) {}
    // The copy has the same tag and log, so a queued copy logs just as its original would.
    MMCommand* clone() const override { return new LogCommand(getOwner(), log, tag); }
    void execute() override { log.push_back(tag); }
};

TEST(MMTaskQueue, RunsByDescendingPriorityThenInOrderOfStart) {
    ManualStage stage;
    Log log;
    Recorder a(&stage, log, "a"), b(&stage, log, "b"), c(&stage, log, "c");
    // Started last but set above the default that a and b share, so c leads both passes while a
    // and b keep their order of starting.
    c.setPriority(300);
    a.start();
    b.start();
    c.start();
    stage.getTaskQueue()->runPass();
    stage.getTaskQueue()->runPass();
    EXPECT_EQ(log, (Log{"c", "a", "b", "c", "a", "b"}));
    EXPECT_STREQ(a.getName(), "some lightweight thread");
    a.stop(), b.stop(), c.stop();
}

TEST(MMTaskQueue, ThreadStartedDuringPassRunsNextAndQueueStaysOrdered) {
    ManualStage stage;
    Log log;
    Recorder high(&stage, log, "high");
    high.setPriority(1000);
    Recorder starter(&stage, log, "starter", [&](Recorder&) {
        // The starter runs in every pass, so the check keeps it from starting the thread again.
        if (high.getState() == MMAbstractThread::IDLE)
            high.start();
        return true;
    });
    Recorder low(&stage, log, "low");
    low.setPriority(100);
    starter.start();
    low.start();
    stage.getTaskQueue()->runPass();
    stage.getTaskQueue()->runPass();
    // In the first pass the new thread outranks the starter, whose turn has already come, and
    // still runs next, ahead of low. From the second pass on it leads.
    EXPECT_EQ(log, (Log{"starter", "high", "low", "high", "starter", "low"}));
    high.stop(), starter.stop(), low.stop();
}

TEST(MMTaskQueue, CommandPriorityFollowsThePostingTask) {
    ManualStage stage;
    Log log;
    LogCommand command(&stage, log, "cmd");
    Recorder poster(&stage, log, "poster", [&](Recorder&) {
        // Returning false gives the poster a single slice, so the command is posted only once from
        // inside a pass.
        command.post();
        return false;
    });
    Recorder same(&stage, log, "199");
    same.setPriority(199);
    Recorder lower(&stage, log, "198");
    lower.setPriority(198);
    poster.start();
    lower.start();
    same.start();
    stage.getTaskQueue()->runPass();
    // The command runs one step below its poster: after the thread of 199, which was queued
    // earlier at the same priority, and before the one of 198.
    EXPECT_EQ(log, (Log{"poster", "199", "cmd", "198"}));

    // Outside a pass a command goes first in the next pass; two posts run twice in order.
    log.clear();
    LogCommand other(&stage, log, "other");
    command.post();
    other.post();
    command.post();
    stage.getTaskQueue()->runPass();
    EXPECT_EQ(log, (Log{"cmd", "other", "cmd", "199", "198"}));
    same.stop(), lower.stop();
}

TEST(MMTaskQueue, StopsAThreadThatAlreadyRanInThisPassAndDeletesItSafely) {
    ManualStage stage;
    Log log;
    auto* victim = new Recorder(&stage, log, "victim");
    victim->setPriority(500);
    Recorder killer(&stage, log, "killer", [&](Recorder&) {
        if (victim != nullptr) {
            // The victim has had its turn in this pass, so its last slice runs inside this call
            // and logs "victim!" before the next pass. The call also deletes it, hence the null
            // that stops a second attempt.
            MMDestroyThread(victim);
            victim = nullptr;
        }
        return true;
    });
    victim->start();
    killer.start();
    stage.getTaskQueue()->runPass();
    stage.getTaskQueue()->runPass();
    EXPECT_EQ(log, (Log{"victim", "killer", "victim!", "killer"}));
    EXPECT_EQ(stage.getTaskQueue()->count(), 1);
    killer.stop();
}

TEST(MMTaskQueue, ThreadThatStopsItselfOrChangesItsPriorityRunsOncePerPass) {
    ManualStage stage;
    Log log;
    Recorder self(&stage, log, "self", [](Recorder& r) {
        // Stopping from inside the slice brings no extra last slice, and the true returned
        // afterwards does not keep the thread queued.
        r.stop();
        return true;
    });
    Recorder mover(&stage, log, "mover", [](Recorder& r) {
        // The raise puts the thread ahead of the one now running, yet it must not get a second
        // turn in the same pass.
        r.setPriority(r.getPriority() + 1000);
        return true;
    });
    Recorder other(&stage, log, "other");
    other.setPriority(150);
    self.start();
    mover.start();
    other.start();
    stage.getTaskQueue()->runPass();
    EXPECT_EQ(log, (Log{"self", "mover", "other"}));
    EXPECT_EQ(self.getState(), MMAbstractThread::IDLE);
    EXPECT_FALSE(stage.getTaskQueue()->contains(&self));
    log.clear();
    stage.getTaskQueue()->runPass();
    EXPECT_EQ(log, (Log{"mover", "other"}));
    mover.stop(), other.stop();
}

TEST(MMTaskQueue, ThreadDeletedInsideItsOwnSliceLeavesTheQueue) {
    ManualStage stage;
    Log log;
    auto* doomed = new Recorder(&stage, log, "doomed", [](Recorder& r) {
        // The thread is gone before its slice returns true, and the queue must still drop it and
        // go on to the next one.
        delete &r;
        return true;
    });
    Recorder other(&stage, log, "other");
    doomed->start();
    other.start();
    stage.getTaskQueue()->runPass();
    stage.getTaskQueue()->runPass();
    EXPECT_EQ(log, (Log{"doomed", "other", "other"}));
    EXPECT_EQ(stage.getTaskQueue()->count(), 1);
    other.stop();
}

TEST(MMTaskQueue, WakeTimesBeyondTheStageClocksRangeNeverCome) {
    ManualStage stage;
    stage.advance(5000);
    Log log;
    Recorder sleeper(&stage, log, "s");
    // With the stage time at 5000 the sum would pass NEVER, so the wake time is held at NEVER
    // instead of wrapping to an early one.
    sleeper.sleepFor(MMAbstractThread::NEVER - 100);
    EXPECT_EQ(sleeper.getWakeTime(), MMAbstractThread::NEVER);
    sleeper.sleepFor(100);
    EXPECT_EQ(sleeper.getWakeTime(), stage.getStageTime() + 100);
}

TEST(MMTaskQueue, ThreadsWakeByStageTime) {
    ManualStage stage;
    Log log;
    Recorder sleeper(&stage, log, "s", [](Recorder& r) {
        r.waitFor(500);
        return true;
    });
    sleeper.start();
    stage.getTaskQueue()->runPass(); // due at once
    EXPECT_TRUE(sleeper.isWaiting());
    // The first slice, at stage time 0, sets the wake time to 500. At 499 the thread is not due,
    // at 500 it runs and waits until 1000.
    stage.advance(499);
    stage.getTaskQueue()->runPass();
    stage.advance(1);
    stage.getTaskQueue()->runPass();
    EXPECT_EQ(log, (Log{"s", "s"}));
    EXPECT_EQ(sleeper.getWakeTime(), 1000);
    sleeper.stop();
}

TEST(MMTaskQueue, SleepingWithoutWakeTimeAndWakingCallTheHooks) {
    ManualStage stage;
    Log log;
    Recorder r(&stage, log, "r", [](Recorder& self) {
        self.waitFor(MMAbstractThread::NEVER);
        return true;
    });
    r.start();
    stage.getTaskQueue()->runPass(); // state 1 while running: no hook
    stage.getTaskQueue()->runPass(); // never due
    EXPECT_EQ(log, (Log{"r"}));
    // Waking calls the hook at once, outside any pass; the slice itself waits for the next pass.
    r.sleepUntil(stage.getStageTime());
    EXPECT_EQ(log, (Log{"r", "r:woken"}));
    stage.getTaskQueue()->runPass();
    // The endless wait taken after a wake does call the suspended hook, unlike the one in the
    // first slice. The thread stays queued while it sleeps.
    EXPECT_EQ(log, (Log{"r", "r:woken", "r", "r:suspended"}));
    EXPECT_TRUE(stage.getTaskQueue()->contains(&r));
    r.stop();
}

TEST(MMTaskQueue, StopGivesARunningThreadALastSliceAndMayRestart) {
    ManualStage stage;
    Log log;
    Recorder r(&stage, log, "r");
    r.stop(); // idle: nothing
    r.start();
    r.stop(); // queued, never ran: no last slice
    EXPECT_TRUE(log.empty());
    r.start();
    stage.getTaskQueue()->runPass();
    EXPECT_EQ(r.getState(), MMAbstractThread::RUNNING);
    // Outside a pass, stop runs the last slice itself, so the log is complete and the thread idle
    // when it returns.
    r.stop();
    EXPECT_EQ(log, (Log{"r", "r!"}));
    EXPECT_EQ(r.getState(), MMAbstractThread::IDLE);
    r.start();
    stage.getTaskQueue()->runPass();
    EXPECT_EQ(log.size(), 3u);
    r.stop();
}

TEST(MMTaskQueue, CommandSetPostsTheFirstCommandOfAnIdAndDeletedThreadLeavesTheQueue) {
    ManualStage stage;
    Log log;
    MMCommandSet set;
    set.add(7, new LogCommand(&stage, log, "seven"));
    set.add(7, new LogCommand(&stage, log, "second seven"));
    EXPECT_FALSE(set.postCommand(8));
    EXPECT_TRUE(set.postCommand(7));
    // Replaces the first command of the id and leaves the second in place. The post already queued
    // still logs "seven".
    set.replace(7, new LogCommand(&stage, log, "new seven"));
    set.postCommand(7);
    // Removes only the first command of the id, so the next post finds "second seven".
    set.remove(7);
    set.postCommand(7);
    EXPECT_EQ(stage.getTaskQueue()->count(), 3);
    stage.getTaskQueue()->runPass();
    EXPECT_EQ(log, (Log{"seven", "new seven", "second seven"}));

    auto* left = new Recorder(&stage, log, "left");
    left->start();
    // Deleted while queued and without a stop: the count falls to 0, and the pass that follows
    // finds nothing to run.
    delete left;
    EXPECT_EQ(stage.getTaskQueue()->count(), 0);
    stage.getTaskQueue()->runPass();
}

} // namespace
