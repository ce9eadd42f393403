/*
 * Drives MMAnimationMolecule objects through a small stage and checks what they show, where, on
 * which layer, which sounds run and which commands they post. The fixture writes scripts built in
 * memory to a temporary script file, opens it, makes an animation from it and starts it at a
 * label. Time moves by hand: each step advances the harness clock, runs a stage cycle and polls
 * the sound channels, so most expectations are a picture index per step. The sound channels read
 * the same clock through a global pointer, and commands append words to one shared log. Scripts
 * must be open before an animation is made from them.
 */
#include "framework/mm/animation/MMAnimationMolecule.h"
#include "framework/mm/animation/MMAnimationThread.h"
#include "framework/mm/pictures/MMPictureLoader.h"
#include "framework/mm/resources/MMScriptLoader.h"
#include "framework/mm/sound/MMGenericSoundChannel.h"
#include "framework/mm/sound/MMSoundManager.h"
#include "framework/mm/stage/MMChildEnclosure.h"
#include "framework/mm/stage/MMEnclosureVisual.h"
#include "framework/mm/stage/MMPictureVisual.h"
#include "framework/mm/stage/MMTopEnclosure.h"
#include "framework/mm/testsupport/FakeSoundCollection.h"
#include "framework/mm/testsupport/MMStageHarness.h"
#include "framework/mm/testsupport/MMStageTestSupport.h"
#include "framework/mm/testsupport/MMTestPictures.h"
#include "framework/mm/writer/AnimationScriptWriter.h"
#include "framework/mm/writer/PictureFileWriter.h"
#include "framework/mm/writer/ScriptFileWriter.h"
#include "framework/uu/testsupport/TempFolder.h"
#include "platform/sound/NullSoundDevice.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// These numbers form the upper 16 bits of resource ids, so they must differ from each other and
// from the 7 that one test gives its own picture file.
constexpr uint16_t kScripts = 6;
constexpr uint16_t kPictures = 5;
constexpr uint16_t kSounds = 4;
constexpr int32_t kNever = MMAbstractThread::NEVER;
// SetUp adds one 8 x 8 picture per entry in this order, so picture n has colour kColours[n]. The
// grey 0xFF202020 used as background is left out, so a picture cannot pass for the background.
constexpr uint32_t kColours[] = {0xFF000000, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF,
                                 0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF, 0xFF808080};

// The shift binds tighter than the or: index 3 gives 5 << 16 | 3, which is 0x50003. The index must
// lie between 0 and 0xFFFF or it would spill into the file number.
int32_t pictureId(int32_t index) {
    return kPictures << 16 | index;
}
int32_t soundId(int32_t index) {
    return kSounds << 16 | index;
}

// The sound channels' clock is the stage harness's.
const MMStageHarness* gHarness = nullptr;
// The clock hook takes a plain function without state, so the harness has to be reached through
// gHarness, which SetUp sets before it installs this function.
uint32_t harnessClock() {
    return gHarness->now();
}

// A one-channel script of count frames labelled 1 to count; frame n shows picture n at
// (n, 0).
AnimationScriptWriter numberedFrames(int16_t count, int16_t duration, bool catchUp) {
    AnimationScriptWriter script;
    script.header("numbered", 1, 0, catchUp);
    // Labels start at 1, which makes picture 0 unused here and lets play(1) start at the first
    // frame.
    for (int16_t label = 1; label <= count; ++label) {
        script.frame(label, duration);
        // The arguments are channel, layer, x and y. The label as x lets a test tell from the
        // position which frame placed the channel last, and the picture row that follows applies
        // to the channel placed here.
        script.place(0, 0, label, 0);
        script.picture(pictureId(label));
    }
    return script;
}

// Holds a fresh stage, scene, picture set, sound set and log for each test. Members are built in
// the order declared and destroyed in reverse, so the stage must stay above the harness and the
// scene, whose initialisers use it.
class Animation : public ::testing::Test {
  protected:
    // The sound clock and the null device are in place before the scene starts. The two cycles
    // mean a test does not begin on the stage's first cycle, so tests measure times from a start
    // value they read themselves.
    void SetUp() override {
        for (uint32_t colour : kColours)
            pictures.add(8, 8, colour);
        gHarness = &harness;
        MMLogicalSoundChannel::useClock(&harnessClock);
        // At this rate the 5513 samples of sound 0 last 250 ms and the 22050 samples of sound 1
        // last one second.
        NullSoundDevice::install(22050);
        harness.start(&scene);
        harness.cycles(2);
    }
    // Runs the set-up backwards in its main steps: the stage is finished while the script loader,
    // the clock and the sound device still exist, since tests may leave an animation alive in the
    // scene.
    void TearDown() override {
        harness.finish();
        loader.reset();
        MMLogicalSoundChannel::useClock(nullptr);
        NullSoundDevice::uninstall();
    }

