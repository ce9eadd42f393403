// The demo edition's cast as the build made it: every character loads with every
// performance the game asks of it, shows its figure whatever it performs first, and the host
// speaks its greeting with the mouth following the line's own lip-sync levels.
#include "game/content/characters/Character.h"
#include "game/content/characters/CharacterManager.h"
#include "game/content/characters/CharacterPerformance.h"
#include "game/content/characters/DemandedPerformances.h"
#include "game/content/characters/LipsAnimationThread.h"
#include "game/content/characters/PauseNotifyAnimation.h"
#include "game/content/testsupport/CastFixture.h"

#include "framework/mm/pictures/MMPictureLoader.h"
#include "framework/mm/sound/MMLipSyncData.h"
#include "framework/mm/sound/MMSoundLoader.h"
#include "framework/mm/sound/MMSoundReference.h"
#include "framework/mm/stage/MMPictureVisual.h"

#include <algorithm>

namespace {

constexpr int32_t kWelcome = 0; // the host's greeting, first of the intro's introduction

// Runs the cast against the program's real script, picture and sound files. The manager stays the
// fixture's property and is only lent to the world for the length of a test.
class DemoCast : public CastTest {
  protected:
    DemoCast() : CastTest(MMRect(0, 0, 640, 480)) {}
    void SetUp() override {
        CastTest::SetUp();
        // The script file has to be open before the edition is read and the manager is built,
        // since both take their data from it.
        loader.reset(MMOpenScriptFile(program, "ZentrScr.MMS"));
        demoPictures.reset(MMPictureLoader::open(program, "ZentrPic.MMP", false));
        ASSERT_TRUE(loader && demoPictures);
        demoSounds.reset(MMOpenSoundFile(program, "ZentrSnd.MMA", false));
        ASSERT_TRUE(demoSounds);
        MMScriptHandle edition(0);
        // The record counts editions from 1 and the manager from 0, so a stored 2 becomes index 1.
        const int16_t editionIndex = static_cast<int16_t>(edition.getFieldU16(0, 0, 0) - 1);
        manager = std::make_unique<CharacterManager>(&stage, 0, editionIndex);
        world.characters.lend(manager.get());
    }
    void TearDown() override {
        // The loan ends before the manager is deleted, so the world never holds a dangling
        // pointer. The manager in turn goes before the picture and sound loaders its characters
        // draw on.
        world.characters.lend(nullptr);
        manager.reset();
        demoPictures.reset();
        demoSounds.reset();
        CastTest::TearDown();
    }

