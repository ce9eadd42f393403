/*
 * Checks the animation molecules by writing small scripts and records, opening them and running
 * the stage for a number of passes. Results are read from counters, the event recorder or the
 * molecule itself. The tests delete their molecules themselves, in some cases while a command is
 * queued or a wait is armed.
 */
#include "game/content/characters/AnimationPauseNotify.h"
#include "game/content/characters/ClickableAnimation.h"
#include "game/content/characters/ControlledAnimation.h"
#include "game/content/characters/EventAnimation.h"
#include "game/content/characters/MMClassCommand1Parameter.h"
#include "game/content/characters/PauseNotifyAnimation.h"
#include "game/content/testsupport/CastFixture.h"

#include <map>

namespace {

struct PauseCounter : AnimationPauseNotify {
    void animationPaused(PauseNotifyAnimation*) override { ++paused; }
    int paused = 0;
};

struct AnimEventLog : CommandCallbackClass {
    void onAnimEvent(int16_t index) override { indexes.push_back(index); }
    std::vector<int16_t> indexes;
};

class AnimationMolecules : public CastTest {};

TEST_F(AnimationMolecules, PauseNotifyTellsOncePerPlayAndNotWhenStopped) {
    openScripts();
    PauseCounter counter;
    auto* animation = new PauseNotifyAnimation(&scene, scriptId(kOtherScript), &counter, 1);
    animation->play(1);
    // Five passes of 20 ms reach 100 ms, the length of the frame, without yet going past it.
    run(5, 20);
    EXPECT_EQ(counter.paused, 0) << "100 ms of frame 1 not over";
    EXPECT_TRUE(runUntil([&] { return counter.paused == 1; }, 10));
    // The animation stays paused during these passes, so a watcher that reported on every poll
    // would raise the count above 1.
    run(10);
    EXPECT_EQ(counter.paused, 1);
    EXPECT_FALSE(animation->isWatching());

    animation->play(2);
    run(2);
    // Stopped two passes into the second play: the count must stay at the 1 left by the first.
    animation->stop();
    run(20);
    EXPECT_EQ(counter.paused, 1);
    delete animation;
}

TEST_F(AnimationMolecules, EventMarkers) {
    openScripts();
    auto* animation = new PauseNotifyAnimation(&scene, scriptId(kBodyScript), nullptr, 1);
    EXPECT_TRUE(hasEventMarker(animation, -1));
    EXPECT_TRUE(hasEventMarker(animation, 11));
    EXPECT_FALSE(hasEventMarker(animation, 4));
    delete animation;
}

TEST_F(AnimationMolecules, EventAnimationPostsItsEndEventOnce) {
    AnimationScriptWriter ending;
    ending.header("ending", 1, 0, false);
    ending.frame(1, 100);
    ending.place(0, 1, 0, 0);
    ending.picture(pictureId(kBodyPicture));
    const int32_t script = addScript(ending.rows());
    openScripts();
    auto* animation = new EventAnimation(&scene, scriptId(script), 1);
    animation->setEndEvent({55, 1, 2, 3});
    animation->play(1);
    // Runs on well after the single frame, so that an end event posted a second time would be
    // recorded too.
    run(30);
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0], (EMEvent{55, 1, 2, 3}));
    delete animation;
}

// A clone that reached its deleted target would touch freed memory: AddressSanitizer shows it.
TEST_F(AnimationMolecules, AnimEventQueuedForADeletedTargetIsDropped) {
    openScripts();
    auto* target = new AnimEventLog;
    std::unique_ptr<MMCommand> command(makeAnimEventCommand(target, &stage, 7));
    command->post();
    command->post();
    run(1);
    // Each post queues a clone, so one command object can be posted repeatedly and delivers 7 both
    // times.
    EXPECT_EQ(target->indexes, (std::vector<int16_t>{7, 7}));
    command->post();
    delete target;
    run(1); // the queued clone finds its target gone
    SUCCEED();
}

TEST_F(AnimationMolecules, ClickableChoosesSegmentsByWeightAndOnlyWhenEnabled) {
    RecordWriter record;
    // Each point of field 3 pairs a label with a weight: label 2 has 3, label 3 has 1, and label
    // 10 has -5, which is raised to 1. The weights add up to 5, so 500 draws give about 300, 100
    // and 100 plays.
    record.ref(0, kBodyScript).i32(1, 3).point(3, 2, 3).point(3, 3, 1).point(3, 10, -5);
    const int32_t id = addRecord(record);
    openScripts();
    MMScriptHandle handle(scriptId(id));
    auto* animation = new ClickableAnimation(&scene, handle, 10);
    ASSERT_EQ(animation->getSegments().size(), 3u);
    EXPECT_EQ(animation->getSegments()[2].weight, 1) << "a weight below 1 counts as 1";
    EXPECT_TRUE(animation->isEnabled());
    EXPECT_EQ(animation->getBaseLayer(), 13);
    std::map<int32_t, int> plays;
    for (int i = 0; i < 500; ++i) {
        animation->onAnimEvent(0);
        // Field 2 of the row the thread stands on is the label of the segment just chosen.
        ++plays[animation->getScript().getU16(animation->getThread()->getRow(), 2)];
    }
    // The expected ratio is 300 to 100; the tolerance leaves room for chance.
    EXPECT_NEAR(plays[2] / double(plays[3]), 3.0, 0.8);
    EXPECT_GT(plays[10], 40);
    animation->disableAndStop();
    animation->onAnimEvent(0);
    EXPECT_FALSE(animation->isPlaying());
    delete animation;
}

TEST_F(AnimationMolecules, ControlledWaitsBetweenSegmentsAndNotWhenDisabled) {
    AnimationScriptWriter controlled;
    controlled.header("controlled", 1, 0, false);
    for (int16_t label : {1, 2}) {
        // Each segment shows its frame for 100 ms, with x equal to its label, then gives command 1
        // and pauses on the frame without duration.
        controlled.frame(label, 100);
        controlled.place(0, 1, label, 0);
        controlled.picture(pictureId(kBodyPicture));
        controlled.command(1);
        controlled.frame(0, 0);
    }
    const int32_t script = addScript(controlled.rows());
    RecordWriter record;
    // The last two numbers bound the wait in seconds: 5 to 10, checked below as 4800 to 10100 ms
    // to allow for the length of the passes.
    record.ref(0, script).four(4, 2, 1, 5, 10);
    const int32_t id = addRecord(record);
    openScripts();
    MMScriptHandle handle(scriptId(id));
    auto* animation = new ControlledAnimation(&scene, handle, 0);
    run(20, 10); // label 1 plays, command 1 arms the wait
    ASSERT_TRUE(animation->getTimer().isArmed());
    const uint32_t armedAt = harness.now();
    // Label 2 moves channel 0 to x = 2.
    auto atLabel2 = [&] { return animation->getChannelVisual(0)->getPosition().x == 2; };
    EXPECT_TRUE(runUntil(atLabel2, 1200));
    const uint32_t waited = harness.now() - armedAt;
    EXPECT_GE(waited, 4800u);
    EXPECT_LE(waited, 10100u);
    EXPECT_TRUE(animation->getTimer().isArmed()) << "the next wait";
    // Disabled while a wait is armed: the wait still runs out, and its end must not start a
    // segment.
    animation->disableAndStop();
    EXPECT_TRUE(runUntil([&] { return !animation->getTimer().isArmed(); }, 1200));
    run(5);
    EXPECT_FALSE(animation->isPlaying())
        << "a disabled animation plays no segment when the wait ends";
    delete animation;
}

} // namespace
