/*
 * Puts one character through its performances on the fixture's stage and checks what reaches the
 * event recorder. SetUp writes a host record and its performance records, opens them as scripts
 * and builds the character from the host's script id. A test then calls perform, lets cycles of 10
 * ms pass with run or runUntil, and looks at the recorded events, the performer in use, the loaded
 * animations or the mouth's picture. Tests that look at the mouth load the base animation first.
 * The last two tests leave the character alone and check EventSound and the mapping from levels to
 * shapes.
 */
#include "framework/mm/sound/MMArcadeSoundChannel.h"
#include "game/content/characters/AnimationWithSoundPerformer.h"
#include "game/content/characters/Character.h"
#include "game/content/characters/CharacterPerformance.h"
#include "game/content/characters/EventSound.h"
#include "game/content/characters/LipsAnimationThread.h"
#include "game/content/characters/PauseNotifyAnimation.h"
#include "game/content/characters/SoundAnimator.h"
#include "game/content/characters/SoundPerformer.h"
#include "game/content/testsupport/CastFixture.h"

#include "framework/mm/sound/MMGenericSoundChannel.h"
#include "framework/mm/stage/MMPictureVisual.h"
#include "game/events/CarouselTimer.h"

namespace {

// These values go into field 0 of the records and are what perform and getPerformance take. 42
// belongs to no record, and 400 belongs to one that the character refuses.
enum Number : int32_t {
    SOUND_ONLY = 5,
    ONE_SEGMENT = 6,
    LOOPING = 7,
    SPEECH = 8,
    EMPTY = 9,
    INHERITS = 10,
    REPLACES = 11,
    CYCLE_A = 12,
    CYCLE_B = 13,
    KEPT_A = 14,
    KEPT_B = 15,
    THIRD = 16,
    NO_SEGMENTS = 17,
    SHORT_SPEECH = 18,
    EMPTY_SPEECH = 19
};

class Characters : public CastTest {
  protected:
    // The host's record with one performance record per number above (and one of 400).
    void SetUp() override {
        CastTest::SetUp();
        RecordWriter speech;
        // This record is also the base that INHERITS and REPLACES point to through field 1, so
        // changing its sound, its segment or its labels changes what those two are expected to
        // return.
        speech.i32(0, SPEECH).i32(8, kSpeech).four(9, 2, 1, 0, 0).u16(5, 10).u16(6, 11);
        const int32_t speechRecord = addRecord(speech);
        // The position in this vector decides the order of the references in the host, whatever
        // order the entries are filled in below.
        std::vector<RecordWriter> records(10);
        records[0].i32(0, SOUND_ONLY).i32(8, kShortSound);
        records[1].i32(0, ONE_SEGMENT).four(9, 3, 1, 0, 0);
        records[2].i32(0, LOOPING).i32(2, 2).four(9, 2, 1, 50, 50).four(9, 3, 1, 50, 50);
        records[3].i32(0, EMPTY);
        // With nothing but a number and a base reference, the sound and closing label 11 read from
        // this performance can only come from the speech record.
        records[4].i32(0, INHERITS).ref(1, speechRecord);
        // Its own sound takes the place of the base's sound and is not added to it, while the one
        // segment still comes from the base.
        records[5].i32(0, REPLACES).ref(1, speechRecord).i32(8, kLongSound);
        // The sound is a usable one, so a refusal of this record can only be due to its number.
        records[6].i32(0, 400).i32(8, kShortSound);
        records[7].i32(0, NO_SEGMENTS).ref(3, kOtherScript);
        records[9].i32(0, EMPTY_SPEECH).i32(8, kEmptySpeech).four(9, 2, 1, 0, 0);
        records[8].i32(0, SHORT_SPEECH).i32(8, kShortSound).four(9, 2, 1, 0, 0).u16(6, 11);
        RecordWriter host;
        // The name has 43 characters, which is more than the character keeps: the copy ends after
        // 31, in the middle of "the".
        host.i32(0, 0)
            .text(1, "Quizmaster Extraordinaire of the Grand Hall")
            .ref(2, kBodyScript)
            .i32(3, 2)
            .point(4, 4, 0);
        host.ref(5, speechRecord);
        for (const RecordWriter& r : records)
            host.ref(5, addRecord(r));
        // A cycle of base records, and two records that keep the same other animation.
        const int32_t cycleA = int32_t(scripts.size());
        // The next record added gets index cycleA, so the first record can name the second as
        // cycleA + 1 before that one exists. Adding any record between the two would break the
        // cycle.
        host.ref(5,
                 addRecord(RecordWriter().i32(0, CYCLE_A).ref(1, cycleA + 1).i32(8, kShortSound)));
        host.ref(5, addRecord(RecordWriter().i32(0, CYCLE_B).ref(1, cycleA).i32(8, kShortSound)));
        // Field 4 is what sets these two apart from NO_SEGMENTS, which names the same script but
        // has its animation unloaded at the end.
        host.ref(5, addRecord(RecordWriter().i32(0, KEPT_A).ref(3, kOtherScript).i32(4, 0)));
        host.ref(5, addRecord(RecordWriter().i32(0, KEPT_B).ref(3, kOtherScript).i32(4, 0)));
        host.ref(5, addRecord(RecordWriter().i32(0, THIRD).ref(3, kThirdScript)));
        // The host goes in last because it refers to the indexes addRecord returned for the
        // others. The scripts are opened once all records are in, and only then can the character
        // read its own.
        hostRecord = addRecord(host);
        openScripts();
        character = std::make_unique<Character>(&stage, scriptId(hostRecord));
    }
    void TearDown() override {
        // The character was built on the address of the fixture's stage, so it has to go before
        // the base class takes the fixture down.
        character.reset();
        CastTest::TearDown();
    }
    // Needs a loaded base animation, since the pointer is used unchecked. The cast relies on
    // channel 6 holding a picture visual.
    MMPictureVisual* mouth() const {
        return static_cast<MMPictureVisual*>(character->getBaseAnimation()->getChannelVisual(6));
    }
    // The mouth pictures have consecutive ids starting at pictureId(0), so the difference is the
    // shape: an id two above the first means shape 2.
    int32_t mouthShape() const { return mouth()->getPicture().getId() - pictureId(0); }

