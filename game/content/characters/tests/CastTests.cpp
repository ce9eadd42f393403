/*
 * Checks a whole cast: reading the list, choosing performers, the idle rounds, and the host's
 * intro and time-outs. The fixture writes the records, opens the scripts and then makes the
 * manager; tests that perform load the base animations first, except where the late loading is
 * itself the point. Time moves only when a test runs passes, so the expected performances follow
 * from pass counts and pass lengths. Intros are kept in a list so that tests can delete them in a
 * chosen order.
 */
#include "game/content/characters/Character.h"
#include "game/content/characters/CharacterManager.h"
#include "game/content/characters/IntroAndTimeout.h"
#include "game/content/testsupport/CastFixture.h"
#include "game/events/CarouselTimer.h"

#include <string>

namespace {

// Performance numbers, stored in field 0 of the performance records. No character is given a
// record for UNKNOWN.
enum Number : int32_t {
    ONLY_THREE = 20,  // a sound only character 3 knows
    FIDGET = 30,      // a one-segment animation everybody knows
    LONG_SPEECH = 31, // the host's 1 s sound
    INTRO_1 = 40,
    INTRO_2 = 41,
    TIMEOUT = 42,
    GREETING = 43,
    UNKNOWN = 99,
    SHARED_IDLE = 290,
    BUSY = 303
};

// Nine characters, ids 0 to 8, the host first, each with the body animation; and two records
// the list must leave out (an id already taken, an id beyond the count).
class Cast : public CastTest {
  protected:
    void SetUp() override {
        CastTest::SetUp();
        // The idle animations carry their segment in field 9, while the spoken performances below
        // name a sound in field 8.
        const int32_t fidget = addRecord(RecordWriter().i32(0, FIDGET).four(9, 2, 1, 0, 0));
        const int32_t sharedIdle =
            addRecord(RecordWriter().i32(0, SHARED_IDLE).four(9, 3, 1, 0, 0));
        const int32_t onlyThree = addRecord(RecordWriter().i32(0, ONLY_THREE).i32(8, kShortSound));
        const int32_t busy = addRecord(RecordWriter().i32(0, BUSY).i32(8, kShortSound));
        const int32_t longSpeech = addRecord(RecordWriter().i32(0, LONG_SPEECH).i32(8, kLongSound));
        std::vector<int32_t> introRecords;
        for (int32_t number : {INTRO_1, INTRO_2, TIMEOUT, GREETING})
            introRecords.push_back(addRecord(RecordWriter().i32(0, number).i32(8, kShortSound)));
        RecordWriter list;
        for (int32_t id = 0; id < 9; ++id) {
            RecordWriter character;
            character.i32(0, id)
                .text(1, "C" + std::to_string(id))
                .ref(2, kBodyScript)
                .point(4, int16_t(id), 0);
            // Everybody knows the two idle animations. The long speech and the four intro
            // performances belong to the host alone, BUSY to character 2 and ONLY_THREE to
            // character 3, so a test can tell who must perform.
            character.ref(5, fidget).ref(5, sharedIdle);
            if (id == 0) {
                character.ref(5, longSpeech);
                for (int32_t r : introRecords)
                    character.ref(5, r);
            }
            if (id == 2)
                character.ref(5, busy);
            if (id == 3)
                character.ref(5, onlyThree);
            // The host is listed under field 0, the others under field 1.
            list.ref(id == 0 ? 0 : 1, addRecord(character));
        }
        // The twin makes ten entries for nine distinct ids, which leaves index 9 of the cast
        // empty.
        list.ref(1, addRecord(RecordWriter().i32(0, 4).text(1, "Twin")));
        setEdition(addRecord(list));
        // Field 0 is the wait in seconds and field 1 the number of time-outs after the first, so 2
        // allows three in all. Field 3 lists the intro in order, field 2 names the time-out and
        // field 4 the greeting of later visits.
        introRecord = addRecord(RecordWriter()
                                    .u16(0, 20)
                                    .u16(1, 2)
                                    .i32(3, INTRO_1)
                                    .i32(3, INTRO_2)
                                    .i32(2, TIMEOUT)
                                    .i32(4, GREETING));
        openScripts();
        // Made after the scripts are open, because the manager reads the cast from them.
        manager = std::make_unique<CharacterManager>(&stage, kScripts, 0);
        world.characters.lend(manager.get());
    }
    void TearDown() override {
        // Intros go before the manager, since a dying intro still has to clear its link in the
        // characters. The world gives up its borrowed pointer before the manager is deleted.
        intros.clear();
        world.characters.lend(nullptr);
        manager.reset();
        CastTest::TearDown();
    }
    Character& character(int32_t id) const { return *manager->getCharacter(id); }
    // The performances the host starts while the cycles run, in order.
    std::vector<int32_t> hostPlays(int cycles, uint32_t ms = 10) {
        // A number is added when the host turns from free to busy, or when it changes while he is
        // busy. The same performance repeated without a free pass in between counts once. The host
        // is looked at before each pass, so whatever the last pass starts is left for the next
        // call, and a performance already under way at the call is counted.
        std::vector<int32_t> plays;
        bool busy = false;
        for (int i = 0; i < cycles; ++i) {
            const bool nowBusy = character(0).getPerformerInUse() != Character::NO_PERFORMER;
            if (nowBusy &&
                (!busy || plays.empty() || plays.back() != character(0).getCurrentPerformance()))
                plays.push_back(character(0).getCurrentPerformance());
            busy = nowBusy;
            run(1, ms);
        }
        return plays;
    }
    IntroAndTimeout* openIntro() {
        intros.push_back(std::make_unique<IntroAndTimeout>(&scene, scriptId(introRecord)));
        return intros.back().get();
    }

