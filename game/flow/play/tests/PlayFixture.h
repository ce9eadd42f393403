// A game on the headless stage, on the demo content the build made in the program folder:
// its scripts, pictures, sounds, picture fonts, cast and game pack, the stage's user list in
// a folder of the test's own and a test mode whose state table holds the core states
// and the question cycle. Tests sign users in, open the scene and play by posting what the
// question display and the buttons would post.
#pragma once

#include "game/content/players/Player.h"
#include "game/content/questions/User.h"
#include "game/content/questions/UserList.h"
#include "game/events/EMEventQueue.h"
#include "game/events/EMEventType.h"
#include "game/flow/play/AfterAnswerStates.h"
#include "game/flow/play/BaseGameContext.h"
#include "game/flow/play/BaseGameScene.h"
#include "game/flow/play/CoreGameStates.h"
#include "game/flow/play/QuestionStates.h"
#include "game/flow/play/Set.h"
#include "game/flow/play/StateTable.h"
#include "game/flow/program/Stage.h"
#include "game/flow/testsupport/GameSceneFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

// The test mode's state ids (out of the namespace, so that the tests' output finds how to
// print them).
enum class PlayTestState : int32_t {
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
};

namespace playtest {

using Id = PlayTestState;
using enum PlayTestState;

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
        return getContext()->getState(turns >= questions_ ? HIGH_SCORE : GENERATE);
    }
    void reset() override {
        Set::reset();
        turns = 0;
    }
    int32_t turns = 0;

  private:
    int32_t questions_;
};

// The test mode's states and the steps they play.
inline std::unique_ptr<StateTable> testStateTable() {
    using S = GameStep;
    return std::make_unique<StateTable>(std::vector<StateTable::Row>{
        {START_UP, {}, made<StartUpState>(), LOWER_SCREEN},
        {LOWER_SCREEN, {S::AFTER_START_UP}, made<LowerScreenState>(), GENERATE},
        {GENERATE, {S::GENERATE_QUESTION}, made<GenerateQuestionAndPauseState>()},
        {ANSWER_FIRST, {S::ANSWER_FIRST_TRY}, made<AnswerQuestionFirstTryState>()},
        {ANSWER_AGAIN, {S::ANSWER_SUBSEQUENT_TRY}, made<AnswerQuestionSubsequentTryState>()},
        {PAUSE, {S::PAUSE_AFTER_SELECTION}, made<PauseAfterSelectionState>()},
        {REVEAL, {S::REVEAL}, made<RevealState>(), EXPLANATION},
        {EXPLANATION, {S::EXPLANATION}, made<ExplanationState>()},
        {CONSOLE_FIRST, {S::CONSOLATION_FIRST_TRY}, made<ConsolationFirstTryState>()},
        {CONSOLE_AGAIN, {S::CONSOLATION_SUBSEQUENT_TRY}, made<ConsolationSubsequentTryState>()},
        {HIGH_SCORE, {}, made<HighScoreState>(), GAME_OVER},
        {GAME_OVER, {}, made<GameOverState>()},
        {CONFIRM_QUIT, {S::CONFIRM_QUIT_DIALOG}, made<ProbeDialog>()},
        {TIME_UP, {S::TIME_UP}, made<ProbeDialog>()},
    });
}

class TestGameScene : public BaseGameScene {
  public:
    explicit TestGameScene(Stage* stage) : BaseGameScene(stage, "TestGameScene") {}
    int32_t questions = 2;

  protected:
    std::unique_ptr<Set> createSet() override { return std::make_unique<TestSet>(this, questions); }
    std::unique_ptr<EMContext> createContext() override {
        return std::make_unique<BaseGameContext>(this, testStateTable());
    }
};

// The test mode's scene on a stage started at once, without the screen's view layouts,
// with the computer players to come on characters 0, 1 and 3.
class PlayTest : public gametest::GameSceneTest<TestGameScene, Set, Id> {
  protected:
    static constexpr uint32_t FONT_LIST = 1;

    PlayTest() { viewLayouts = false; }
    void SetUp() override {
        GameSceneTest::SetUp();
        if (HasFatalFailure())
            return;
        startStage();
        chooseOpponents({0, 1, 3});
    }

    User* signedIn(int32_t i) const { return UserList::current()->getSignedInUser(i); }
    // Opens the game and runs it until the first question waits for its answer; path and
    // entryTimes record from here on.
    void startGame() {
        path.clear();
        entryTimes.clear();
        ASSERT_TRUE(runUntil([&] { return stateId() == ANSWER_FIRST; }));
    }
    void onEntry() override {
        GameSceneTest::onEntry();
        entryTimes.push_back(harness->now());
    }
    // Runs cycles until the condition holds, at most limit of them.
    bool runUntil(const std::function<bool()>& condition, int limit = 600) {
        return GameSceneTest::runUntil(condition, limit);
    }
    // Makes the state current on level 0, as a state of the game would.
    void openState(Id id) { context().getLevels().requestState(context().getState(id), 0); }
    // What the question display posts for a click on the right or on a wrong answer.
    void clickAnswer(bool right) {
        const Question* question = set().getCurrentPlayer()->getQuestion();
        ASSERT_NE(question, nullptr);
        postAnswer(*question, right);
    }
    int16_t score(int32_t player) const { return set().getPodium(player)->getScore(); }
    // The stage time at which the state was last entered, or 0.
    uint32_t enteredAt(Id id) const {
        for (size_t i = path.size(); i-- > 0;)
            if (path[i] == id)
                return entryTimes[i];
        return 0;
    }

    std::vector<uint32_t> entryTimes; // the stage time of each entry path records
};

} // namespace playtest