    // Writes the scripts into one script file and opens it; script i has id kScripts:i.
    void openScripts(const std::vector<AnimationScriptWriter>& scripts) {
        ScriptFileWriter file(kScripts);
        for (const AnimationScriptWriter& script : scripts)
            file.addScript(script.rows());
        // A failed ASSERT leaves this helper but not the test that called it, and it compiles here
        // because the method returns void. The caller then goes on with whatever loader it has.
        ASSERT_TRUE(writeResourceFile(folder.file("anim.mms"), file.write()));
        // The old loader is closed first on purpose. With the second reset alone, the new file
        // would be opened while the old loader with the same file number still existed.
        loader.reset();
        loader.reset(MMOpenScriptFile(folder.path(), "anim.mms"));
        ASSERT_NE(loader, nullptr);
    }
    // Makes the animation from the script at that index in the open file without starting it. Its
    // end command logs "end", so the log shows whether and how often the end was reached.
    MMAnimationMolecule* make(int32_t script, int32_t mode = 0) {
        auto* animation = new MMAnimationMolecule(&scene, kScripts << 16 | script, mode);
        animation->setEndCommand(new LogCommand(&stage, log, "end"));
        return animation;
    }
    // For tests with a single script, which gets index 0. The animation is started at label 1 but
    // a test still has to run a cycle to see that frame.
    MMAnimationMolecule* makeAndPlay(const AnimationScriptWriter& script, int32_t mode = 0) {
        openScripts({script});
        MMAnimationMolecule* animation = make(0, mode);
        animation->play(1);
        return animation;
    }
    // The cast is unchecked, so it holds just as long as the animation's channels are picture
    // visuals. The index must be below the script's channel count.
    static MMPictureVisual* channel(MMAnimationMolecule* animation, int32_t i) {
        return static_cast<MMPictureVisual*>(animation->getChannelVisual(i));
    }
    // The index of the picture a channel shows, or -1 while it is hidden.
    static int32_t shown(MMAnimationMolecule* animation, int32_t i = 0) {
        MMPictureVisual* visual = channel(animation, i);
        return visual->isShown() ? visual->getPicture().index() : -1;
    }
    // One cycle after ms and the sound channels' poll; returns what channel 0 shows.
    int32_t cycle(uint32_t ms, MMAnimationMolecule* animation) {
        harness.cycles(1, ms);
        // Polling follows the cycle, so the frames of this step ran before the channels were
        // brought up to date with the new time. The sound loop tests depend on this order.
        stage.getSoundManager()->pollChannels();
        return shown(animation);
    }
    // Element i is what channel 0 shows after step i + 1, so time has already moved by ms once
    // before the first entry.
    std::vector<int32_t> run(MMAnimationMolecule* animation, int count, uint32_t ms) {
        std::vector<int32_t> seen;
        for (int i = 0; i < count; ++i)
            seen.push_back(cycle(ms, animation));
        return seen;
    }
    int32_t time() const { return stage.getStageTime(); }
    // Every presented pixel is the colour of the last area that holds it, or grey.
    ::testing::AssertionResult
    frameShows(const std::vector<std::pair<MMRect, uint32_t>>& bottomUp) const {
        for (int32_t y = 0; y < 48; ++y)
            for (int32_t x = 0; x < 64; ++x) {
                // The stage does not paint this grey by itself: a test has to add a SolidVisual of
                // this colour on layer 0 before it calls this.
                uint32_t expected = 0xFF202020;
                // There is no break after a match, so a later area overrides an earlier one as a
                // higher layer would. The one-pixel rectangle makes the overlap a point test: {4,
                // 4, 12, 12} holds x from 4 to 11.
                for (const auto& [area, colour] : bottomUp)
                    if (area.overlaps({x, y, x + 1, y + 1}))
                        expected = colour;
                if (harness.pixel(x, y) != expected)
                    return ::testing::AssertionFailure() << "pixel " << x << "," << y << " is "
                                                         << std::hex << harness.pixel(x, y);
            }
        return ::testing::AssertionSuccess();
    }

    MMTestPictures pictures{kPictures};
    // 250 ms and 1 s.
    FakeSoundCollection sounds{kSounds, {rampSound(5513), rampSound(22050)}};
    // Declared before the loader, so the folder is still there when the loader is destroyed.
    TempFolder folder;
    std::unique_ptr<MMScriptLoader> loader;
    MMStage stage{nullptr, MMRect(0, 0, 64, 48), 32};
    MMStageHarness harness{stage};
    TestScene scene{&stage};
    MMTestLog log;
};

// With catch-up, times are reckoned from when each frame should have run, not from when it did, so
// one late cycle leaves no lasting delay.
TEST_F(Animation, CatchUpRunsLateFramesUnseenAndKeepsTheIdealTimeline) {
    MMAnimationMolecule* animation = makeAndPlay(numberedFrames(6, 100, true));
    EXPECT_EQ(cycle(0, animation), 1);
    const int32_t start = time();
    MMAnimationThread* thread = animation->getThread();
    EXPECT_EQ(thread->getWakeTime(), start + 100);
    // 180 ms after the ideal time T of frame 2: frames 2 and 3 run unseen, 4 is shown.
    EXPECT_EQ(cycle(280, animation), 4);
    // Frames run unseen count too.
    EXPECT_EQ(thread->getFramesRun(), 4);
    // Frame 4 still ends at its ideal time, start + 400, so it stays for 120 ms instead of 100.
    EXPECT_EQ(thread->getWakeTime(), start + 100 + 300);
    EXPECT_EQ(channel(animation, 0)->getPosition(), (UUPoint{4, 0}));
    EXPECT_EQ(cycle(120, animation), 5); // at T + 300, on time
    EXPECT_EQ(thread->getWakeTime(), start + 500);
}