    int32_t introRecord = -1;
    std::unique_ptr<CharacterManager> manager;
    std::vector<std::unique_ptr<IntroAndTimeout>> intros;
};

TEST_F(Cast, ReadsTheEditionsListWithIdsAsIndexes) {
    ASSERT_EQ(manager->getCount(), 10);
    EXPECT_EQ(manager->getHost(), &character(0));
    EXPECT_TRUE(character(0).isHost());
    EXPECT_STREQ(character(4).getName(), "C4") << "a second id 4 is left out";
    EXPECT_EQ(manager->getCharacter(9), nullptr);
    EXPECT_EQ(manager->getCharacter(10), nullptr);
}

TEST_F(Cast, RandomCharacterAmongThoseWhoKnowThePerformance) {
    manager->loadBaseAnimations(&scene);
    // Five draws in a row make luck unlikely: a choice among all nine would hit character 3 each
    // time once in 59049 tries.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(manager->performOnRandomCharacter(ONLY_THREE, nullptr, true, nullptr),
                  &character(3));
    const EMEvent done{65, UNKNOWN, 0, 0};
    // With nobody to perform it, the host is returned and the done event is still posted, so
    // whoever waits for the event is not left hanging.
    EXPECT_EQ(manager->performOnRandomCharacter(UNKNOWN, &done, true, nullptr), &character(0));
    run(1);
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0], done);
    std::vector<int> chosen(10);
    // 200 draws over nine characters give about 22 each, so more than 5 is a loose bound that
    // still shows a character left out.
    for (int i = 0; i < 200; ++i)
        ++chosen[size_t(
            manager->performOnRandomCharacter(FIDGET, nullptr, true, nullptr)->getId())];
    for (int id = 0; id < 9; ++id)
        EXPECT_GT(chosen[size_t(id)], 5) << id;
    manager->stopAllPerformances();
    EXPECT_FALSE(manager->isAnyonePerforming());
}

TEST_F(Cast, SharedIdlePerformanceSparesCharactersSevenAndEight) {
    // The first call gives everybody FIDGET; the second must replace it for all but 7 and 8, who
    // keep it.
    manager->setIdlePerformance(FIDGET);
    manager->setIdlePerformance(SHARED_IDLE);
    for (int32_t id = 0; id < 9; ++id)
        EXPECT_EQ(character(id).getIdlePerformance(), id == 7 || id == 8 ? FIDGET : SHARED_IDLE)
            << id;
}

