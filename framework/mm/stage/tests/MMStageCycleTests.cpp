/*
 * Drives a whole stage through its cycles by hand and checks what a cycle does with input, scene
 * changes, drawing, threads, pauses and commands. The harness only queues mouse, key and command
 * input; nothing reaches an interpreter or a scene until harness.cycles() runs, so each test
 * alternates between posting and cycling. Results are read from the stage's state, the frame's
 * pixels, the events an interpreter has stored and the log shared with the scene. Most tests begin
 * with startAndShow(), which brings the stage to its normal running mode.
 */
#include "cmake/TestEnvironment.h"
#include "framework/mm/sound/MMSoundManager.h"
#include "framework/mm/stage/MMCursorController.h"
#include "framework/mm/stage/MMLightweightThread.h"
#include "framework/mm/stage/MMTaskQueue.h"
#include "framework/mm/stage/MMTopEnclosure.h"
#include "framework/mm/testsupport/MMStageHarness.h"
#include "framework/mm/testsupport/MMStageTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

constexpr uint32_t HELD = MMStageEvent::BUTTON_HELD, PRESSED = MMStageEvent::BUTTON_PRESSED;

// The log is declared before the scene because the scene is given a reference to it.
struct StageFixture : ::testing::Test {
    MMStage stage{nullptr, MMRect(0, 0, 64, 48), 32};
    MMStageHarness harness{stage};
    MMTestLog log;
    ButtonScene scene{&stage, log};

    // Two cycles are needed: the first opens the scene and draws, the second presents the frame
    // and switches to RUNNING.
    void startAndShow() {
        harness.start(&scene);
        harness.cycles(2);
    }
    void TearDown() override { harness.finish(); }
};

using MMStageCycle = StageFixture;

TEST_F(MMStageCycle, FirstFrameIsPaintedThenPresentedAndRunsOn) {
    harness.start(&scene);
    EXPECT_EQ(stage.getCycleMode(), MMStage::FIRST_FRAME);
    harness.cycles(1); // opens the scene, draws, shows: the headless paint comes at once
    EXPECT_EQ(scene.opened, 1);
    EXPECT_EQ(stage.getCycleMode(), MMStage::PAINT_SEEN);
    EXPECT_TRUE(harness.screen().presented().empty());
    harness.cycles(1);
    EXPECT_EQ(stage.getCycleMode(), MMStage::RUNNING);
    EXPECT_FALSE(harness.screen().presented().empty());
    EXPECT_EQ(harness.pixel(5, 5), RED);
    EXPECT_EQ(harness.pixel(15, 15), GREEN);
    EXPECT_EQ(harness.pixel(50, 10), BLUE);
    EXPECT_EQ(harness.pixel(35, 35), GREY);
}

TEST_F(MMStageCycle, PaintBeforeTheFirstCycleGoesStraightToRunning) {
    harness.start(&scene);
    // With the paint already seen, the stage has nothing to wait for and skips PAINT_SEEN.
    stage.paint(MMRect(0, 0, 64, 48));
    EXPECT_EQ(stage.getCycleMode(), MMStage::RUNNING);
    harness.cycles(1);
    EXPECT_EQ(harness.pixel(5, 5), RED);
}

TEST_F(MMStageCycle, DirtyRectanglesAreRedrawnAndPresentedOneCutEach) {
    startAndShow();
    harness.screen().forgetPresented();
    // The three are invalidated with top edges 30, 0 and 40 but presented as 0, 30, 40, so the
    // order of the calls does not decide the order on screen.
    stage.invalidateRect({40, 30, 50, 40});
    stage.invalidateRect({0, 0, 5, 5});
    stage.invalidateRect({20, 40, 30, 45});
    harness.cycles(1);
    EXPECT_EQ(harness.screen().presented(),
              (std::vector<MMRect>{{0, 0, 5, 5}, {40, 30, 50, 40}, {20, 40, 30, 45}}));
    harness.screen().forgetPresented();
    // A cycle without changes presents nothing at all.
    harness.cycles(1);
    EXPECT_TRUE(harness.screen().presented().empty());
}

