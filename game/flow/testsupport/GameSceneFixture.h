// A game scene on the headless stage, on the demo content the build made in the program
// folder (its scripts, pictures, sounds and game pack), with the data and configuration
// folders a temporary one of the test's own. A stage started makes the user list, the fonts
// and the cast, and opens the scene in its next cycle; finishing it closes the scene and
// writes the users file, so a stage started again resumes from what the first one saved.
// The scene reports every state entry; tests step the stage's time and play by posting what
// the question display and the click catchers would post.
#pragma once

#include "framework/af/AFErrorState.h"
#include "framework/mm/pictures/MMBitmapPictureCollection.h"
#include "framework/mm/pictures/MMPictureLoader.h"
#include "framework/mm/resources/MMScriptHandle.h"
#include "framework/mm/resources/MMScriptLoader.h"
#include "framework/mm/sound/MMLogicalSoundChannel.h"
#include "framework/mm/sound/MMSoundLoader.h"
#include "framework/mm/testsupport/MMStageHarness.h"
#include "framework/uu/testsupport/TempFolder.h"
#include "game/content/environment/ViewLayout.h"
#include "game/content/players/ComputerOpponentChoice.h"
#include "game/content/players/Player.h"
#include "game/content/questions/GamePackManager.h"
#include "game/content/questions/GameWide.h"
#include "game/content/questions/Question.h"
#include "game/content/questions/User.h"
#include "game/content/questions/UserList.h"
#include "game/events/EMContext.h"
#include "game/events/EMEventQueue.h"
#include "game/events/EMEventType.h"
#include "game/flow/program/ScreenLayout.h"
#include "game/flow/program/Stage.h"
#include "game/flow/testsupport/StateIdOutput.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gametest {

class ProgramFolder : public GamePackRoots {
  public:
    bool discRoot(UUPath&) override { return false; }
    bool programFolder(UUPath& folder) override { return folder.set(ZV_PROGRAM_DIR "/") >= 0; }
};

// An environment variable set while this lives, then put back as it was (the test program
// points the folders at the build tree's own, which later tests rely on).
class ScopedVariable {
  public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        setenv(name, value, 1);
    }
    ~ScopedVariable() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    const char* name_;
    std::optional<std::string> old_;
};

// The sound channels on the time of the harness held, while this lives, so the cast's lines
// end as the stage steps.
class StageClock {
  public:
    explicit StageClock(const std::unique_ptr<MMStageHarness>& harness) {
        held() = &harness;
        MMLogicalSoundChannel::useClock(&now);
    }
    ~StageClock() {
        MMLogicalSoundChannel::useClock(nullptr);
        held() = nullptr;
    }
    StageClock(const StageClock&) = delete;
    StageClock& operator=(const StageClock&) = delete;

  private:
    static const std::unique_ptr<MMStageHarness>*& held() {
        static const std::unique_ptr<MMStageHarness>* harness = nullptr;
        return harness;
    }
    static uint32_t now() { return (*held())->now(); }
};

// The id of the state current on the context's level, or -1.
inline int32_t currentStateId(EMContext* context, int32_t level = 0) {
    return context != nullptr ? context->idOf(context->getLevels().getCurrent(level)) : -1;
}
// The same as a game mode's id.
template <StateIdEnum Id> Id currentState(EMContext* context, int32_t level = 0) {
    return Id(currentStateId(context, level));
}

// The scene that reports every state entry.
template <class GameScene> class WatchedScene : public GameScene {
  public:
    using GameScene::GameScene;
    void endWaitCursor() override {
        GameScene::endWaitCursor();
        if (entered)
            entered();
    }
    std::function<void()> entered;
};

// The demo content open and its pack manager the game-wide one.
class DemoContentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        AFClearError();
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
    }
    void TearDown() override {
        GameWide::packManager = nullptr;
        packs.reset();
    }

    TempFolder data;
    ScopedVariable dataFolder{"ZENTRIVO_DATA", data.path().text()};
    ScopedVariable configFolder{"ZENTRIVO_CONFIG", data.path().text()};
    std::unique_ptr<MMScriptLoader> scripts;
    std::unique_ptr<MMPictureLoader> pictures;
    std::unique_ptr<MMSoundLoader> sounds;
    MMBitmapPictureCollection cache{99, 99, UUPath(), "tempPictures"};
    std::unique_ptr<GamePackManager> packs;
};

// The game scene GameScene, whose Set is GameSet and whose states are numbered by Id, on a
// stage of its own with the screen's view layouts installed (unless the fixture turns
// viewLayouts off before SetUp).
template <class GameScene, class GameSet, StateIdEnum Id>
class GameSceneTest : public DemoContentTest {
  protected:
    static constexpr uint32_t STEP = 50; // ms of stage time per cycle

