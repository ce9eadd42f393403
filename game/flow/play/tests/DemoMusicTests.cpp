// The demo's music on the headless stage, from the content the build made in the program
// folder: the introduction and the credits play their tunes, every track of each mode's
// music list is a tune or the silent track, Traditional has a tune for each destination of
// the journey (its tracks in the destinations' order), and no two of them are one tune.
#include "framework/mm/sound/MMGenericSoundChannel.h"
#include "game/content/environment/EnvironmentList.h"
#include "game/content/questions/GameMode.h"
#include "game/events/EMContext.h"
#include "game/events/EMEventQueue.h"
#include "game/events/EMEventType.h"
#include "game/flow/play/Set.h"
#include "game/flow/play/SoundList.h"
#include "game/flow/program/BaseScene.h"
#include "game/flow/program/CreditsScene.h"
#include "game/flow/program/EditionScripts.h"
#include "game/flow/program/IntroPerformers.h"
#include "game/flow/program/IntroStates.h"
#include "game/flow/program/ScreenLayout.h"
#include "game/flow/program/Stage.h"
#include "game/flow/testsupport/GameSceneFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

// Every performance of the introduction exists and none ends, so the introduction stays.
struct StillPerformers : IntroPerformers {
    bool hasPerformance(int32_t) override { return true; }
    void performOnRandomCharacter(int32_t, const EMEvent*) override {}
    void stopAndUnload() override {}
};

class DemoMusicTest : public gametest::DemoContentTest {
  protected:
    void SetUp() override {
        DemoContentTest::SetUp();
        IntroPerformers::install(&performers);
    }
    void TearDown() override {
        harness.finish();
        IntroPerformers::install(nullptr);
        DemoContentTest::TearDown();
    }
    // The tune the channel plays after a cycle: its sound, looping, of 10 s or more; -1
    // when it plays nothing.
    int32_t tune(const MMGenericSoundChannel* channel) {
        harness.cycles(1, 50);
        if (channel == nullptr || !channel->isPlaying())
            return -1;
        EXPECT_TRUE(channel->isLoopingSound());
        EXPECT_GE(channel->duration(), 10000) << channel->soundId();
        return channel->soundId();
    }

    StillPerformers performers;
    Stage stage{nullptr, MMRect(0, 0, 640, 480)};
    MMStageHarness harness{stage};
};

TEST_F(DemoMusicTest, EveryPlaceHasATuneOfItsOwn) {
    std::multiset<int32_t> tunes;
    // The introduction: two clicks skip the logo and the splash.
    harness.start(stage.getScene(Stage::INTRO_SCENE));
    harness.cycles(1, 50);
    EMContext& intro = *static_cast<EMScene*>(stage.getScene(Stage::INTRO_SCENE))->getContext();
    auto* introduction = static_cast<AppIntroState*>(intro.getState(3));
    for (int i = 0; i < 2; ++i) {
        intro.getQueue().post(EMEvent{EVENT_CLICK, 0, 0, 0});
        harness.cycles(2, 50);
    }
    ASSERT_EQ(intro.getLevels().getCurrent(0), introduction);
    tunes.insert(tune(introduction->getMusic()));

    stage.setScene(stage.getScene(Stage::CREDITS_SCENE));
    harness.cycles(2, 50);
    tunes.insert(
        tune(static_cast<CreditsScene*>(stage.getScene(Stage::CREDITS_SCENE))->getMusic()));

    // Each mode's tracks: tunes, then the silent track.
    const auto music = static_cast<uint32_t>(fieldScriptRef(
        static_cast<uint32_t>(editionScript(GameScripts::SET_TABLE)), SetFields::MUSIC_LIST, 0));
    for (int32_t mode : {GAME_MODE_TRADITIONAL, GAME_MODE_CHALLENGE, GAME_MODE_COMPETITION}) {
        SCOPED_TRACE(mode);
        SoundList list(*stage.getSoundManager(), music, mode);
        ASSERT_GE(list.getCount(), 2);
        if (mode == GAME_MODE_TRADITIONAL) {
            EXPECT_EQ(list.getCount(), EnvironmentList::current()->getCount() + 1);
        }
        for (int16_t track = 0; track < list.getCount(); ++track) {
            int16_t index = track;
            list.play(index);
            const int32_t played = tune(list.getChannel());
            if (track + 1 < list.getCount())
                tunes.insert(played);
            else
                EXPECT_EQ(played, -1);
        }
    }
    EXPECT_EQ(tunes.count(-1), 0u);
    EXPECT_EQ(std::set<int32_t>(tunes.begin(), tunes.end()).size(), tunes.size());
}

} // namespace