TEST_F(MMStageCycle, PartialRedrawsMatchAFullRedrawAndThePngReadsBack) {
    startAndShow();
    scene.green->moveTo({30, 20});
    harness.cycles(1);
    scene.blue->setState(0);
    scene.red->setLayer(5);
    harness.cycles(1);
    // Kept to compare with the full redraw below: equal hashes mean that the partial redraws left
    // no stale pixels behind.
    const uint64_t partial = harness.frameHash();
    EXPECT_EQ(harness.pixel(15, 15), RED);
    EXPECT_EQ(harness.pixel(35, 25), GREEN);
    EXPECT_EQ(harness.pixel(50, 10), GREY);
    stage.invalidateRect(MMRect(0, 0, 64, 48));
    harness.cycles(1);
    EXPECT_EQ(harness.frameHash(), partial);

    const std::string path = testenv::home() + "/stage_frame.png";
    ASSERT_TRUE(harness.writePng(path.c_str()));
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
    image.format = PNG_FORMAT_RGB;
    // The format has to be set before this, because the size is worked out from it.
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    // Pixel (35, 25) in rows of 64 pixels at 3 bytes: (1600 + 35) * 3 = 4905. It lies in the moved
    // green button, so the middle byte is full and the first is zero.
    const size_t at = (25 * 64 + 35) * 3;
    EXPECT_EQ(rgb[at + 1], 0xFF);
    EXPECT_EQ(rgb[at], 0);
    std::filesystem::remove(path);
}

TEST_F(MMStageCycle, PostingMergesMovesAndDropsWhenFull) {
    startAndShow();
    harness.move(1, 1);
    // Replaces the move still waiting, so the count stays at 1.
    harness.move(2, 2);
    EXPECT_EQ(stage.getInputCount(), 1);
    harness.press(2, 2);
    // The press in between is kept as an entry of its own; of the two held moves after it just one
    // entry remains, which makes 3.
    harness.move(3, 3, HELD);
    harness.move(4, 4, HELD);
    EXPECT_EQ(stage.getInputCount(), 3);
    harness.leave();
    harness.leave();
    EXPECT_EQ(stage.getInputCount(), 4);
    // With 4 entries waiting, 16 keys are more than the ring can take. It holds one less than its
    // capacity, and the surplus is dropped.
    for (int i = 0; i < 16; ++i)
        harness.key(static_cast<uint16_t>(i));
    EXPECT_EQ(stage.getInputCount(), MMStage::RING_CAPACITY - 1);
}

TEST_F(MMStageCycle, ModalButtonFiresOnlyWhenReleasedInside) {
    startAndShow();
    ButtonInterpreter& green = scene.green->interpreter;
    harness.press(15, 15);
    harness.cycles(1);
    EXPECT_TRUE(green.isTracking());
    EXPECT_TRUE(stage.isCaptured());
    harness.move(55, 5, HELD); // over blue, but captured
    harness.cycles(2);         // the held state is dispatched again
    EXPECT_EQ(green.events.back().flags(), HELD);
    EXPECT_EQ(stage.getMouseTarget().interpreter, &green);
    // Released over blue while green has the capture: green stops tracking without a click, and
    // blue is never entered.
    harness.release(55, 5);
    harness.cycles(1);
    EXPECT_FALSE(green.isTracking());
    EXPECT_FALSE(stage.isCaptured());
    EXPECT_EQ(log, (MMTestLog{"entered", "end tracking"}));

    log.clear();
    harness.press(25, 25);
    harness.cycles(1);
    harness.move(50, 40, HELD);
    harness.cycles(1);
    harness.move(26, 26, HELD);
    harness.cycles(1);
    harness.release(26, 26);
    harness.cycles(1); // the command runs in the same cycle's task pass
    // There is no second "entered", because green stayed the target throughout. Leaving and coming
    // back while held does not cancel the press; just the place of the release counts.
    EXPECT_EQ(log, (MMTestLog{"end tracking", "click green"}));
    // A double-click counts as a press.
    log.clear();
    harness.move(26, 26, 0x83);
    harness.cycles(1);
    EXPECT_TRUE(scene.green->interpreter.isTracking());
}