    const UUPath program{ZV_PROGRAM_DIR "/"};
    std::unique_ptr<MMPictureLoader> demoPictures;
    std::unique_ptr<MMSoundLoader> demoSounds;
    std::unique_ptr<CharacterManager> manager;
};

TEST_F(DemoCast, NineCharactersWithTheirPerformances) {
    ASSERT_EQ(manager->getCount(), 9);
    for (int32_t id = 0; id < 9; ++id) {
        ASSERT_NE(manager->getCharacter(id), nullptr) << id;
        EXPECT_EQ(manager->getCharacter(id)->getId(), id);
        EXPECT_TRUE(manager->getCharacter(id)->hasPerformance(290)) << id;
    }
    EXPECT_EQ(manager->getHost(), manager->getCharacter(CastIndex::HOST));
    EXPECT_TRUE(manager->getHost()->hasPerformance(kWelcome));
    EXPECT_STREQ(manager->getHost()->getName(), "Milo");
    EXPECT_STREQ(manager->getCharacter(CastIndex::COMMENTATOR)->getName(), "Juno");
}

TEST_F(DemoCast, EveryCharacterAskedForAPerformanceHasIt) {
    for (const DemandedPerformance& demand : Performance::DEMANDED) {
        // The range is half open: a first of 20 and a count of 3 ask for 20, 21 and 22.
        for (int32_t number = demand.first; number < demand.first + demand.count; ++number) {
            // Here it is enough that one character of the cast has the performance. The loop below
            // is stricter and wants it from each character the demand names.
            if (demand.who == Performers::SOME_CHARACTER) {
                EXPECT_TRUE(manager->hasPerformance(number)) << number;
            }
            for (int32_t id : Performance::charactersAsked(demand.who)) {
                EXPECT_TRUE(manager->getCharacter(id)->hasPerformance(number))
                    << "character " << id << ", performance " << number;
            }
        }
    }
}

TEST_F(DemoCast, TheHostSpeaksItsGreetingWithTheMouthInStep) {
    manager->loadBaseAnimations(&scene);
    run(2);
    Character& host = *manager->getHost();
    auto* mouth = static_cast<MMPictureVisual*>(host.getBaseAnimation()->getChannelVisual(6));
    // Taken after two cycles, when the base animation has put its rest picture on the mouth. All
    // later shapes are measured from this id, so -1, meaning no picture, would make them
    // meaningless.
    const int32_t rest = mouth->getPicture().getId();
    ASSERT_NE(rest, -1);
    const MMSoundReference line(host.getPerformance(kWelcome)->getSounds().front());
    ASSERT_TRUE(line.hasLipSync());
    MMLipSyncData levels;
    line.getLipSync(levels);

    const EMEvent done{65, kWelcome, 0, 0};
    host.perform(kWelcome, &done);
    std::vector<int32_t> shapes;
    std::vector<uint32_t> mouthPixels;
    const UUPoint at = mouth->getPosition();
    // Ends with the first event or after 800 cycles, which are 8 seconds, so a greeting that never
    // finishes fails the test and does not hang it.
    for (int i = 0; i < 800 && recorder.events.empty(); ++i) {
        run(1);
        const int32_t shape = mouth->getPicture().getId() - rest;
        ASSERT_GE(shape, 0);
        ASSERT_LE(shape, 4);
        // A shape is stored only when it changes, and the very first one has no predecessor to be
        // compared with.
        if (shapes.empty() || shape != shapes.back()) {
            if (!shapes.empty()) {
                EXPECT_EQ(std::abs(shape - shapes.back()), 1) << "one step per sample";
            }
            shapes.push_back(shape);
            // Inside the mouth from shape 3 on, outside shapes 0 to 2.
            mouthPixels.push_back(harness.pixel(at.x + 10, at.y + 2));
        }
    }
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0], done);
    EXPECT_GE(*std::max_element(shapes.begin(), shapes.end()), 3)
        << "the line opens the mouth wide";
    EXPECT_EQ(mouth->getPicture().getId(), rest) << "at rest after the line";
    // The presented frames show the shapes: a closed mouth and an open one differ.
    const auto open = std::find_if(shapes.begin(), shapes.end(), [](int32_t s) { return s >= 3; }) -
                      shapes.begin();
    // Shapes and pixels are stored in the same step, so the index of the first shape of 3 or more
    // also finds the pixel presented with it.
    EXPECT_NE(mouthPixels[0], mouthPixels[size_t(open)]);
    int32_t loudest = 0;
    for (int8_t level : levels.levels())
        loudest = std::max(loudest, LipsAnimationThread::shapeForLevel(level));
    // Only an upper bound, because the mouth moves one shape per sample: after a single loud
    // sample it may have to turn back before it gets as wide as that level asks.
    EXPECT_LE(*std::max_element(shapes.begin(), shapes.end()), loudest);
}

// A scene makes the base animations anew, and its first performance may start before their
// rest frame has shown: whatever label plays first, the figure and its mouth stand there,
// and they stay when the performance is cut.
TEST_F(DemoCast, EveryPerformanceFromANewSceneShowsTheFigureAndLeavesItAtRest) {
    // The state alone is not enough: a visual can be in state 1 and still have no picture, which
    // would leave a hole in the figure.
    auto shows = [](const PauseNotifyAnimation& base, int32_t channel) {
        const auto* visual = static_cast<const MMPictureVisual*>(base.getChannelVisual(channel));
        return visual->getState() == 1 && visual->getPicture().getId() != -1;
    };
    auto hidden = [](const PauseNotifyAnimation& base, int32_t channel) {
        return base.getChannelVisual(channel)->getState() == 0;
    };
    constexpr int32_t kBody = 0, kMouth = 6;
    for (int32_t id = 0; id < manager->getCount(); ++id) {
        Character& character = *manager->getCharacter(id);
        for (int32_t number = 0; number < 312; ++number) {
            const CharacterPerformance* record = character.getPerformance(number);
            // Numbers the character lacks are passed over, and so are performances with an
            // animation script of their own, since this test is about those played on the base
            // animation.
            if (record == nullptr || record->getAnimationScript() != -1)
                continue;
            SCOPED_TRACE(testing::Message() << "character " << id << ", performance " << number);
            // Loaded again for each performance, so that each one starts from animations that have
            // not run a cycle. The reference to the base animation is taken after this call
            // because the call replaces the object.
            manager->loadBaseAnimations(&scene);
            const PauseNotifyAnimation& base = *character.getBaseAnimation();
            character.perform(number);
            for (int i = 0; i < 40; ++i) {
                run(1);
                ASSERT_TRUE(shows(base, kBody)) << "cycle " << i;
                // During a performance the mouth may be hidden, but if it is visible it needs a
                // picture. After the stop below, hidden is no longer accepted.
                ASSERT_TRUE(hidden(base, kMouth) || shows(base, kMouth)) << "cycle " << i;
            }
            character.stopPerformance();
            run(5);
            EXPECT_TRUE(shows(base, kBody));
            EXPECT_TRUE(shows(base, kMouth));
        }
    }
}

} // namespace