// A background whose first redraw takes the given time of the stage's clock.
struct SlowBackground : SolidVisual {
    SlowBackground(MMStageHarness& harness, uint32_t ms)
        : SolidVisual({0, 0, 64, 48}, 0, 0xFF202020), harness(harness), ms(ms) {}
    // Moves the clock in the middle of a cycle, as a slow redraw would. Clearing ms makes later
    // draws take no time.
    void draw(MMSurface* surface) override {
        harness.advance(ms);
        ms = 0;
        SolidVisual::draw(surface);
    }
    MMStageHarness& harness;
    uint32_t ms;
};

// If the first frame were timed from before its drawing, the 30 ms would be taken out of its 100
// ms on screen.
TEST_F(Animation, TheFirstFrameCountsFromTheEndOfTheCycleThatShowedIt) {
    openScripts({numberedFrames(3, 100, true)});
    MMAnimationMolecule* animation = make(0);
    // Added after SetUp has run its two cycles, so its slow first draw falls into the first
    // cycle(0) below.
    new MMVisualMolecule(&scene, new SlowBackground(harness, 30));
    animation->play(1);
    const int32_t start = time();
    EXPECT_EQ(cycle(0, animation), 1); // drawing it takes 30 ms
    EXPECT_EQ(time(), start + 30);
    EXPECT_EQ(animation->getThread()->getWakeTime(), start + 130);
    // This reaches start + 129, one millisecond short of the wake time, and the next step reaches
    // it exactly. Frame 2 then ends at start + 230, so the delay is taken in once.
    EXPECT_EQ(cycle(99, animation), 1);
    EXPECT_EQ(cycle(1, animation), 2);
    EXPECT_EQ(animation->getThread()->getWakeTime(), start + 230);
}

TEST_F(Animation, WithoutCatchUpLatenessOnlyShiftsTheAnimation) {
    MMAnimationMolecule* animation = makeAndPlay(numberedFrames(6, 100, false));
    EXPECT_EQ(cycle(0, animation), 1);
    const int32_t start = time();
    // The clock stands at start + 280, past the ideal times of frames 2 and 3, yet frame 2 is
    // shown and gets its full 100 ms, up to start + 380.
    EXPECT_EQ(cycle(280, animation), 2);
    EXPECT_EQ(animation->getThread()->getWakeTime(), start + 380);
    EXPECT_EQ(cycle(99, animation), 2);
    EXPECT_EQ(cycle(1, animation), 3);
}

TEST_F(Animation, CountedLoopRepeatsItsFramesThenGoesOn) {
    AnimationScriptWriter script;
    script.header("loop", 1, 0, false);
    for (int16_t label = 1; label <= 4; ++label) {
        // The last two arguments open a loop at frame 1: three frames long, two passes in all, the
        // first included. Zeros on the other frames mean no loop.
        script.frame(label, 100, label == 1 ? 3 : 0, label == 1 ? 2 : 0);
        script.place(0, 0, 0, 0);
        script.picture(pictureId(label));
    }
    MMAnimationMolecule* animation = makeAndPlay(script);
    // Two passes of three frames and then frame 4 make seven steps. The eighth reaches the end and
    // hides the channel, and the ninth shows that the end is posted just once.
    EXPECT_EQ(run(animation, 9, 100), (std::vector<int32_t>{1, 2, 3, 1, 2, 3, 4, -1, -1}));
    EXPECT_EQ(log, (MMTestLog{"end"}));
    EXPECT_FALSE(animation->isPlaying());
}

TEST_F(Animation, GotosJumpToLabelsAndAnUnknownLabelEndsTheAnimation) {
    AnimationScriptWriter script;
    script.header("gotos", 1, 0, false);
    script.frame(1, 100);
    script.place(0, 0, 0, 0);
    script.picture(pictureId(1));
    // The jump takes effect once the frame's 100 ms are over, so frame 1 is still seen for one
    // step before frame 3 follows.
    script.gotoLabel(3);
    script.frame(2, 100);
    script.picture(pictureId(2));
    script.frame(3, 100);
    script.place(0, 0, 0, 0);
    script.picture(pictureId(3));
    // No frame has label 9. Frame 3 is still shown for its full time, and then the animation ends
    // as if it had run past its last frame.
    script.gotoLabel(9);
    MMAnimationMolecule* animation = makeAndPlay(script);
    EXPECT_EQ(run(animation, 3, 100), (std::vector<int32_t>{1, 3, -1}));
    EXPECT_EQ(log, (MMTestLog{"end"}));

    animation->play(2); // frame 2 sets a picture without placing a channel first: skipped
    EXPECT_EQ(run(animation, 3, 100), (std::vector<int32_t>{-1, 3, -1}));
    EXPECT_EQ(log, (MMTestLog{"end", "end"}));
}

