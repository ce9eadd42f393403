// The Traditional scene on the headless stage, on the demo content the build made in the
// program folder, with the data folder a temporary one of the test's own. A run starts the
// stage (which makes the user list, the cast and the environment list), signs the user in
// and opens the scene; finishing it closes the scene and writes the users file, so a second
// run resumes from what the first one saved. Tests play by posting what the question
// display and the click catchers would post.
#pragma once

#include "framework/af/AFErrorState.h"
#include "framework/mm/pictures/MMBitmapPictureCollection.h"
#include "framework/mm/pictures/MMPictureLoader.h"
#include "framework/mm/resources/MMScriptHandle.h"
#include "framework/mm/resources/MMScriptLoader.h"
#include "framework/mm/sound/MMSoundLoader.h"
#include "framework/mm/testsupport/MMStageHarness.h"
#include "framework/uu/tests/TempFolder.h"
#include "game/content/environment/Environment.h"
#include "game/content/environment/EnvironmentList.h"
#include "game/content/environment/ViewLayout.h"
#include "game/content/players/Player.h"
#include "game/content/questions/GamePackManager.h"
#include "game/content/questions/GameWide.h"
#include "game/content/questions/Question.h"
#include "game/content/questions/User.h"
#include "game/content/questions/UserList.h"
#include "game/flow/events/EMContext.h"
#include "game/flow/events/EMEventQueue.h"
#include "game/flow/events/EMEventType.h"
#include "game/flow/modes/traditional/TraditionalScene.h"
#include "game/flow/modes/traditional/TraditionalSet.h"
#include "game/flow/program/ScreenLayout.h"
#include "game/flow/program/Stage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace traditionaltest {

using Id = TraditionalSet::StateId;

class ProgramFolder : public GamePackRoots {
  public:
    bool discRoot(UUPath&) override { return false; }
    bool programFolder(UUPath& folder) override { return folder.set(ZV_PROGRAM_DIR "/") >= 0; }
};

// The scene that reports every state entry.
class WatchedTraditionalScene : public TraditionalScene {
  public:
    using TraditionalScene::TraditionalScene;
    void endWaitCursor() override {
        TraditionalScene::endWaitCursor();
        if (entered)
            entered();
    }
    std::function<void()> entered;
};

class TraditionalTest : public ::testing::Test {
  protected:
    static constexpr uint32_t STEP = 50; // ms of stage time per cycle

    void SetUp() override {
        AFClearError();
        setenv("ZENTRIVO_DATA", data.path().text(), 1);
        setenv("ZENTRIVO_CONFIG", data.path().text(), 1);
        const UUPath program(ZV_PROGRAM_DIR "/");
        scripts.reset(MMOpenScriptFile(program, "ZentrScr.MMS"));
        pictures.reset(MMPictureLoader::open(program, "ZentrPic.MMP", false));
        sounds.reset(MMOpenSoundFile(program, "ZentrSnd.MMA", true));
        ASSERT_TRUE(scripts && pictures && sounds);
        MMScriptHandle edition(0);
        GameWide::editionIndex = static_cast<int16_t>(edition.getFieldU16(0, 0, 0) - 1);
        packs = createGamePackManager(cache, std::make_unique<ProgramFolder>());
        ASSERT_TRUE(packs);
        GameWide::packManager = packs.get();
        installViewLayouts<ScreenLayout>([] { return true; });
    }
    void TearDown() override {
        finishRun();
        uninstallViewLayouts();
        GameWide::packManager = nullptr;
        packs.reset();
        unsetenv("ZENTRIVO_CONFIG");
        unsetenv("ZENTRIVO_DATA");
    }

    // Starts the stage, signs the user in (speech off; the caller may change its record)
    // and returns it; the scene opens in the next cycle.
    User* startRun(const char* name = "Ann") {
        stage = std::make_unique<Stage>(nullptr, MMRect(0, 0, 640, 480));
        harness = std::make_unique<MMStageHarness>(*stage);
        scene = std::make_unique<WatchedTraditionalScene>(stage.get());
        path.clear();
        scene->entered = [this] { path.push_back(stateId()); };
        harness->start(scene.get());
        GameWide::userList->signIn(name);
        User* user = GameWide::userList->getFirstSignedInUser();
        user->speech = 0;
        return user;
    }
    // Closes the scene (the Set saves into the user's record) and ends the stage thread,
    // which writes the users file.
    void finishRun() {
        if (!harness)
            return;
        harness->finish();
        scene.reset();
        harness.reset();
        stage.reset();
    }
    // The user's record as the users file holds it once the run is finished.
    static std::unique_ptr<User> saved(const char* name = "Ann") {
        UserList users;
        const int16_t at = users.findUser(name);
        if (at < 0)
            return nullptr;
        User* user = users.getUserAt(at);
        auto copy = std::make_unique<User>(name);
        copy->mapPosition[0] = user->mapPosition[0];
        copy->savedScore = user->savedScore;
        copy->savedValue = user->savedValue;
        copy->destinationsReached = user->destinationsReached;
        return copy;
    }