TEST_F(Cast, IdleTimerEvery3000msSkipsBusyCharacters) {
    manager->loadBaseAnimations(&scene);
    run(2);
    manager->setIdlePerformance(FIDGET);
    character(1).perform(LONG_SPEECH); // unknown to 1: ends at once
    character(2).perform(BUSY);
    character(0).perform(LONG_SPEECH);
    manager->setIdleEnabled(true);
    // The first round at once: everyone idle but the host, who speaks.
    EXPECT_EQ(character(0).getCurrentPerformance(), LONG_SPEECH);
    EXPECT_EQ(character(1).getCurrentPerformance(), FIDGET);
    EXPECT_EQ(character(2).getCurrentPerformance(), BUSY);
    // Character 2 is free again from here on, yet the rounds that follow must still pass over it
    // because of its last performance number.
    EXPECT_TRUE(
        runUntil([&] { return character(2).getPerformerInUse() == Character::NO_PERFORMER; }));
    run(300);
    EXPECT_EQ(character(2).getCurrentPerformance(), BUSY) << "character 2 stays on 303 to 305";
    EXPECT_EQ(character(0).getCurrentPerformance(), FIDGET) << "the host's turn came 3000 ms later";
}

TEST_F(Cast, IdleEnabledBeforeLoadingWakesAfterDisableAndEnable) {
    manager->setIdlePerformance(FIDGET);
    manager->setIdleEnabled(true);
    // Without base animations the timer goes to sleep for good, and loading them later does not
    // wake it. Switching idle off and on again does.
    EXPECT_EQ(manager->getIdleTimer()->getWakeTime(), MMAbstractThread::NEVER);
    manager->loadBaseAnimations(&scene);
    run(400);
    EXPECT_EQ(character(1).getCurrentPerformance(), 0);
    manager->setIdleEnabled(false);
    manager->setIdleEnabled(true);
    run(10);
    EXPECT_EQ(character(1).getCurrentPerformance(), FIDGET);
    EXPECT_TRUE(manager->getIdleTimer()->isArmed()) << "idle goes on every 3000 ms";
}

TEST_F(Cast, IntroThenTimeoutsThenQuiet) {
    manager->loadBaseAnimations(&scene);
    IntroAndTimeout* intro = openIntro();
    EXPECT_EQ(IntroAndTimeout::current(), intro);
    // 150 passes of 10 ms are 1.5 s, enough for both intro parts and the first time-out, which
    // follows them without a wait.
    EXPECT_EQ(hostPlays(150), (std::vector<int32_t>{INTRO_1, INTRO_2, TIMEOUT}));
    EXPECT_EQ(hostPlays(1900), (std::vector<int32_t>{})) << "19 s of 20";
    // Two more seconds take the silence past 20 s and bring the second time-out. The next 21 s
    // bring the third and last, after which 30 s stay quiet and the thread is idle.
    EXPECT_EQ(hostPlays(200), (std::vector<int32_t>{TIMEOUT}));
    EXPECT_EQ(hostPlays(2100), (std::vector<int32_t>{TIMEOUT}));
    EXPECT_EQ(hostPlays(3000), (std::vector<int32_t>{}));
    EXPECT_EQ(intro->getState(), MMAbstractThread::IDLE);
}

TEST_F(Cast, LaterVisitsGreetOnly) {
    manager->loadBaseAnimations(&scene);
    openIntro();
    run(150);
    // The first intro is deleted, so the memory of having played must outlive the object for the
    // second to greet instead.
    intros.clear();
    openIntro();
    EXPECT_TRUE(intros.back()->introPlayedBefore());
    EXPECT_EQ(hostPlays(150), (std::vector<int32_t>{GREETING}));
}

TEST_F(Cast, UserActivityStopsTheTimeoutAndRestartsTheWait) {
    manager->loadBaseAnimations(&scene);
    IntroAndTimeout* intro = openIntro();
    run(250);
    IntroAndTimeout::noteUserActivity();
    // Activity moves the deadline to a full 20 s from now, whatever part of the wait had already
    // passed.
    EXPECT_EQ(intro->getDeadline(), harness.now() + 20000);
    run(1950);
    EXPECT_EQ(hostPlays(100), (std::vector<int32_t>{TIMEOUT}));
    character(0).perform(FIDGET); // a performance asked for by the game counts as activity
    // The requested performance takes the host over from the time-out that was just playing.
    EXPECT_FALSE(intro->isPerforming());
    EXPECT_EQ(character(0).getCurrentPerformance(), FIDGET);
}

