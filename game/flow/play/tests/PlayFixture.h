// A game on the headless stage, on the demo content the build made in the program folder:
// its scripts, pictures, sounds, picture fonts, cast and game pack, the stage's user list in
// a folder of the test's own and a test mode whose Set and context register the core states
// and the question cycle. Tests sign users in, open the scene and play by posting what the
// question display and the buttons would post.
#pragma once

#include "framework/af/AFErrorState.h"
#include "framework/mm/pictures/MMBitmapPictureCollection.h"
#include "framework/mm/pictures/MMPictureLoader.h"
#include "framework/mm/resources/MMScriptHandle.h"
#include "framework/mm/resources/MMScriptLoader.h"
#include "framework/mm/sound/MMSoundLoader.h"
#include "framework/mm/testsupport/MMStageHarness.h"
#include "framework/uu/tests/TempFolder.h"
#include "game/content/players/ComputerOpponentChoice.h"
#include "game/content/players/Player.h"
#include "game/content/questions/GamePackManager.h"
#include "game/content/questions/GameWide.h"
#include "game/content/questions/User.h"
#include "game/content/questions/UserList.h"
#include "game/flow/events/EMEventQueue.h"
#include "game/flow/events/EMEventType.h"
#include "game/flow/play/AfterAnswerStates.h"
#include "game/flow/play/BaseGameContext.h"
#include "game/flow/play/BaseGameScene.h"
#include "game/flow/play/CoreGameStates.h"
#include "game/flow/play/QuestionStates.h"
#include "game/flow/play/Set.h"
#include "game/flow/program/Stage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace playtest {

// The test mode's state ids.
enum Id : int32_t {
    START_UP = 0,
    LOWER_SCREEN = 1,
    GENERATE = 3,
    ANSWER_FIRST = 4,
    ANSWER_AGAIN = 5,
    PAUSE = 6,
    REVEAL = 7,
    EXPLANATION = 8,
    CONSOLE_FIRST = 9,
    CONSOLE_AGAIN = 10,
    HIGH_SCORE = 22,
    GAME_OVER = 24,
    CONFIRM_QUIT = 26,
    TIME_UP = 27,
    LAST_ID = TIME_UP
};

// A dialog that counts its openings and closes on No.
class ProbeDialog : public State {
  public:
    using State::State;
    void enter() override { ++opened; }
    void exit() override {}
    void handleEvent(const EMEvent& event) override {
        if (event.type == EVENT_NO)
            closeState();
    }
    int opened = 0;
};

// A mode of a few questions: one machine (a keyboard player per signed-in user), with
// arrangement 4 the first user against computer players, with 2 or 3 the players of the
// network session; each turn passes to the next
// player, and after the last question the high score and the game over follow.
class TestSet : public Set {
  public:
    TestSet(BaseGameScene* scene, int32_t questions) : Set(scene), questions_(questions) {
        const int32_t arrangement = firstUser() != nullptr ? firstUser()->getPlayArrangement() : 0;
        if (arrangement == User::COMPUTER_OPPONENTS)
            makeComputerPlayers();
        else if (arrangement == User::LOCAL_NETWORK || arrangement == User::INTERNET)
            makeNetworkPlayers();
        else
            makeKeyboardPlayers();
        makePodiums();
    }
    EMState* nextTurn() override {
        advancePlayer();
        highlightPodium(getCurrentPlayerIndex());
        ++turns;
        return getContext()->getState(turns >= questions_ ? highScoreState() : turnStartState());
    }
    void reset() override {
        Set::reset();
        turns = 0;
    }
    int32_t confirmQuitDialogState() const override { return CONFIRM_QUIT; }
    int32_t lostNetworkPlayerDialogState() const override { return -1; }
    int32_t playAgainDialogState() const override { return -1; }
    int32_t awardCabinetDialogState() const override { return -1; }
    int32_t encyclopediaDialogState() const override { return -1; }
    int32_t confirmEndMultiPlayerDialogState() const override { return -1; }
    int32_t falseClickDialogState() const override { return -1; }
    int32_t introState() const override { return LOWER_SCREEN; }
    int32_t lowerScreenState() const override { return LOWER_SCREEN; }
    int32_t turnStartState() const override { return GENERATE; }
    int32_t consolationFirstTryState() const override { return CONSOLE_FIRST; }
    int32_t consolationSubsequentTryState() const override { return CONSOLE_AGAIN; }
    int32_t generateQuestionState() const override { return GENERATE; }
    int32_t itsYourTurnState() const override { return -1; }
    int32_t answerFirstTryState() const override { return ANSWER_FIRST; }
    int32_t answerSubsequentTryState() const override { return ANSWER_AGAIN; }
    int32_t pauseAfterSelectionState() const override { return PAUSE; }
    int32_t revealState() const override { return REVEAL; }
    int32_t explanationState() const override { return EXPLANATION; }
    int32_t highScoreState() const override { return HIGH_SCORE; }
    int32_t endOfGameState() const override { return GAME_OVER; }
    int32_t gameOverState() const override { return GAME_OVER; }
    int32_t timeUpState() const override { return TIME_UP; }

    int32_t turns = 0;

  private:
    int32_t questions_;
};