    TraditionalSet& set() const { return *static_cast<TraditionalSet*>(scene->getSet()); }
    EMContext& context() const { return *scene->getContext(); }
    User& user() const { return *GameWide::userList->getFirstSignedInUser(); }
    // The id of the state current on the level, or -1.
    int32_t stateId(int32_t level = 0) const {
        EMContext* open = scene->getContext();
        if (open == nullptr)
            return -1;
        EMState* current = open->getLevels().getCurrent(level);
        for (int32_t id = 0; id <= Id::LAST_STATE; ++id)
            if (current != nullptr && current == open->getState(id))
                return id;
        return -1;
    }
    // Runs cycles until the condition holds, at most limit of them.
    bool runUntil(const std::function<bool()>& condition, int limit = 1200) {
        for (int i = 0; i < limit; ++i) {
            if (condition())
                return true;
            harness->cycles(1, STEP);
        }
        return condition();
    }
    bool runUntilState(int32_t id, int limit = 1200) {
        return runUntil([&] { return stateId() == id; }, limit);
    }
    void post(int32_t type, int32_t a = 0) { context().getQueue().post(EMEvent{type, a, 0, 0}); }
    // Waits for a state with clickable answers (an answer state, or a consolation, which
    // hands the click on), then posts what the question display posts for a click on the
    // right or a wrong answer.
    bool answer(bool right) {
        const bool waiting = runUntil([&] {
            switch (stateId()) {
            case Id::ANSWER_FIRST:
            case Id::ANSWER_AGAIN:
            case Id::CONSOLE_FIRST:
            case Id::CONSOLE_AGAIN:
            case Id::BONUS_ANSWER_FIRST:
            case Id::BONUS_ANSWER_AGAIN:
            case Id::BONUS_CONSOLATION:
                return true;
            default:
                return false;
            }
        });
        const Question* question = waiting ? set().getCurrentPlayer()->getQuestion() : nullptr;
        if (question == nullptr)
            return false;
        const int32_t at = stateId();
        const int32_t wrong = question->rightAnswer == 0 ? 1 : 0;
        post(right ? EVENT_RIGHT_ANSWER_CLICKED : EVENT_WRONG_ANSWER_CLICKED,
             right ? question->rightAnswer : wrong);
        return runUntil([&] { return stateId() != at; });
    }
    // Answers right at once and skips the explanation with a click.
    bool answerRightAndGoOn() {
        if (!answer(true) || !runUntilState(Id::EXPLANATION))
            return false;
        post(EVENT_CLICK);
        return runUntil([&] { return stateId() != Id::EXPLANATION; });
    }
    // The presented frame as name.png in the folder ZV_JOURNEY_FRAMES names, when it is set.
    void keepFrame(const char* name) const {
        if (const char* folder = std::getenv("ZV_JOURNEY_FRAMES"))
            harness->writePng((std::string(folder) + "/" + name + ".png").c_str());
    }
    int16_t score() const { return set().getPodium(0)->getScore(); }
    bool entered(int32_t id) const {
        for (int32_t p : path)
            if (p == id)
                return true;
        return false;
    }

    TempFolder data;
    std::unique_ptr<MMScriptLoader> scripts;
    std::unique_ptr<MMPictureLoader> pictures;
    std::unique_ptr<MMSoundLoader> sounds;
    MMBitmapPictureCollection cache{99, 99, UUPath(), "tempPictures"};
    std::unique_ptr<GamePackManager> packs;
    std::unique_ptr<Stage> stage;
    std::unique_ptr<MMStageHarness> harness;
    std::unique_ptr<WatchedTraditionalScene> scene;
    std::vector<int32_t> path; // the ids of the states entered on level 0, in order
};

} // namespace traditionaltest