    int32_t hostRecord = -1;
    std::unique_ptr<Character> character;
};

TEST_F(Characters, ReadsItsRecordAndRefusesBadPerformanceRecords) {
    EXPECT_EQ(character->getId(), 0);
    EXPECT_STREQ(character->getName(), "Quizmaster Extraordinaire of th")
        << "31 characters and the terminator";
    EXPECT_TRUE(character->hasPerformance(SPEECH));
    // The record is found but disabled, as it has a number and nothing to play. That differs from
    // a number without a record.
    EXPECT_FALSE(character->getPerformance(EMPTY)->isEnabled());
    EXPECT_FALSE(character->hasPerformance(CYCLE_A)) << "a cycle of base records";
    EXPECT_FALSE(character->hasPerformance(CYCLE_B));
    EXPECT_FALSE(character->hasPerformance(400));
    const CharacterPerformance* inherits = character->getPerformance(INHERITS);
    EXPECT_EQ(inherits->getSounds(), (std::vector<int32_t>{kSpeech}));
    EXPECT_EQ(inherits->getClosingLabel(), 11);
    EXPECT_EQ(character->getPerformance(REPLACES)->getSounds(), (std::vector<int32_t>{kLongSound}));
    EXPECT_EQ(character->getPerformance(REPLACES)->getSegments().size(), 1u);
}

TEST_F(Characters, PerformancesItCannotPlayEndAtOnce) {
    character->loadBaseAnimation(&scene);
    // Four ways of being unplayable: a disabled record, a number without a record, a number that
    // is refused although it has a record, and a negative number. Each event carries its number,
    // so the last one recorded also shows that the order was kept.
    for (int32_t number : {int32_t(EMPTY), 42, 400, -1}) {
        const EMEvent done{65, number, 0, 0};
        character->perform(number, &done);
        EXPECT_EQ(character->getPerformerInUse(), Character::NO_PERFORMER);
        EXPECT_EQ(character->getCurrentPerformance(), 0);
    }
    // The events are read after one cycle, which gives the queue the chance to deliver them.
    run(1);
    ASSERT_EQ(recorder.events.size(), 4u);
    EXPECT_EQ(recorder.events[3], (EMEvent{65, -1, 0, 0}));
}

TEST_F(Characters, SoundPerformancePostsItsDoneEventUnchangedWhenTheSoundEnds) {
    // The odd values, one of them negative, show that the event's fields come back as they were
    // given.
    const EMEvent done{65, 1, -2, 3};
    character->perform(SOUND_ONLY, &done);
    EXPECT_EQ(character->getPerformerInUse(), Character::SOUND);
    run(20); // 200 ms of a 250 ms sound
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_TRUE(runUntil([&] { return !recorder.events.empty(); }, 20));
    EXPECT_EQ(recorder.events[0], done);
    EXPECT_EQ(character->getPerformerInUse(), Character::NO_PERFORMER);
}

TEST_F(Characters, StoppedPerformancesPostNothing) {
    const EMEvent done{65, 1, 0, 0};
    character->perform(SOUND_ONLY, &done);
    run(3);
    character->stopPerformance();
    // The second performance has no event of its own, so anything recorded would have to come from
    // the stopped one. The 30 cycles at the end last 300 ms, longer than the 250 ms sound.
    character->perform(ONE_SEGMENT, nullptr);
    EXPECT_TRUE(
        runUntil([&] { return character->getPerformerInUse() == Character::NO_PERFORMER; }));
    run(30);
    EXPECT_TRUE(recorder.events.empty());
}

// The shared speech channel (a text read aloud, button help) is stopped by a performance
// that speaks, not by a silent one such as an idle fidget.
TEST_F(Characters, OnlyAPerformanceThatSpeaksStopsTheSpeechChannel) {
    character->loadBaseAnimation(&scene);
    MMGenericSoundChannel speech(*stage.getSoundManager());
    // The world only borrows this local channel, so the pointer is cleared again before the
    // channel goes out of scope.
    world.speechChannel = &speech;
    speech.play(MMSoundReference(kLongSound), false);
    run(2);
    ASSERT_TRUE(speech.isPlaying());
    character->perform(ONE_SEGMENT, nullptr);
    run(2);
    EXPECT_TRUE(speech.isPlaying());
    character->stopPerformance();
    EXPECT_TRUE(speech.isPlaying());
    character->perform(SOUND_ONLY, nullptr);
    // No cycle has run since perform, so the speech channel must be stopped within that call and
    // not by a later step of a thread.
    EXPECT_FALSE(speech.isPlaying());
    world.speechChannel = nullptr;
}

TEST_F(Characters, AnimationWithoutSegmentsPlaysLabelOneOnceAndEndsFromTheTimer) {
    character->loadBaseAnimation(&scene);
    const EMEvent done{65, 17, 0, 0};
    character->perform(NO_SEGMENTS, &done);
    EXPECT_EQ(character->getPerformerInUse(), Character::ANIMATION);
    EXPECT_EQ(character->getLoadedPerformanceIndex(), NO_SEGMENTS);
    EXPECT_TRUE(runUntil([&] { return !recorder.events.empty(); }, 50));
    EXPECT_EQ(recorder.events[0], done);
    EXPECT_EQ(character->getLoadedPerformanceIndex(), -1) << "not kept: unloaded at the end";
}

TEST_F(Characters, LoopingPerformanceGoesOnUntilStopped) {
    character->loadBaseAnimation(&scene);
    const EMEvent done{65, 7, 0, 0};
    character->perform(LOOPING, &done);
    // That is two seconds, far longer than the performances that end by themselves need here.
    run(200);
    EXPECT_EQ(character->getPerformerInUse(), Character::ANIMATION);
    EXPECT_TRUE(recorder.events.empty());
    character->stopPerformance();
    run(20);
    EXPECT_TRUE(recorder.events.empty());
}

TEST_F(Characters, KeptAnimationsAreReusedAndAnotherScriptUnloadsThem) {
    character->loadBaseAnimation(&scene);
    character->perform(KEPT_A, nullptr);
    // The address is remembered because reuse means the very same object, not another one made
    // from the same script.
    PauseNotifyAnimation* first = character->getPerformance(KEPT_A)->getLoadedAnimation();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(
        runUntil([&] { return character->getPerformerInUse() == Character::NO_PERFORMER; }));
    character->perform(KEPT_B, nullptr);
    EXPECT_EQ(character->getPerformance(KEPT_B)->getLoadedAnimation(), first);
    // A kept animation has one holder at a time: when KEPT_B takes it over, KEPT_A must let go, or
    // both records would point to the same object.
    EXPECT_EQ(character->getPerformance(KEPT_A)->getLoadedAnimation(), nullptr);
    EXPECT_TRUE(
        runUntil([&] { return character->getPerformerInUse() == Character::NO_PERFORMER; }));
    character->perform(THIRD, nullptr);
    EXPECT_EQ(character->getPerformance(KEPT_B)->getLoadedAnimation(), nullptr);
    EXPECT_NE(character->getPerformance(THIRD)->getLoadedAnimation(), nullptr);
}

TEST_F(Characters, ASceneGivenForOneCallIsNotRemembered) {
    TestScene other(&stage);
    character->loadBaseAnimation(&scene);
    character->perform(THIRD, nullptr, &other);
    EXPECT_EQ(character->getPerformance(THIRD)->getLoadedAnimation()->getScene(), &other);
    EXPECT_EQ(character->getOwnerScene(), &scene);
    // Stopped while the other scene still exists: that scene is local to this test, whereas the
    // character lives on until TearDown.
    character->stopPerformance();
}

TEST_F(Characters, SpeechRunsOpeningSegmentsAndClosingWithTheMouthInStep) {
    character->loadBaseAnimation(&scene);
    run(2);
    const EMEvent done{65, 8, 0, 0};
    character->perform(SPEECH, &done);
    AnimationWithSoundPerformer* performer = character->getAnimationWithSoundPerformer();
    // The opening phase is entered inside perform, before any cycle has run.
    EXPECT_EQ(performer->getPhase(), AnimationWithSoundPerformer::OPENING);
    EXPECT_TRUE(runUntil(
        [&] { return performer->getPhase() == AnimationWithSoundPerformer::TALKING; }, 30));
    LipsAnimationThread* lips = performer->getSoundAnimator()->getThread();
    EXPECT_GT(performer->MMLightweightThread::getPriority(), lips->getPriority());
    // The mouth follows the levels, one shape per 80 ms sample at most.
    std::vector<int32_t> shapes;
    // Starting from -1, which is no shape, makes the first shape count as a change. After that
    // only changes are stored, so a shape held for several cycles appears once.
    int32_t last = -1;
    for (int i = 0; i < 150 && performer->getPhase() == AnimationWithSoundPerformer::TALKING; ++i) {
        run(1);
        if (mouthShape() != last)
            shapes.push_back(last = mouthShape());
    }
    const std::vector<int32_t> opening{0, 1, 2, 3, 4};
    // Has to be fatal, because the next line builds a range of five elements from the start of the
    // vector.
    ASSERT_GE(shapes.size(), 5u);
    EXPECT_EQ(std::vector<int32_t>(shapes.begin(), shapes.begin() + 5), opening);
    for (size_t i = 1; i < shapes.size(); ++i)
        EXPECT_LE(std::abs(shapes[i] - shapes[i - 1]), 1);
    EXPECT_TRUE(runUntil([&] { return !recorder.events.empty(); }, 100));
    EXPECT_EQ(recorder.events[0], done);
    EXPECT_EQ(mouthShape(), 0) << "the mouth rests after the speech";
    EXPECT_FALSE(performer->isLipSyncing());
}

TEST_F(Characters, ClosingLabelIsNotOverplayedByAPendingSegment) {
    character->loadBaseAnimation(&scene);
    const EMEvent done{65, 18, 0, 0};
    character->perform(SHORT_SPEECH, &done);
    AnimationWithSoundPerformer* performer = character->getAnimationWithSoundPerformer();
    EXPECT_TRUE(runUntil(
        [&] { return performer->getPhase() == AnimationWithSoundPerformer::CLOSING; }, 100));
    // A timer still armed in this phase would start the pending segment on top of the closing
    // label.
    EXPECT_FALSE(performer->getTimer()->isArmed());
    EXPECT_TRUE(runUntil([&] { return !recorder.events.empty(); }, 100));
    EXPECT_EQ(countEvents(65), 1);
}

TEST_F(Characters, SpeechOfNoDurationEnds) {
    character->loadBaseAnimation(&scene);
    run(2);
    const EMEvent done{65, 19, 0, 0};
    // The record has a segment but its sound takes no time, so the end must be noticed without any
    // playing time to wait for.
    character->perform(EMPTY_SPEECH, &done);
    EXPECT_TRUE(runUntil([&] { return !recorder.events.empty(); }, 50));
    EXPECT_EQ(mouthShape(), 0);
}

TEST_F(Characters, StoppingSpeechLeavesTheMouthAndReportsNothing) {
    character->loadBaseAnimation(&scene);
    run(2);
    const EMEvent done{65, 8, 0, 0};
    character->perform(SPEECH, &done);
    // Shape 2 is caught in the middle of the speech. It must still be there 50 cycles after the
    // stop, because only a speech that runs to its end puts the mouth back to rest.
    EXPECT_TRUE(runUntil([&] { return mouthShape() == 2; }, 100));
    character->stopPerformance();
    run(50);
    EXPECT_EQ(mouthShape(), 2);
    EXPECT_TRUE(recorder.events.empty());
}

// A watcher left behind would be called on the freed character: AddressSanitizer shows it.
TEST_F(Characters, DeletingACharacterLeavesNoWatcherOnItsPerformers) {
    character->loadBaseAnimation(&scene);
    character->perform(KEPT_A, nullptr);
    run(2);
    // Deleted two cycles into the performance, while its performer is still in use. The cycles
    // that follow give the threads the chance to call whatever was left registered.
    character.reset();
    run(30);
    SUCCEED();
}

TEST_F(Characters, AStoppedSoundIsNotReportedForTheNextPerformance) {
    const EMEvent first{65, 1, 0, 0}, second{65, 2, 0, 0};
    character->perform(SOUND_ONLY, &first);
    run(5);
    character->perform(SOUND_ONLY, &second); // stops the first, plays the sound again
    // With the 5 cycles before, 250 ms have passed since the first sound began, which is when it
    // would have ended. A report left over from it would show up here.
    run(20);
    EXPECT_TRUE(recorder.events.empty()) << "200 ms into the second 250 ms sound";
    EXPECT_TRUE(runUntil([&] { return !recorder.events.empty(); }, 20));
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0], second);
}

