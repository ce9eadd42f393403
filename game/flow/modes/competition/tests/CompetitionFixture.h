// The Competition scene on the headless stage, on the demo content the build made in the
// program folder, with the data folder a temporary one of the test's own. A run starts the
// stage, signs the users in for a Competition game in the given arrangement and opens the
// scene. Tests play by posting what the question display and the click catchers post.
#pragma once

#include "framework/af/AFErrorState.h"
#include "framework/mm/pictures/MMBitmapPictureCollection.h"
#include "framework/mm/pictures/MMPictureLoader.h"
#include "framework/mm/resources/MMScriptHandle.h"
#include "framework/mm/resources/MMScriptLoader.h"
#include "framework/mm/sound/MMSoundLoader.h"
#include "framework/mm/testsupport/MMStageHarness.h"
#include "framework/uu/tests/TempFolder.h"
#include "game/content/environment/ViewLayout.h"
#include "game/content/players/Player.h"
#include "game/content/questions/GameMode.h"
#include "game/content/questions/GamePackManager.h"
#include "game/content/questions/GameWide.h"
#include "game/content/questions/Question.h"
#include "game/content/questions/User.h"
#include "game/content/questions/UserList.h"
#include "game/flow/events/EMContext.h"
#include "game/flow/events/EMEventQueue.h"
#include "game/flow/events/EMEventType.h"
#include "game/flow/modes/competition/CompetitionScene.h"
#include "game/flow/modes/competition/CompetitionSet.h"
#include "game/flow/play/CharacterPerformanceStates.h"
#include "game/flow/program/ScreenLayout.h"
#include "game/flow/program/Stage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace competitiontest {

using Id = CompetitionSet::StateId;

class ProgramFolder : public GamePackRoots {
  public:
    bool discRoot(UUPath&) override { return false; }
    bool programFolder(UUPath& folder) override { return folder.set(ZV_PROGRAM_DIR "/") >= 0; }
};

// The scene that reports every state entry.
class WatchedCompetitionScene : public CompetitionScene {
  public:
    using CompetitionScene::CompetitionScene;
    void endWaitCursor() override {
        CompetitionScene::endWaitCursor();
        if (entered)
            entered();
    }
    std::function<void()> entered;
};

class CompetitionTest : public ::testing::Test {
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
        finish();
        uninstallViewLayouts();
        GameWide::packManager = nullptr;
        packs.reset();
        unsetenv("ZENTRIVO_CONFIG");
        unsetenv("ZENTRIVO_DATA");
    }

    // Starts the stage and signs the users in for Competition in the arrangement (with
    // arrangement 4, opponents computer players beside the first user); the scene opens
    // in the next cycle.
    void start(std::initializer_list<const char*> names, int32_t arrangement,
               int16_t opponents = 1) {
        stage = std::make_unique<Stage>(nullptr, MMRect(0, 0, 640, 480));
        harness = std::make_unique<MMStageHarness>(*stage);
        scene = std::make_unique<WatchedCompetitionScene>(stage.get());
        path.clear();
        scene->entered = [this] { path.push_back(stateId()); };
        harness->start(scene.get());
        for (const char* name : names) {
            GameWide::userList->signIn(name);
            User* user = GameWide::userList->getUserAt(GameWide::userList->findUser(name));
            user->speech = 0;
            user->gameMode = GAME_MODE_COMPETITION;
            user->competitionArrangement = arrangement;
            user->playerCount = static_cast<int16_t>(opponents + 1);
        }
    }
    void finish() {
        if (!harness)
            return;
        harness->finish();
        scene.reset();
        harness.reset();
        stage.reset();
    }

    CompetitionSet& set() const { return *static_cast<CompetitionSet*>(scene->getSet()); }
    EMContext& context() const { return *scene->getContext(); }
    User& user() const { return *GameWide::userList->getFirstSignedInUser(); }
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
    int32_t performanceOf(int32_t id) {
        return static_cast<SimpleCharacterPerformanceState*>(context().getState(id))
            ->getPerformanceId();
    }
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
    // From the pick call: the line picked by clicking; then the picked question's call,
    // and the answer clicked while the host still speaks; then the explanation skipped.
    bool pickAndAnswer(int32_t line, bool right) {
        if (!runUntilState(Id::ITS_YOUR_PICK))
            return false;
        post(EVENT_ITEM_PICKED, line);
        if (!runUntilState(Id::ITS_YOUR_TURN))
            return false;
        const Question* question = set().getCurrentPlayer()->getQuestion();
        if (question == nullptr)
            return false;
        post(right ? EVENT_RIGHT_ANSWER_CLICKED : EVENT_WRONG_ANSWER_CLICKED,
             right ? question->rightAnswer : (question->rightAnswer == 0 ? 1 : 0));
        return skipExplanation(right);
    }
    // After a right answer the explanation is clicked away; after a wrong one the
    // consolation and the reveal are, and a later try is answered right (it scores nothing).
    bool skipExplanation(bool right) {
        if (!right) {
            const bool revealed = runUntil([&] {
                const int32_t id = stateId();
                if (id == Id::ANSWER_AGAIN || id == Id::CONSOLE_AGAIN || id == Id::CONSOLE_FIRST ||
                    id == Id::REVEAL) {
                    const Question* question = set().getCurrentPlayer()->getQuestion();
                    if (id == Id::ANSWER_AGAIN)
                        post(EVENT_RIGHT_ANSWER_CLICKED, question->rightAnswer);
                    else
                        post(EVENT_CLICK);
                    harness->cycles(1, STEP);
                }
                return stateId() == Id::EXPLANATION;
            });
            if (!revealed)
                return false;
        }
        if (!runUntilState(Id::EXPLANATION))
            return false;
        post(EVENT_CLICK);
        return runUntil([&] { return stateId() != Id::EXPLANATION; });
    }
    // The presented frame as name.png in the folder ZV_COMPETITION_FRAMES names, when set.
    void keepFrame(const char* name) const {
        if (const char* folder = std::getenv("ZV_COMPETITION_FRAMES"))
            harness->writePng((std::string(folder) + "/" + name + ".png").c_str());
    }
    bool entered(int32_t id) const {
        for (int32_t p : path)
            if (p == id)
                return true;
        return false;
    }
    // The ids entered from the first entry of id on.
    std::vector<int32_t> pathFrom(int32_t id) const {
        std::vector<int32_t> tail;
        for (int32_t p : path)
            if (!tail.empty() || p == id)
                tail.push_back(p);
        return tail;
    }
    // The awards the user holds for the Competition's scenery, levels 0 to 2.
    static int32_t awardsOf(const User& user) {
        int32_t count = 0;
        for (int32_t level = 0; level < 3; ++level)
            count += user.hasAward(user.mapPosition[GAME_MODE_COMPETITION].destination, level);
        return count;
    }

    TempFolder data;
    std::unique_ptr<MMScriptLoader> scripts;
    std::unique_ptr<MMPictureLoader> pictures;
    std::unique_ptr<MMSoundLoader> sounds;
    MMBitmapPictureCollection cache{99, 99, UUPath(), "tempPictures"};
    std::unique_ptr<GamePackManager> packs;
    std::unique_ptr<Stage> stage;
    std::unique_ptr<MMStageHarness> harness;
    std::unique_ptr<WatchedCompetitionScene> scene;
    std::vector<int32_t> path; // the ids of the states entered on level 0, in order
};

} // namespace competitiontest