class TestContext : public BaseGameContext {
  public:
    explicit TestContext(BaseGameScene* scene) : BaseGameContext(scene) {
        registerState(new StartUpState(scene, LOWER_SCREEN), START_UP);
        registerState(new LowerScreenState(scene), LOWER_SCREEN);
        registerState(new GenerateQuestionAndPauseState(scene), GENERATE);
        registerState(new AnswerQuestionFirstTryState(scene), ANSWER_FIRST);
        registerState(new AnswerQuestionSubsequentTryState(scene), ANSWER_AGAIN);
        registerState(new PauseAfterSelectionState(scene), PAUSE);
        registerState(new RevealState(scene), REVEAL);
        registerState(new ExplanationState(scene), EXPLANATION);
        registerState(new ConsolationFirstTryState(scene), CONSOLE_FIRST);
        registerState(new ConsolationSubsequentTryState(scene), CONSOLE_AGAIN);
        registerState(new HighScoreState(scene), HIGH_SCORE);
        registerState(new GameOverState(scene), GAME_OVER);
        registerState(new ProbeDialog(scene), CONFIRM_QUIT);
        registerState(new ProbeDialog(scene), TIME_UP);
    }
};

class TestGameScene : public BaseGameScene {
  public:
    explicit TestGameScene(Stage* stage) : BaseGameScene(stage, "TestGameScene") {}
    // After every state entry.
    void endWaitCursor() override {
        BaseGameScene::endWaitCursor();
        if (entered)
            entered();
    }
    int32_t questions = 2;
    std::function<void()> entered;

  protected:
    std::unique_ptr<Set> createSet() override { return std::make_unique<TestSet>(this, questions); }
    std::unique_ptr<EMContext> createContext() override {
        return std::make_unique<TestContext>(this);
    }
};

class ProgramFolder : public GamePackRoots {
  public:
    bool discRoot(UUPath&) override { return false; }
    bool programFolder(UUPath& folder) override { return folder.set(ZV_PROGRAM_DIR "/") >= 0; }
};

class PlayTest : public ::testing::Test {
  protected:
    static constexpr uint32_t FONT_LIST = 1;
    static constexpr uint32_t STEP = 50; // ms of stage time per cycle

    void SetUp() override {
        AFClearError();
        setenv("ZENTRIVO_DATA", data.path().text(), 1);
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
        // The stage thread's start makes the user list, the fonts and the cast; the scene
        // opens in the first cycle.
        harness.start(&scene);
        ComputerOpponentChoice::get().reset(3);
        for (int32_t character : {0, 1, 3})
            ComputerOpponentChoice::get().setChosen(character, 1);
    }
    void TearDown() override {
        harness.finish();
        GameWide::packManager = nullptr;
        packs.reset();
        unsetenv("ZENTRIVO_DATA");
    }

    // Signs the names in, speech off; the first user's settings can be changed before the
    // game starts.
    User* signIn(const std::vector<const char*>& names) {
        UserList* users = GameWide::userList;
        for (const char* name : names)
            users->signIn(name);
        User* first = users->getFirstSignedInUser();
        first->speech = 0;
        return first;
    }
    User* signedIn(int32_t i) const { return GameWide::userList->getSignedInUser(i); }
    // Opens the game and runs it until the first question waits for its answer.
    void startGame() {
        scene.entered = [this] {
            path.push_back(stateId());
            entryTimes.push_back(harness.now());
        };
        ASSERT_TRUE(runUntil([&] { return stateId() == ANSWER_FIRST; }));
    }

    Set& set() const { return *scene.getSet(); }
    EMContext& context() const { return *scene.getContext(); }
    // The id of the state current on level 0, or -1.
    int32_t stateId() const {
        const EMContext* open = scene.getContext();
        if (open == nullptr)
            return -1;
        EMState* current = const_cast<EMContext*>(open)->getLevels().getCurrent(0);
        for (int32_t id = 0; id <= LAST_ID; ++id)
            if (current != nullptr && current == const_cast<EMContext*>(open)->getState(id))
                return id;
        return -1;
    }
    // Runs cycles until the condition holds, at most limit of them.
    bool runUntil(const std::function<bool()>& condition, int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            if (condition())
                return true;
            harness.cycles(1, STEP);
        }
        return condition();
    }
    // Makes the state current on level 0, as a state of the game would.
    void openState(int32_t id) { context().getLevels().requestState(context().getState(id), 0); }
    void post(int32_t type, int32_t a = 0) { context().getQueue().post(EMEvent{type, a, 0, 0}); }
    // What the question display posts for a click on the right or on a wrong answer.
    void clickAnswer(bool right) {
        const Question* question = set().getCurrentPlayer()->getQuestion();
        ASSERT_NE(question, nullptr);
        const int32_t wrong = question->rightAnswer == 0 ? 1 : 0;
        post(right ? EVENT_RIGHT_ANSWER_CLICKED : EVENT_WRONG_ANSWER_CLICKED,
             right ? question->rightAnswer : wrong);
    }
    int16_t score(int32_t player) const { return set().getPodium(player)->getScore(); }

    TempFolder data;
    std::unique_ptr<MMScriptLoader> scripts;
    std::unique_ptr<MMPictureLoader> pictures;
    std::unique_ptr<MMSoundLoader> sounds;
    MMBitmapPictureCollection cache{99, 99, UUPath(), "tempPictures"};
    std::unique_ptr<GamePackManager> packs;
    Stage stage{nullptr, MMRect(0, 0, 640, 480)};
    MMStageHarness harness{stage};
    TestGameScene scene{&stage};
    std::vector<int32_t> path;        // the ids of the states entered on level 0, in order
    std::vector<uint32_t> entryTimes; // and the stage time of each entry
    // The stage time at which the state was last entered, or 0.
    uint32_t enteredAt(int32_t id) const {
        for (size_t i = path.size(); i-- > 0;)
            if (path[i] == id)
                return entryTimes[i];
        return 0;
    }
};

} // namespace playtest
