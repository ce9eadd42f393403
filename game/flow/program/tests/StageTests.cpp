// The game stage without a window: its scenes by index, its centring on the screen, what
// activation and deactivation do to the pause count and the volumes, and which input counts
// as user activity for the idle time-out.
#include "framework/af/AFErrorState.h"
#include "framework/mm/sound/MMSoundManager.h"
#include "game/content/characters/IntroAndTimeout.h"
#include "game/content/questions/UserList.h"
#include "game/flow/program/BaseScene.h"
#include "game/flow/program/IntroScene.h"
#include "game/flow/program/Stage.h"
#include "game/flow/program/TheApplication.h"
#include "platform/sound/NullSoundDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

TEST(StageTest, TheStageIsCentredWithHalvesRoundedTowardZero) {
    struct Case {
        int32_t width, height;
        MMRect expected;
    } cases[] = {{1024, 768, {192, 144, 832, 624}},
                 {640, 480, {0, 0, 640, 480}},
                 {641, 481, {0, 0, 640, 480}},
                 {800, 600, {80, 60, 720, 540}}};
    for (const Case& c : cases) {
        const MMRect r = centreStageRect(c.width, c.height);
        EXPECT_EQ(r.left, c.expected.left) << c.width;
        EXPECT_EQ(r.top, c.expected.top) << c.width;
        EXPECT_EQ(r.right, c.expected.right) << c.width;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.width;
    }
}

class HeadlessStageTest : public ::testing::Test {
  protected:
    void SetUp() override { NullSoundDevice::install(); }
    void TearDown() override {
        NullSoundDevice::uninstall();
        AFClearError(); // without a script file the users file has no name to be saved under
    }
};

TEST_F(HeadlessStageTest, ScenesByIndexAndTheSceneShowing) {
    Stage stage(nullptr, STAGE_RECT);
    const char* names[] = {"IntroScene",       "SignInScene",    "SetupScene",      "CreditsScene",
                           "TraditionalScene", "ChallengeScene", "CompetitionScene"};
    for (int32_t i = 0; i < Stage::SCENE_COUNT; ++i) {
        auto* scene = static_cast<BaseScene*>(stage.getScene(i));
        ASSERT_NE(scene, nullptr) << i;
        EXPECT_STREQ(scene->getName(), names[i]);
    }
    EXPECT_EQ(stage.getScene(Stage::CURRENT_SCENE), nullptr); // nothing opened yet
    EXPECT_EQ(stage.getScene(8), nullptr);
    EXPECT_EQ(stage.getScene(-1), nullptr);
    EXPECT_NE(stage.getSoundChannel(), nullptr);
}

TEST_F(HeadlessStageTest, DeactivationsPauseOnceAndSwapTheVolumes) {
    MMSetMasterVolume(800); // the system's
    Stage stage(nullptr, STAGE_RECT);
    stage.threadStart();
    stage.applicationActivated();
    EXPECT_EQ(MMGetMasterVolume(), Stage::GAME_VOLUME_AT_START);
    MMSetMasterVolume(300); // the player turns the game down
    stage.applicationDeactivated();
    stage.applicationDeactivated();
    EXPECT_EQ(stage.getPauseCount(), 1);
    EXPECT_EQ(MMGetMasterVolume(), 800);
    EXPECT_EQ(stage.getGameVolume(), 800); // the second deactivation saved what it found
    stage.applicationActivated();
    EXPECT_EQ(stage.getPauseCount(), 0);
    EXPECT_EQ(MMGetMasterVolume(), 800);
    stage.threadFinish();
}

TEST_F(HeadlessStageTest, TheGameStartsAtTheVolumeOfTheLastUser) {
    Stage stage(nullptr, STAGE_RECT);
    stage.threadStart();
    UserList& users = *UserList::current();
    EXPECT_EQ(IntroScene::startingVolume(), Stage::GAME_VOLUME_AT_START); // nobody yet
    ASSERT_TRUE(users.signIn("Ann"));
    users.getUserAt(users.lastUserIndex())->volumeStep = 3;
    EXPECT_EQ(IntroScene::startingVolume(), 768);
    stage.threadFinish();
}

// The idle wait restarts from the stage time of every key, button press and reactivation,
// never of a mere mouse move.
TEST_F(HeadlessStageTest, KeysButtonPressesAndReactivationAreUserActivity) {
    uint32_t clock = 1000;
    Stage stage(nullptr, STAGE_RECT);
    stage.setClock([&clock] { return clock; });
    stage.threadStart();
    {
        IntroAndTimeout idle(static_cast<MMBaseScene*>(stage.getScene(Stage::SIGN_IN_SCENE)),
                             0xFFFF); // no record: an idle wait of 0 s
        struct Step {
            const char* what;
            std::function<void()> input;
            bool activity;
        } steps[] = {
            {"key",
             [&] {
                 stage.handleKeyEvent(MMStageKey{65, 'a', 0});
             },
             true},
            {"move", [&] { stage.handleMouseEvent(MMStageEvent::mouse(5, 5, 0)); }, false},
            {"press",
             [&] {
                 stage.handleMouseEvent(MMStageEvent::mouse(5, 5, MMStageEvent::BUTTON_PRESSED));
             },
             true},
            {"held move",
             [&] { stage.handleMouseEvent(MMStageEvent::mouse(6, 6, MMStageEvent::BUTTON_HELD)); },
             false},
            {"reactivation", [&] { stage.applicationActivated(); }, true},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            const uint32_t before = idle.getDeadline();
            clock += 500;
            step.input();
            EXPECT_EQ(idle.getDeadline(), step.activity ? clock : before);
        }
    }
    stage.threadFinish();
}

} // namespace