// The first click hides the green button: its double click's second press and release find
// the red one under the pointer, which never takes them; the next click reaches it.
TEST_F(MMStageCycle, TheSecondClickOfADoubleClickReachesOnlyWhatTookTheFirst) {
    startAndShow();
    constexpr uint32_t RELEASED = MMStageEvent::BUTTON_RELEASED;
    constexpr uint32_t DOUBLE = MMStageEvent::DOUBLE_CLICK;
    harness.press(15, 15);
    harness.cycles(1);
    harness.release(15, 15);
    harness.cycles(1);
    scene.green->changeState(0);
    harness.move(15, 15, HELD | PRESSED | DOUBLE);
    harness.cycles(2);
    harness.release(15, 15);
    harness.cycles(1);
    ButtonInterpreter& red = scene.red->interpreter;
    // Red does become the target and gets events, so the loop below is not checking an empty list.
    ASSERT_FALSE(red.events.empty());
    for (const MMStageEvent& event : red.events)
        EXPECT_EQ(event.flags() & (HELD | PRESSED | RELEASED | DOUBLE), 0u);
    // The last two entries come from the hidden green button losing the pointer and red gaining
    // it.
    EXPECT_EQ(log, (MMTestLog{"entered", "end tracking", "click green", "left", "entered"}));
    harness.press(15, 15);
    harness.cycles(1);
    EXPECT_TRUE(red.isTracking());
}

TEST_F(MMStageCycle, EmptyCyclesDispatchTheMouseStateWithoutTransitions) {
    startAndShow();
    harness.press(5, 5);
    harness.cycles(3);
    const auto& events = scene.red->interpreter.events;
    ASSERT_EQ(events.size(), 3u);
    // The press is reported once. The two cycles without input repeat the held state alone, so a
    // button does not see a new press on each cycle.
    EXPECT_EQ(events[0].flags(), HELD | PRESSED);
    EXPECT_EQ(events[1].flags(), HELD);
    EXPECT_EQ(events[2].flags(), HELD);
    // A repeated event carries the time of the current cycle, not that of the original press.
    EXPECT_EQ(events[2].messageTime, harness.now());
}

TEST_F(MMStageCycle, MouseLeavingKeepsTheTargetButSendsNothing) {
    startAndShow();
    harness.move(50, 10);
    harness.cycles(1);
    auto& blue = scene.blue->interpreter;
    harness.leave();
    harness.cycles(3);
    EXPECT_EQ(stage.getMouseTarget().interpreter, &blue);
    // One event from the move and none from the three cycles after leaving; without the leave,
    // each empty cycle would have added one.
    EXPECT_EQ(blue.events.size(), 1u);
    EXPECT_EQ(log, (MMTestLog{"entered"}));
    harness.move(5, 5);
    harness.cycles(1);
    EXPECT_EQ(stage.getMouseTarget().interpreter, &scene.red->interpreter);
    // Blue hears "left" only now, when the pointer returns somewhere else.
    EXPECT_EQ(log, (MMTestLog{"entered", "left", "entered"}));
}

TEST_F(MMStageCycle, InterpreterGoneOrReleasingIsNeverCalledAgain) {
    startAndShow();
    harness.press(15, 15);
    harness.cycles(1);
    scene.green->interpreter.releaseCapture(); // widget hidden under the mouse
    EXPECT_EQ(stage.getMouseTarget().interpreter, nullptr);
    EXPECT_FALSE(scene.green->interpreter.isTracking());
    harness.release(15, 15);
    harness.cycles(1);
    // Giving up the capture sends "left" and "end tracking" at once. Green is still under the
    // pointer, so the release in the next cycle enters it afresh and causes no click.
    EXPECT_EQ(log, (MMTestLog{"entered", "left", "end tracking", "entered"}));

    delete scene.green; // the current target goes away
    // Cleared so that the scene is not left with a pointer to the deleted button.
    scene.green = nullptr;
    EXPECT_EQ(stage.getMouseTarget().interpreter, nullptr);
    harness.cycles(2);
    EXPECT_EQ(stage.getMouseTarget().interpreter, &scene.red->interpreter);
}