// The end command belongs to running off the end of the script. Stopping an animation must not
// post it, or callers could not tell the two apart.
TEST_F(Animation, CommandsFireAtTheirFramesAndOnlyReachingTheEndPostsTheEndCommand) {
    AnimationScriptWriter script = numberedFrames(2, 100, false);
    script.frame(3, 100);
    script.command(7);
    script.command(8); // no such command: nothing
    openScripts({script});
    MMAnimationMolecule* animation = make(0);
    animation->setCommand(7, new LogCommand(&stage, log, "seven"));
    animation->setCommand(8, nullptr);
    animation->play(1);
    // Shows frames 1 and 2. The command sits in frame 3, which runs in the next step, so the log
    // has to be empty here.
    run(animation, 2, 100);
    EXPECT_TRUE(log.empty());
    run(animation, 1, 100);
    EXPECT_EQ(log, (MMTestLog{"seven"}));
    run(animation, 2, 100);
    EXPECT_EQ(log, (MMTestLog{"seven", "end"}));

    animation->play(1);
    EXPECT_EQ(cycle(100, animation), 1);
    // The channel is hidden at once, without waiting for a cycle. A stopped animation counts
    // neither as playing nor as finished; finished is for one that rests on a frame.
    animation->stop();
    EXPECT_EQ(shown(animation), -1);
    run(animation, 3, 100);
    EXPECT_EQ(log, (MMTestLog{"seven", "end"}));
    EXPECT_FALSE(animation->isPlaying());
    EXPECT_FALSE(animation->isFinished());
}

TEST_F(Animation, AFrameWithoutDurationRestsUntilPlayedAgain) {
    AnimationScriptWriter script = numberedFrames(2, 100, true);
    // A duration of 0 means no time limit: the thread stops its clock here, and frame 4 can be
    // reached just by playing its label.
    script.frame(3, 0);
    script.place(0, 0, 3, 0);
    script.picture(pictureId(3));
    script.frame(4, 100);
    script.place(0, 0, 4, 0);
    script.picture(pictureId(4));
    MMAnimationMolecule* animation = makeAndPlay(script);
    EXPECT_EQ(run(animation, 3, 100), (std::vector<int32_t>{1, 2, 3}));
    MMAnimationThread* thread = animation->getThread();
    EXPECT_TRUE(animation->isFinished());
    EXPECT_EQ(thread->getClockState(), MMAnimationThread::CLOCK_STOPPED);
    // Three seconds pass with catch-up on and still nothing moves, since a resting thread has no
    // due time to be late for.
    EXPECT_EQ(run(animation, 3, 1000), (std::vector<int32_t>{3, 3, 3}));

    animation->play(4);
    EXPECT_EQ(cycle(0, animation), 4);
    EXPECT_FALSE(animation->isFinished());
    // The three seconds of rest must not count as lateness, or catch-up would run frame 4 unseen
    // and go straight to the end.
    EXPECT_EQ(thread->getDueTime(), time() + 100); // the clock starts anew
    EXPECT_EQ(run(animation, 1, 100), (std::vector<int32_t>{-1}));
    EXPECT_EQ(log, (MMTestLog{"end"}));
}

// Script positions and layers are offsets. The animation adds its origin and base layer, and both
// can change while it plays.
TEST_F(Animation, PlacingMovesHidesAndLayersRelativeToTheOrigin) {
    AnimationScriptWriter script;
    script.header("place", 2, 0, false);
    script.frame(1, 100);
    script.place(0, 2, 5, 6);
    script.picture(pictureId(1));
    script.place(1, 0, 0, 0);
    script.picture(pictureId(2));
    script.frame(2, 100);
    // A layer of -2 is a code, not an offset: the picture and the layer of 7 stay, and the
    // position becomes 7 + 10, 8 + 20.
    script.place(0, -2, 7, 8); // moves only
    script.frame(3, 100);
    // A layer of -1 hides the channel but still moves it, to 9 + 10, 9 + 20.
    script.place(0, -1, 9, 9); // hides and moves
    script.frame(4, 0);
    openScripts({script});
    MMAnimationMolecule* animation = make(0);
    // The values set the origin and are not added to the old one, which is why repeating the same
    // call further down changes nothing.
    animation->moveBy(10, 20);
    animation->changeLayer(5);
    animation->play(1);

    EXPECT_EQ(cycle(0, animation), 1);
    EXPECT_EQ(channel(animation, 0)->getPosition(), (UUPoint{15, 26}));
    EXPECT_EQ(channel(animation, 0)->getLayer(), 7);
    EXPECT_EQ(channel(animation, 1)->getLayer(), 5);
    EXPECT_EQ(cycle(100, animation), 1);
    EXPECT_EQ(channel(animation, 0)->getPosition(), (UUPoint{17, 28}));
    EXPECT_EQ(cycle(100, animation), -1);
    EXPECT_EQ(channel(animation, 0)->getPosition(), (UUPoint{19, 29}));

    animation->moveBy(10, 20); // the same origin: nothing moves
    EXPECT_EQ(channel(animation, 0)->getPosition(), (UUPoint{19, 29}));
    // Taking the origin back to zero leaves the script's own offsets: 19 - 10 and 29 - 20 give (9,
    // 9).
    animation->moveBy(0, 0);
    EXPECT_EQ(channel(animation, 0)->getPosition(), (UUPoint{9, 9}));
    EXPECT_EQ(channel(animation, 1)->getPosition(), (UUPoint{0, 0}));
    animation->changeLayer(3);
    // Base layer 3 plus the 2 from frame 1. The codes -2 and -1 in the later frames did not
    // replace that offset.
    EXPECT_EQ(channel(animation, 0)->getLayer(), 5);
    EXPECT_EQ(animation->getBaseLayer(), 3);
}