TEST_F(Cast, AnIntroPerformanceNobodyKnowsDoesNotStallTheList) {
    // Rewriting the record in place keeps its id; the scripts are opened again so that the intro
    // reads the new rows. It has no time-out, so nothing follows INTRO_2.
    scripts[size_t(introRecord)] =
        RecordWriter().u16(0, 20).u16(1, 0).i32(3, UNKNOWN).i32(3, INTRO_2).rows();
    openScripts();
    manager->loadBaseAnimations(&scene);
    openIntro();
    EXPECT_EQ(hostPlays(100), (std::vector<int32_t>{INTRO_2}));
}

TEST_F(Cast, IdleFidgetsNeitherCutTheIntroNorPostponeTheTimeout) {
    // A wait of 5 s and one time-out after the first: two in all, both within the 9 s watched
    // below.
    scripts[size_t(introRecord)] =
        RecordWriter().u16(0, 5).u16(1, 1).i32(3, LONG_SPEECH).i32(2, TIMEOUT).rows();
    openScripts();
    manager->loadBaseAnimations(&scene);
    manager->setIdlePerformance(FIDGET);
    manager->setIdleEnabled(true);
    IntroAndTimeout* intro = openIntro();
    run(2);
    EXPECT_EQ(character(0).getCurrentPerformance(), LONG_SPEECH);
    run(60);
    EXPECT_EQ(character(0).getCurrentPerformance(), LONG_SPEECH)
        << "the intro speaks on while the others fidget";
    const std::vector<int32_t> plays = hostPlays(900);
    // Counted rather than compared as a list, because the host's own fidgets can appear among the
    // plays.
    EXPECT_EQ(std::count(plays.begin(), plays.end(), TIMEOUT), 2)
        << "the time-out comes after 5 s of idleness";
    EXPECT_EQ(intro->getSequences(), 2);
}

TEST_F(Cast, StackedIntrosHandTheTurnBackOnlyFromTheCurrentOne) {
    manager->loadBaseAnimations(&scene);
    IntroAndTimeout* lower = openIntro();
    run(150);
    IntroAndTimeout* upper = openIntro();
    EXPECT_TRUE(lower->isPaused());
    EXPECT_EQ(IntroAndTimeout::current(), upper);
    // Deleting the paused intro must not touch the current one. When the upper goes next, it must
    // not hand the turn to the deleted lower, so none is current.
    intros.erase(intros.begin()); // the lower one goes first
    EXPECT_EQ(IntroAndTimeout::current(), upper);
    intros.clear();
    EXPECT_EQ(IntroAndTimeout::current(), nullptr);

    lower = openIntro();
    upper = openIntro();
    // In the usual order the upper goes first: the lower becomes current again, is no longer
    // paused and starts a fresh wait of 20 s.
    intros.pop_back();
    EXPECT_EQ(IntroAndTimeout::current(), lower);
    EXPECT_FALSE(lower->isPaused());
    EXPECT_EQ(lower->getDeadline(), harness.now() + 20000);
}

TEST_F(Cast, DeletedIntroIsForgottenByTheCharacters) {
    manager->loadBaseAnimations(&scene);
    openIntro();
    run(2);
    ASSERT_NE(character(0).getLink(), nullptr);
    intros.clear();
    EXPECT_EQ(character(0).getLink(), nullptr);
    // The host performs on without the intro; a link left behind would be followed during these
    // passes.
    run(100);
}

// A host whose id the list has no place for is left out like any other character: the cast
// then has no host, rather than one that is gone.
TEST_F(CastTest, AHostWithAnIdOutsideTheListLeavesTheCastWithoutAHost) {
    RecordWriter list;
    // Two entries leave room for ids 0 and 1, so the host's id 5 has no place.
    list.ref(0, addRecord(RecordWriter().i32(0, 5).text(1, "Host")));
    list.ref(1, addRecord(RecordWriter().i32(0, 0).text(1, "Other")));
    setEdition(addRecord(list));
    openScripts();
    CharacterManager manager(&stage, kScripts, 0);
    EXPECT_EQ(manager.getHost(), nullptr);
    // The other character is found under its id 0, not under its place in the list, and index 1
    // stays empty.
    ASSERT_NE(manager.getCharacter(0), nullptr);
    EXPECT_STREQ(manager.getCharacter(0)->getName(), "Other");
    EXPECT_EQ(manager.getCharacter(1), nullptr);
}

} // namespace
