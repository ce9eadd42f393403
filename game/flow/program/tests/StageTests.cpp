// The game stage without a window: its scenes by index, its centring on the screen and
// what activation and deactivation do to the pause count and the volumes.
#include "framework/mm/sound/MMSoundManager.h"
#include "game/flow/program/BaseScene.h"
#include "game/flow/program/Stage.h"
#include "game/flow/program/TheApplication.h"
#include "platform/sound/NullSoundDevice.h"

#include <gtest/gtest.h>

#include <cstring>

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
    void TearDown() override { NullSoundDevice::uninstall(); }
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

} // namespace