// Channels exist from construction on, before the animation is played, and deleting the animation
// must take them off the stage again.
TEST_F(Animation, ChannelsStartHiddenAtTheirLayersAndGoToTheTopEnclosure) {
    openScripts({numberedFrames(1, 100, false)});
    MMAnimationMolecule* animation = make(0);
    EXPECT_EQ(animation->getPictureChannelCount(), 1);
    EXPECT_EQ(animation->getEnclosureVisual(), nullptr);
    EXPECT_EQ(channel(animation, 0)->getEnclosure(), stage.getTopEnclosure());
    EXPECT_EQ(channel(animation, 0)->getLayer(), 1);
    EXPECT_FALSE(channel(animation, 0)->isShown());
    EXPECT_FALSE(animation->isPlaying());
    EXPECT_STREQ(animation->getThread()->getName(), "numbered");
    EXPECT_EQ(animation->getThread()->getPriority(), 100);
    delete animation;
    // The test adds no other visuals, so a count above zero would mean that a channel outlived its
    // animation.
    EXPECT_EQ(stage.getTopEnclosure()->getVisuals().count(), 0);
}

// Here the origin and base layer act on the enclosing box, and the channel lives in the box's
// child enclosure instead of the top one.
TEST_F(Animation, AnEnclosureBoxPutsTheChannelsInAnEnclosureOfTheirOwn) {
    AnimationScriptWriter script;
    script.header("boxed", 1, 0, false);
    script.enclosureLayer(40);
    script.frame(1, 100);
    script.enclosureBox(0, 0, 20, 10);
    script.place(0, 0, 2, 2);
    script.picture(pictureId(1));
    openScripts({script});
    MMAnimationMolecule* animation = make(0);
    animation->moveBy(4, 8);
    MMEnclosureVisual* box = animation->getEnclosureVisual();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getLayer(), 40);
    EXPECT_EQ(box->getEnclosure(), stage.getTopEnclosure());
    EXPECT_EQ(channel(animation, 0)->getEnclosure(), box->getChild());
    animation->play(1);
    EXPECT_EQ(cycle(0, animation), 1);
    // The script's box {0, 0, 20, 10} shifted by the origin (4, 8). Its size stays 20 x 10.
    EXPECT_EQ(box->getRectangle(), MMRect(4, 8, 24, 18));
    animation->moveBy(0, 0);
    EXPECT_EQ(box->getRectangle(), MMRect(0, 0, 20, 10));
    animation->changeLayer(2);
    // The base layer 2 is added to the script's enclosure layer 40.
    EXPECT_EQ(box->getLayer(), 42);
    delete animation;
    EXPECT_EQ(stage.getTopEnclosure()->getVisuals().count(), 0);
}

// State 1 means playing from frame 1 and state 0 stopped. Setting the state it already has must
// change nothing.
TEST_F(Animation, StatesStartAndStopWithoutRestarting) {
    MMAnimationMolecule* animation = makeAndPlay(numberedFrames(4, 100, false));
    run(animation, 2, 100);
    animation->setState(1); // already playing: no restart
    // A restart would show frame 1 here instead of going on to frame 3.
    EXPECT_EQ(cycle(100, animation), 3);
    animation->setState(0);
    EXPECT_FALSE(animation->isPlaying());
    EXPECT_EQ(cycle(100, animation), -1);
    animation->setState(0);
    EXPECT_EQ(animation->getState(), 0);
    animation->setState(1);
    EXPECT_EQ(cycle(100, animation), 1);
    EXPECT_TRUE(log.empty());
    // An unknown label is not refused at the call. The next cycle finds no such frame, hides the
    // channel and posts the end command.
    animation->play(42); // no frame carries it: the end
    EXPECT_EQ(cycle(0, animation), -1);
    EXPECT_EQ(log, (MMTestLog{"end"}));
}

TEST_F(Animation, ClickOnAChannelPostsTheClickCommand) {
    // The frame has no duration, so the picture stays under the pointer while the click is
    // delivered.
    MMAnimationMolecule* animation = makeAndPlay(numberedFrames(1, 0, false));
    animation->setClickCommand(new LogCommand(&stage, log, "click"));
    EXPECT_EQ(cycle(0, animation), 1);
    // The picture covers x from 1 to 8 and y from 0 to 7, so the point lies inside. The command
    // reaches the log after one more cycle.
    harness.click(3, 3); // picture 1 at (1, 0), 8 x 8
    harness.cycles(1);
    EXPECT_EQ(log, (MMTestLog{"click"}));
    animation->setClickCommand(nullptr);
    EXPECT_EQ(channel(animation, 0)->getMouseInterpreter(), nullptr);
}

// Incomplete scripts must still reach their end and post the end command once, so that whoever
// waits for it is not left hanging.
TEST_F(Animation, ScriptsWithoutTheirHeaderRowsEndCleanly) {
    AnimationScriptWriter noCounts; // no picture channel count
    noCounts.row(0);
    noCounts.row(2, 0);
    noCounts.row(3, 0);
    noCounts.frame(1, 100);
    // Places a channel the script never declared, so this row has to be passed over.
    noCounts.place(0, 0, 0, 0);
    AnimationScriptWriter boxWithoutLayer = numberedFrames(1, 100, false);
    // A box row without an enclosure layer makes no enclosure, as the null check below expects.
    boxWithoutLayer.enclosureBox(0, 0, 5, 5);
    AnimationScriptWriter noFrames;
    noFrames.header("empty", 1, 0, false);
    openScripts({noCounts, boxWithoutLayer, noFrames});
    for (int32_t script : {0, 1, 2, 7 /* not in the file */}) {
        SCOPED_TRACE(script);
        log.clear();
        MMAnimationMolecule* animation = make(script);
        EXPECT_EQ(animation->getEnclosureVisual(), nullptr);
        animation->play(1);
        // The first cycle runs frame 1 where there is one, and the second passes its 100 ms. A
        // script without frames has ended by then as well.
        harness.cycles(2, 100);
        EXPECT_EQ(log, (MMTestLog{"end"}));
        EXPECT_FALSE(animation->isPlaying());
        delete animation;
    }
}