TEST_F(Characters, EventSoundPostsWhenItsSoundHasPlayed) {
    const EMEvent event{55, 4, 0, 0};
    EventSound sound(kShortSound, &stage, &event);
    sound.getChannel()->play(false);
    sound.start();
    run(20);
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_TRUE(runUntil([&] { return !recorder.events.empty(); }, 20));
    EXPECT_EQ(recorder.events[0], event);
    // Having posted its event, the thread is idle again and does not post a second one.
    EXPECT_EQ(sound.getState(), MMAbstractThread::IDLE);
}

// The cases lie on both sides of each boundary: 3 and 4, 8 and 9, 22 and 23, 127 and 128. Negative
// values stand for the same bytes as 128 to 255, so a level read as a signed byte, such as -1 for
// 255, still gives the widest shape.
TEST(LipSyncShapes, LevelsMapToFiveShapes) {
    const std::vector<std::pair<int32_t, int32_t>> cases{{0, 0},   {3, 0},   {4, 1},    {8, 1},
                                                         {9, 2},   {22, 2},  {23, 3},   {127, 3},
                                                         {128, 4}, {255, 4}, {-128, 4}, {-1, 4}};
    for (auto [level, shape] : cases)
        EXPECT_EQ(LipsAnimationThread::shapeForLevel(level), shape) << level;
}

} // namespace
