// The set-up scene on a headless game stage (its thread's start makes the game-wide
// objects), over the demo content as the build made it (the edition's scripts, pictures and
// sounds, and its packs in the program folder), with the users file in a temporary folder,
// one user signed in, a browser that only records and events posted to the scene's queue.
#pragma once

#include "framework/af/AFErrorState.h"
#include "framework/mm/pictures/MMBitmapPictureCollection.h"
#include "framework/mm/pictures/MMPictureLoader.h"
#include "framework/mm/resources/MMScriptLoader.h"
#include "framework/mm/sound/MMSoundLoader.h"
#include "framework/mm/testsupport/MMStageHarness.h"
#include "framework/uu/testsupport/TempFolder.h"
#include "game/content/questions/GamePackManager.h"
#include "game/content/questions/GameWide.h"
#include "game/content/questions/QuestionBank.h"
#include "game/content/questions/UserList.h"
#include "game/events/EMContext.h"
#include "game/flow/program/ScreenLayout.h"
#include "game/flow/program/Stage.h"
#include "game/flow/program/TheApplication.h"
#include "game/flow/setup/SetupScene.h"
#include "platform/kernel/WebPages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace setuptest {

class ProgramFolder : public GamePackRoots {
  public:
    bool discRoot(UUPath&) override { return false; }
    bool programFolder(UUPath& folder) override { return folder.set(ZV_PROGRAM_DIR "/") >= 0; }
};

struct RecordingBrowser : BrowserLauncher {
    bool launch(const std::string& url, LateFailure) override {
        opened.push_back(url);
        return true;
    }
    std::vector<std::string> opened;
};

class SetupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        AFClearError();
        setenv("ZENTRIVO_DATA", data.path().text(), 1);
        BrowserLauncher::install(&browser);
        const UUPath program(ZV_PROGRAM_DIR "/");
        scripts.reset(MMOpenScriptFile(program, "ZentrScr.MMS"));
        pictures.reset(MMPictureLoader::open(program, "ZentrPic.MMP", false));
        sounds.reset(MMOpenSoundFile(program, "ZentrSnd.MMA", true));
        ASSERT_TRUE(scripts && pictures && sounds);
        Stage::setSceneMaker(Stage::SETUP_SCENE,
                             [](Stage* s) -> MMScene* { return new SetupScene(s); });
        stage = std::make_unique<Stage>(nullptr, STAGE_RECT);
        harness = std::make_unique<MMStageHarness>(*stage);
        scene = static_cast<SetupScene*>(stage->getScene(Stage::SETUP_SCENE));
        packs = createGamePackManager(cache, packRoots());
        ASSERT_TRUE(packs);
        GameWide::packManager = packs.get();
        // Without the game's display the dialogs' molecules stay until the scene closes;
        // a bank of the pack keeps the pack's pictures open for them until then.
        packOpen = packs->createQuestionBank(packs->getDefaultPackId());
        harness->start(scene); // the stage thread's start makes the users, fonts and services
        ASSERT_NE(UserList::current(), nullptr);
        ASSERT_TRUE(users().signIn("Ada"));
        cycles(3);
        ASSERT_EQ(stage->getCurrentScene(), scene);
    }
    void TearDown() override {
        harness->finish();
        packOpen.reset();
        GameWide::packManager = nullptr;
        harness.reset();
        stage.reset();
        packs.reset();
        Stage::setSceneMaker(Stage::SETUP_SCENE, nullptr);
        BrowserLauncher::install(nullptr);
        unsetenv("ZENTRIVO_DATA");
    }

    // Where the packs are looked for: the build's program folder unless a test gives another.
    virtual std::unique_ptr<GamePackRoots> packRoots() { return std::make_unique<ProgramFolder>(); }

    UserList& users() { return *UserList::current(); }
    User& user() { return *users().getFirstSignedInUser(); }
    void cycles(int count) { harness->cycles(count, 20); }
    EMContext& context() { return *scene->getContext(); }
    EMState* state(int32_t id) { return context().getState(id); }
    EMState* top() { return context().getLevels().getTopState(); }
    int32_t levelOf(int32_t id) { return context().getLevels().getLevelOf(state(id)); }
    // Posts the event and lets the game thread handle it.
    void send(int32_t type, int32_t a = 0) {
        context().getQueue().post(EMEvent{type, a, 0, 0});
        cycles(3);
    }
    // Opens the state on level 1 as the set-up screen would.
    void openDialog(int32_t id) {
        context().getLevels().requestState(state(id), 1);
        cycles(3);
    }
    // How many colours the presented frame shows inside the rectangle: one where nothing
    // stands on a plain panel.
    size_t coloursIn(const MMRect& area) const {
        std::set<uint32_t> colours;
        for (int32_t y = area.top; y < area.bottom; ++y)
            for (int32_t x = area.left; x < area.right; ++x)
                colours.insert(harness->pixel(x, y) & 0xFFFFFF);
        return colours.size();
    }
    // The scene the stage shows after a few more cycles.
    const char* sceneShown() {
        cycles(3);
        auto* shown = static_cast<BaseScene*>(stage->getCurrentScene());
        return shown != nullptr ? shown->getName() : "";
    }

    TempFolder data;
    RecordingBrowser browser;
    std::unique_ptr<MMScriptLoader> scripts;
    std::unique_ptr<MMPictureLoader> pictures;
    std::unique_ptr<MMSoundLoader> sounds;
    MMBitmapPictureCollection cache{99, 99, UUPath(), "tempPictures"};
    std::unique_ptr<GamePackManager> packs;
    std::unique_ptr<QuestionBank> packOpen;
    std::unique_ptr<Stage> stage;
    std::unique_ptr<MMStageHarness> harness;
    SetupScene* scene = nullptr;
};

} // namespace setuptest