// Frames 1 and 3 rest; frames 2 and 4 last 100 ms; frame n shows picture n.
AnimationScriptWriter restingFrames() {
    AnimationScriptWriter script;
    script.header("resting", 1, 0, false);
    for (int16_t label = 1; label <= 4; ++label) {
        // Odd labels rest and even ones are timed, so playing an even label runs one frame and
        // then comes to a rest or the end.
        script.frame(label, label % 2 ? 0 : 100);
        script.place(0, 0, 0, 0);
        script.picture(pictureId(label));
    }
    return script;
}

TEST_F(Animation, ResourcesHeldWhileTheAnimationExists) {
    openScripts({restingFrames()});
    for (int32_t mode : {MMAnimationResourceUsage::RESOURCES_WHILE_EXISTING,
                         MMAnimationResourceUsage::RESOURCES_LOADED}) {
        SCOPED_TRACE(mode);
        MMAnimationMolecule* animation = make(0, mode);
        // One reference for each picture the script uses is taken at construction, before any
        // frame runs.
        for (int16_t i = 1; i <= 4; ++i)
            EXPECT_EQ(pictures.referencesTo(i), 1);
        animation->play(1);
        harness.cycles(1);
        EXPECT_EQ(pictures.referencesTo(1), 2); // the script's and the channel's
        animation->stop();
        delete animation;
        // Deleting the animation has to give back both the script's references and the one its
        // channel took.
        for (int16_t i = 1; i <= 4; ++i)
            EXPECT_EQ(pictures.referencesTo(i), 0);
    }
}

// The script's own count on picture i is the count less the channel's.
TEST_F(Animation, ResourcesHeldWhilePlayingAreTakenAndDroppedOnceEach) {
    openScripts({restingFrames()});
    MMAnimationMolecule* animation = make(0, MMAnimationResourceUsage::RESOURCES_WHILE_PLAYING);
    MMAnimationThread* thread = animation->getThread();
    // The channel's reference is taken off whether or not it is shown, because a channel can keep
    // its picture while hidden.
    auto scriptCount = [&](int16_t i) {
        return pictures.referencesTo(i) -
               (channel(animation, 0)->getPicture().index() == i ? 1 : 0);
    };
    EXPECT_EQ(scriptCount(2), 0);
    animation->play(1);
    harness.cycles(1); // rests on its first frame
    // Resting counts as not playing for this mode: the script's references are dropped, while the
    // channel's own keeps picture 1 on screen.
    EXPECT_TRUE(animation->isFinished());
    EXPECT_FALSE(thread->holdsResources());
    EXPECT_EQ(scriptCount(1), 0);
    animation->play(2);
    // References are taken by play() itself, before the frame runs, and the cycle that follows
    // must not take a second set.
    EXPECT_EQ(scriptCount(2), 1);
    EXPECT_EQ(cycle(0, animation), 2);
    EXPECT_EQ(scriptCount(2), 1);
    EXPECT_EQ(cycle(100, animation), 3); // rests again
    EXPECT_EQ(scriptCount(3), 0);
    animation->stop(); // the last slice of a resting thread drops nothing more
    for (int16_t i = 1; i <= 4; ++i)
        EXPECT_EQ(scriptCount(i), 0);
    animation->play(4);
    EXPECT_EQ(cycle(0, animation), 4);
    // The animation starts at frame 4, yet picture 1 is held as well: the whole script's pictures
    // are taken, not just those of the frames ahead.
    EXPECT_EQ(scriptCount(1), 1);
    harness.cycles(1, 100); // runs to the end
    EXPECT_EQ(log, (MMTestLog{"end"}));
    for (int16_t i = 1; i <= 4; ++i)
        EXPECT_EQ(scriptCount(i), 0);
    delete animation;
    for (int16_t i = 1; i <= 4; ++i)
        EXPECT_EQ(pictures.referencesTo(i), 0);
}

// The script has catch-up off, so the skip comes from the request alone. Frames 2 to 4 run unseen
// in one cycle, and the skip stops at frame 5, the first without a duration.
TEST_F(Animation, RequestedCatchUpSkipsToTheNextRestingFrame) {
    AnimationScriptWriter script = numberedFrames(4, 100, false);
    script.frame(5, 0);
    script.place(0, 0, 5, 0);
    script.picture(pictureId(5));
    script.frame(6, 100);
    MMAnimationMolecule* animation = makeAndPlay(script);
    EXPECT_EQ(cycle(0, animation), 1);
    animation->getThread()->requestCatchUp();
    EXPECT_EQ(cycle(100, animation), 5);
    EXPECT_TRUE(animation->isFinished());
    EXPECT_EQ(animation->getThread()->getFramesRun(), 5);
}