TEST_F(MMStageCycle, SceneChangeClearsTheTargetAndShowsTheWaitCursor) {
    startAndShow();
    MMCursorController& cursors = *stage.getCursorController();
    harness.move(50, 10);
    harness.cycles(1);
    int waitSeen = 0;
    // Samples the cursor when the new scene opens, the time at which the wait cursor should be up.
    TestScene next(&stage, [&](TestScene&) {
        waitSeen += cursors.getShown() == stage.getCursor(MMStage::CURSOR_WAIT);
    });
    TestScene unused(&stage);
    stage.setScene(&unused);
    stage.setScene(&next); // replaces the first request
    harness.key(9);
    harness.cycles(1);
    // A request that was replaced before the cycle leaves no trace: its scene is never opened.
    EXPECT_EQ(unused.opened, 0);
    EXPECT_EQ(next.opened, 1);
    EXPECT_EQ(scene.closed, 1);
    EXPECT_EQ(waitSeen, 1);
    EXPECT_EQ(cursors.getShown(), stage.getCursor(MMStage::CURSOR_DEFAULT));
    EXPECT_EQ(stage.getMouseTarget().interpreter, nullptr);
    EXPECT_EQ(log, (MMTestLog{"entered", "left"}));
    EXPECT_EQ(stage.getInputCount(), 1); // the key waits for the next cycle

    stage.setScene(&next); // the current scene again: a restart
    harness.cycles(1);
    EXPECT_EQ(next.closed, 1);
    EXPECT_EQ(next.opened, 2);
    // The current scene is a local of this test, so the stage is shut down before that scene goes
    // out of scope. TearDown calls finish() once more.
    harness.finish();
}

// Notes the stage time of each run and then sleeps for 100 of it, which shows whether a sleeping
// thread's due time is counted in stage time or in real time.
struct Ticker : MMLightweightThread {
    std::vector<int32_t> ticks;
    explicit Ticker(MMStage* stage) : MMLightweightThread("ticker", stage) {}
    bool runBody() override {
        ticks.push_back(getOwner()->getStageTime());
        waitFor(100);
        return true;
    }
};

struct PauseMolecule : MMMolecule {
    MMTestLog& log;
    // Registers for four kinds here and withdraws the same four in the destructor, so the scene
    // never calls a deleted molecule. The two lists have to stay the same.
    PauseMolecule(MMBaseScene* s, MMTestLog& l) : MMMolecule(s), log(l) {
        for (int32_t kind : {MMBaseScene::STAGE_PAUSED, MMBaseScene::STAGE_RESUMED,
                             MMBaseScene::FRAME_PRESENTED, MMBaseScene::CYCLE_ENDED})
            s->addNotification(this, kind);
    }
    ~PauseMolecule() override {
        for (int32_t kind : {MMBaseScene::STAGE_PAUSED, MMBaseScene::STAGE_RESUMED,
                             MMBaseScene::FRAME_PRESENTED, MMBaseScene::CYCLE_ENDED})
            getScene()->removeNotification(this, kind);
    }
    void stagePaused() override { log.push_back("paused"); }
    void stageResumed() override { log.push_back("resumed"); }
    void framePresented() override { log.push_back("presented"); }
    void cycleEnded() override { log.push_back("ended"); }
};

TEST_F(MMStageCycle, PauseFreezesStageTimeAndThreadsAndRedrawsAfterwards) {
    startAndShow();
    Ticker ticker(&stage);
    ticker.start();
    harness.cycles(3, 50); // stage time 50, 100, 150: ticks at 50 and 150, then due at 250
    // Not kept by the test: the scene owns its molecules and deletes them when it closes.
    new PauseMolecule(&scene, log);
    stage.pause();
    stage.resume(); // withdrawn within the cycle: no effect
    harness.cycles(1, 10);
    EXPECT_EQ(log, (MMTestLog{"presented", "ended"}));
    log.clear();
    stage.pause();
    harness.cycles(1, 10); // enters the pause at 170
    const int32_t frozen = stage.getStageTime();
    scene.blue->setState(0); // invalidated while paused
    // 5000 units pass on the harness clock and none of them on the stage.
    harness.cycles(5, 1000);
    EXPECT_EQ(stage.getStageTime(), frozen);
    EXPECT_EQ(stage.getSoundManager()->pauseCount(), 1u);
    EXPECT_EQ(harness.pixel(50, 10), BLUE); // not yet redrawn
    stage.resume();
    harness.cycles(1, 10); // leaves the pause
    // Seven cycles ran since the log was cleared but "ended" appears once, so cycles spent
    // entering or inside the pause do not report their end.
    EXPECT_EQ(log, (MMTestLog{"paused", "presented", "resumed", "ended"}));
    EXPECT_EQ(stage.getSoundManager()->pauseCount(), 0u);
    EXPECT_EQ(stage.getStageTime(), frozen);
    // The stage stood at 170, and 80 more make 250, exactly when the sleeping thread is due. Had
    // the pause counted, the third tick would carry a much later time.
    harness.cycles(1, 80);
    EXPECT_EQ(harness.pixel(50, 10), GREY);
    EXPECT_EQ(ticker.ticks, (std::vector<int32_t>{50, 150, 250}));
    EXPECT_EQ(stage.getStageTime(), frozen + 80);
    // The thread is a local, so it is stopped before it goes out of scope.
    ticker.stop();
}