    void SetUp() override {
        DemoContentTest::SetUp();
        if (viewLayouts && !HasFatalFailure())
            installViewLayouts<ScreenLayout>([] { return true; });
    }
    void TearDown() override {
        finishStage();
        stageClock.reset();
        if (viewLayouts)
            uninstallViewLayouts();
        DemoContentTest::TearDown();
    }

    // A new stage and scene, whose entries path records from now on.
    void startStage() {
        stage = std::make_unique<Stage>(nullptr, MMRect(0, 0, 640, 480));
        harness = std::make_unique<MMStageHarness>(*stage);
        scene = std::make_unique<WatchedScene<GameScene>>(stage.get());
        path.clear();
        scene->entered = [this] { onEntry(); };
        harness->start(scene.get());
    }
    // Closes the scene and ends the stage thread, which writes the users file.
    void finishStage() {
        if (!harness)
            return;
        harness->finish();
        scene.reset();
        harness.reset();
        stage.reset();
    }
    // The sound channels on the stage's time from now on, through every stage started.
    void useStageClock() { stageClock.emplace(harness); }
    // After every state entry on level 0.
    virtual void onEntry() { path.push_back(stateId()); }

    // Signs the names in, speech off for the first, and returns the first.
    static User* signIn(const std::vector<const char*>& names) {
        for (const char* name : names)
            UserList::current()->signIn(name);
        User* first = UserList::current()->getFirstSignedInUser();
        first->speech = 0;
        return first;
    }
    // The computer players to come on the characters, in this order.
    static void chooseOpponents(const std::vector<int32_t>& characters) {
        ComputerOpponentChoice::get().reset(static_cast<int32_t>(characters.size()));
        for (int32_t character : characters)
            ComputerOpponentChoice::get().setChosen(character, 1);
    }

    GameSet& set() const { return *static_cast<GameSet*>(scene->getSet()); }
    EMContext& context() const { return *scene->getContext(); }
    User& user() const { return *UserList::current()->getFirstSignedInUser(); }
    EMState* current() const {
        EMContext* open = scene->getContext();
        return open != nullptr ? open->getLevels().getCurrent(0) : nullptr;
    }
    // The id of the state current on the level; for none the value -1, which has no name.
    Id stateId(int32_t level = 0) const { return currentState<Id>(scene->getContext(), level); }
    // Whether a state is current on the level.
    bool hasState(int32_t level) const { return currentStateId(scene->getContext(), level) >= 0; }
    // Runs cycles until the condition holds, at most limit of them.
    bool runUntil(const std::function<bool()>& condition, int limit = 1200) {
        for (int i = 0; i < limit; ++i) {
            if (condition())
                return true;
            harness->cycles(1, STEP);
        }
        return condition();
    }
    bool runUntilState(Id id, int limit = 1200) {
        return runUntil([&] { return stateId() == id; }, limit);
    }
    void post(int32_t type, int32_t a = 0) { context().getQueue().post(EMEvent{type, a, 0, 0}); }
    // What the question display posts for a click on the right or on a wrong answer.
    void postAnswer(const Question& question, bool right) {
        const int32_t wrong = question.rightAnswer == 0 ? 1 : 0;
        post(right ? EVENT_RIGHT_ANSWER_CLICKED : EVENT_WRONG_ANSWER_CLICKED,
             right ? question.rightAnswer : wrong);
    }
    // Writes the presented frame as name.png into the folder the variable names, when it is
    // set; false when that fails.
    bool writeFrame(const char* variable, const char* name) const {
        const char* folder = std::getenv(variable);
        return folder == nullptr ||
               harness->writePng((std::string(folder) + "/" + name + ".png").c_str());
    }

    // Whether the state was entered, from the entry at from on.
    bool entered(Id id, size_t from = 0) const {
        for (size_t i = from; i < path.size(); ++i)
            if (path[i] == id)
                return true;
        return false;
    }
    // The ids entered from the first entry of id on.
    std::vector<Id> pathFrom(Id id) const {
        for (size_t i = 0; i < path.size(); ++i)
            if (path[i] == id)
                return {path.begin() + static_cast<std::ptrdiff_t>(i), path.end()};
        return {};
    }

    bool viewLayouts = true;
    std::unique_ptr<Stage> stage;
    std::unique_ptr<MMStageHarness> harness;
    std::unique_ptr<WatchedScene<GameScene>> scene;
    std::optional<StageClock> stageClock;
    std::vector<Id> path; // the ids of the states entered on level 0, in order
};

} // namespace gametest