// Frame 1 starts sound 0 (250 ms) on channel 0; frames 2 and 3 loop while it plays.
TEST_F(Animation, WhileSoundLoopEndsAtTheFirstLoopEndAfterTheSound) {
    AnimationScriptWriter script;
    script.header("while sound", 1, 1, false);
    for (int16_t label = 1; label <= 4; ++label) {
        // Frame 2 opens a loop of two frames, and -1 in place of a pass count repeats it for as
        // long as the sound plays.
        script.frame(label, 100, label == 2 ? 2 : 0, label == 2 ? -1 : 0);
        script.place(0, 0, 0, 0);
        script.picture(pictureId(label));
        if (label == 1) {
            script.selectSound(0);
            script.sound(soundId(0));
        }
    }
    MMAnimationMolecule* animation = makeAndPlay(script);
    ASSERT_EQ(animation->getSoundChannelCount(), 1);
    // Counted from frame 1, frame 3 runs at 200 ms with the sound still on, so the loop repeats.
    // It runs again at 400 ms, after the 250 ms sound, and frame 4 follows at 500 ms.
    EXPECT_EQ(run(animation, 7, 100), (std::vector<int32_t>{1, 2, 3, 2, 3, 4, -1}));
    EXPECT_FALSE(animation->getSoundChannel(0)->isPlaying());
}

TEST_F(Animation, GotoIfSilentWaitsForTheSound) {
    AnimationScriptWriter script;
    script.header("if silent", 1, 1, false);
    for (int16_t label = 1; label <= 4; ++label) {
        script.frame(label, 100);
        script.place(0, 0, 0, 0);
        script.picture(pictureId(label));
        if (label == 1) {
            script.selectSound(0);
            script.sound(soundId(0));
        } else if (label == 2) {
            // Frame 2 jumps to frame 4 once channel 0 is silent. Until then frame 3 follows, and
            // its goto leads back here.
            script.gotoIfSilent(0, 4);
        } else if (label == 3) {
            script.gotoLabel(2);
        }
    }
    MMAnimationMolecule* animation = makeAndPlay(script);
    // Frame 2 runs 100, 300 and 500 ms after frame 1. At 300 ms the sound's 250 ms are over, but
    // cycle() polls the channels after the frames, so the jump comes from the run at 500 ms.
    EXPECT_EQ(run(animation, 7, 100), (std::vector<int32_t>{1, 2, 3, 2, 3, 2, 4}));
}

TEST_F(Animation, SelectingASoundChannelKeepsOrDropsARequestNotYetStarted) {
    for (bool keep : {true, false}) {
        SCOPED_TRACE(keep);
        AnimationScriptWriter script;
        script.header("keep", 1, 1, false);
        script.frame(1, 100);
        script.selectSound(0, false, true);
        script.sound(soundId(1));
        // Within one frame the sound row is just a request. Selecting the same channel again in
        // that frame either keeps the request, with its looping flag, or discards it before it
        // starts.
        script.selectSound(0, keep);
        openScripts({script});
        MMAnimationMolecule* animation = make(0);
        animation->play(1);
        cycle(0, animation);
        MMGenericSoundChannel* channel = animation->getSoundChannel(0);
        EXPECT_EQ(channel->isPlaying(), keep);
        EXPECT_EQ(channel->isLoopingSound(), keep);
        animation->stop();
        EXPECT_FALSE(channel->isPlaying());
        delete animation;
    }
}

// Frames of 100 ms with catch-up; frame 2, run 180 ms late, starts a sound.
TEST_F(Animation, ASoundOnChannelZeroRestartsTheFrameClock) {
    for (int16_t soundChannel : {0, 1}) {
        SCOPED_TRACE(soundChannel);
        AnimationScriptWriter script;
        script.header("sound clock", 1, 2, true);
        for (int16_t label = 1; label <= 4; ++label) {
            script.frame(label, 100);
            script.place(0, 0, 0, 0);
            script.picture(pictureId(label));
            if (label == 2) {
                script.selectSound(soundChannel);
                script.sound(soundId(1));
            }
        }
        openScripts({script});
        MMAnimationMolecule* animation = make(0);
        animation->play(1);
        EXPECT_EQ(cycle(0, animation), 1);
        // On channel 0 the late frame 2 is shown and lasts 100 ms from now. On channel 1 catch-up
        // goes on to frame 4, whose ideal end at start + 400 is 120 ms away.
        EXPECT_EQ(cycle(280, animation), soundChannel == 0 ? 2 : 4);
        EXPECT_EQ(animation->getThread()->getDueTime(), time() + (soundChannel == 0 ? 100 : 120));
        EXPECT_TRUE(animation->getSoundChannel(soundChannel)->isPlaying());
        delete animation;
    }
}