// Asks the stage to quit from inside a cycle and keeps the answer.
struct Quitter : MMLightweightThread {
    std::vector<bool> answers;
    explicit Quitter(MMStage* stage) : MMLightweightThread("quitter", stage) {}
    bool runBody() override {
        answers.push_back(getOwner()->quit());
        return false;
    }
};

TEST_F(MMStageCycle, QuitIsRefusedDuringACycleAndAcceptedBetweenCycles) {
    startAndShow();
    Quitter quitter(&stage);
    quitter.start();
    harness.cycles(1);
    EXPECT_EQ(quitter.answers, (std::vector<bool>{false}));
    // A refused request is not remembered: the stage goes on until quit() is called again.
    EXPECT_FALSE(stage.hasQuit());
    EXPECT_TRUE(stage.quit());
    EXPECT_TRUE(stage.hasQuit());
    // Quitting also closes the current scene and lets go of it.
    EXPECT_EQ(stage.getCurrentScene(), nullptr);
    EXPECT_EQ(scene.closed, 1);
}

// Records each command offered to it and takes them or not as the test chooses, so both ways
// through the stage can be followed.
struct CommandScene : TestScene {
    bool takes = false;
    std::vector<int32_t> seen;
    explicit CommandScene(MMStage* s) : TestScene(s) {}
    bool handleCommand(int32_t id) override {
        seen.push_back(id);
        return takes;
    }
};

TEST_F(MMStageCycle, CommandsTheSceneRefusesGoToTheCommandSet) {
    CommandScene commands(&stage);
    // Starts with this scene in place of the fixture's own, which this test never opens.
    harness.start(&commands);
    harness.cycles(2);
    stage.getCommandSet().add(5, new LogCommand(&stage, log, "five"));
    EXPECT_TRUE(stage.hasCommand(5));
    EXPECT_FALSE(stage.hasCommand(6));
    harness.command(5);
    harness.cycles(1);
    commands.takes = true;
    harness.command(5);
    harness.cycles(1);
    harness.command(6);
    harness.cycles(1);
    EXPECT_EQ(commands.seen, (std::vector<int32_t>{5, 5, 6}));
    // The command ran for the first 5 only. The second was taken by the scene, and a command the
    // scene takes does not go to the set as well.
    EXPECT_EQ(log, (MMTestLog{"five"}));
}

TEST_F(MMStageCycle, TheTargetsCursorIsShown) {
    startAndShow();
    MMCursor own(stage.getCursorController(), nullptr);
    SolidVisual spot({0, 40, 10, 48}, 3, RED);
    struct Plain : MMMouseInterpreter {
        using MMMouseInterpreter::MMMouseInterpreter;
        // Refuses each event, yet its cursor is still shown: being the target is enough.
        bool handleEvent(const MMStageEvent&) override { return false; }
    } plain(&stage, &own);
    spot.setMouseInterpreter(&plain);
    stage.getTopEnclosure()->addVisual(&spot);
    harness.move(5, 45);
    harness.cycles(1);
    EXPECT_EQ(stage.getCursorController()->getShown(), &own);
    // Leaving the spot brings the default cursor back without any call from the interpreter.
    harness.move(40, 40);
    harness.cycles(1);
    EXPECT_EQ(stage.getCursorController()->getShown(), stage.getCursor(MMStage::CURSOR_DEFAULT));
    stage.getTopEnclosure()->removeVisual(&spot);
}

} // namespace