// Sound 1 lasts a second, far longer than these 100 ms steps, so silence here comes from the
// animation and not from the sound running out.
TEST_F(Animation, RestingStoppingAndEndingStopTheSounds) {
    AnimationScriptWriter script;
    script.header("sounds stop", 1, 1, false);
    script.frame(1, 100);
    script.selectSound(0);
    script.sound(soundId(1));
    script.frame(2, 0);
    script.frame(3, 100);
    script.selectSound(0);
    script.sound(soundId(1));
    script.frame(4, 100);
    MMAnimationMolecule* animation = makeAndPlay(script);
    MMGenericSoundChannel* channel = animation->getSoundChannel(0);
    cycle(100, animation);
    EXPECT_TRUE(channel->isPlaying());
    cycle(100, animation); // rests on frame 2
    EXPECT_FALSE(channel->isPlaying());
    animation->play(3);
    cycle(100, animation);
    EXPECT_TRUE(channel->isPlaying());
    // Moving on from frame 3 to frame 4 leaves the sound alone; the end of the script stops it in
    // the next step.
    cycle(100, animation);
    EXPECT_TRUE(channel->isPlaying());
    cycle(100, animation); // the end
    EXPECT_FALSE(channel->isPlaying());
    EXPECT_EQ(log, (MMTestLog{"end"}));
}

// Unlike a rest reached from an earlier frame, a rest on the very frame that play() started leaves
// the sound on until stop().
TEST_F(Animation, ASoundTheFirstFrameStartsPlaysOnWhileTheThreadRests) {
    AnimationScriptWriter script;
    script.header("first rests", 1, 1, false);
    script.frame(1, 0);
    script.selectSound(0);
    script.sound(soundId(1));
    script.frame(2, 100);
    MMAnimationMolecule* animation = makeAndPlay(script);
    MMGenericSoundChannel* channel = animation->getSoundChannel(0);
    cycle(0, animation); // rests on frame 1
    EXPECT_TRUE(animation->isFinished());
    EXPECT_EQ(animation->getThread()->getClockState(), MMAnimationThread::CLOCK_STOPPED);
    EXPECT_TRUE(channel->isPlaying());
    animation->stop();
    cycle(0, animation);
    EXPECT_FALSE(channel->isPlaying());
}

// Two overlapping channels over a grey background, drawn in layer order.
TEST_F(Animation, TwoChannelFrameMatchesTheGoldenImage) {
    new MMVisualMolecule(&scene, new SolidVisual({0, 0, 64, 48}, 0, 0xFF202020));
    AnimationScriptWriter script;
    script.header("two", 2, 0, false);
    script.frame(1, 100);
    script.place(0, 2, 4, 4);
    script.picture(pictureId(1));
    script.place(1, 1, 8, 8);
    script.picture(pictureId(3));
    script.frame(2, 100);
    script.place(1, 3, 30, 20);
    openScripts({script});
    MMAnimationMolecule* animation = make(0);
    animation->play(1);
    harness.cycles(1);
    // Channel 1 has the lower layer, so it is listed first and channel 0 covers the shared square
    // from 8 to 11.
    EXPECT_TRUE(frameShows({{{8, 8, 16, 16}, kColours[3]}, {{4, 4, 12, 12}, kColours[1]}}));
    harness.cycles(1, 100);
    // Frame 2 moves channel 1 and has no picture row, so the channel keeps picture 3. Channel 0
    // has no row at all and stays where it was.
    EXPECT_TRUE(frameShows({{{4, 4, 12, 12}, kColours[1]}, {{30, 20, 38, 28}, kColours[3]}}));
}

// The same from files: a written picture file, pictures loaded with the animation.
TEST_F(Animation, AnimationFromWrittenFilesPlaysToItsFrames) {
    new MMVisualMolecule(&scene, new SolidVisual({0, 0, 64, 48}, 0, 0xFF202020));
    PictureFileWriter pictureFile(7);
    const uint32_t colours[] = {0xFFC00000, 0xFF0000C0};
    for (int32_t i = 0; i < 2; ++i) {
        PictureSource picture;
        // Gives one picture of 6 x 6 and one of 4 x 10, so mixed-up pictures or swapped sides
        // would show in the frame check.
        picture.width = 6 - 2 * i;
        picture.height = 6 + 4 * i;
        // Pixels are stored lowest byte first: 0xFFC00000 becomes 00, 00, C0, FF.
        for (int32_t p = 0; p < picture.width * picture.height; ++p)
            for (int b = 0; b < 4; ++b)
                picture.pixels.push_back(uint8_t(colours[i] >> (8 * b)));
        pictureFile.addPicture(picture);
    }
    ASSERT_TRUE(writeResourceFile(folder.file("pics.mmp"), pictureFile.write()));
    std::unique_ptr<MMPictureLoader> pictureLoader(
        MMPictureLoader::open(folder.path(), "pics.mmp", false));
    ASSERT_NE(pictureLoader, nullptr);
    AnimationScriptWriter script;
    script.header("from files", 2, 0, false);
    script.frame(1, 100);
    script.place(0, 1, 2, 2);
    script.picture(7 << 16 | 0);
    script.place(1, 2, 5, 5);
    script.picture(7 << 16 | 1);
    script.frame(2, 100);
    script.place(0, 3, 20, 10);
    MMAnimationMolecule* animation =
        makeAndPlay(script, MMAnimationResourceUsage::RESOURCES_LOADED);
    harness.cycles(1);
    EXPECT_TRUE(frameShows({{{2, 2, 8, 8}, colours[0]}, {{5, 5, 9, 15}, colours[1]}}));
    harness.cycles(1, 100);
    EXPECT_TRUE(frameShows({{{5, 5, 9, 15}, colours[1]}, {{20, 10, 26, 16}, colours[0]}}));
    // The picture loader is local to this test and goes before TearDown finishes the stage, so the
    // animation must release its pictures here.
    delete animation;
}

} // namespace
