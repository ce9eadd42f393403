// The whole game played through on the headless display from the demo content: the intro
// skipped, a new player signed in, the Traditional mode and a pack chosen in the set-up,
// a round answered at the keyboard (the answer read from the question shown), the map, the
// next round, and the game left through its confirm-quit dialog and the credits; the
// users file keeps the journey. Its frames land in frames/traditional/ of the build folder.
#include "game/content/questions/User.h"
#include "game/content/questions/UserList.h"
#include "game/content/widgets/TextBoxVisual.h"
#include "game/flow/modes/traditional/TraditionalScene.h"
#include "game/flow/modes/traditional/TraditionalSet.h"
#include "game/flow/setup/tests/WholeGameRun.h"

using namespace gamerun;

namespace {

using Id = TraditionalSet::StateId;

// The demo's third pack (Grade 4; a new user starts on Grade 3).
constexpr int16_t THIRD_PACK = 2;

class WholeGameTest : public WholeGameRun {
  protected:
    WholeGameTest() : WholeGameRun("traditional") {}
    void SetUp() override {
        WholeGameRun::SetUp();
        installScene<TraditionalScene>(Stage::TRADITIONAL_SCENE);
    }

    // The Set of the Traditional scene showing; stage thread.
    static TraditionalSet* set() {
        auto* scene = dynamic_cast<TraditionalScene*>(currentScene());
        return scene != nullptr ? static_cast<TraditionalSet*>(scene->getSet()) : nullptr;
    }
    static QuestionDisplayMolecule* display() {
        return set() != nullptr ? set()->getQuestionDisplay() : nullptr;
    }

    // Waits for the question's answers to take clicks, then types the number of the right
    // answer or of a wrong one.
    bool answer(HWND window, bool right) {
        if (!waitFor(
                [] {
                    return currentStateId() == Id::ANSWER_FIRST ||
                           currentStateId() == Id::ANSWER_AGAIN;
                },
                "a question to answer"))
            return false;
        const int32_t at = stateId();
        return typeAnswer(window, &display, right) &&
               waitFor([at] { return currentStateId() != at; }, "the answer taken");
    }
    // Whether the presented frame shows the question's dark text over the scenery: drawn
    // above the environment's views and the projection screen.
    bool showsQuestion(HWND window) {
        const MMRect area = read<MMRect>(
            [] {
                return display() != nullptr ? display()->getQuestionBox()->getBoundsRect()
                                            : MMRect();
            },
            MMRect());
        PresentedFrame frame;
        if (!ReadPresentedFrame(window, &frame) || frame.width <= 0)
            return false;
        const MMRect stage = centreStageRect(frame.width, frame.height);
        for (int32_t y = area.top; y < area.bottom; ++y)
            for (int32_t x = area.left; x < area.right; ++x) {
                const uint32_t p =
                    frame.pixels[size_t(stage.top + y) * frame.width + size_t(stage.left + x)];
                if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 0x140)
                    return true;
            }
        return false;
    }
    // Answers right, then clicks the explanation away.
    bool answerRightAndGoOn(HWND window) {
        if (!answer(window, true) || !waitForState(Id::EXPLANATION, "the explanation"))
            return false;
        click(window, 320, 240);
        return waitFor([] { return currentStateId() != Id::EXPLANATION; }, "the explanation left");
    }
};

TEST_F(WholeGameTest, ANewPlayerPlaysARoundOfTheTraditionalJourneyAndTheUsersFileKeepsIt) {
    uint32_t chosenPack = 0;
    bool packChanged = false, questionShown = false, questionCovered = true;
    int32_t hidden = -1;
    int32_t modeChosen = -1, stepAtTheMap = -1, scoreAtTheMap = -1;
    const int result = runGame([&](HWND window) {
        if (!signInNewPlayer(window, "Robin"))
            return;
        // The mode chosen away and back, and another pack than the new user's.
        const uint32_t firstPack = read<uint32_t>([] { return firstUser()->getCurrentPack(); }, 0);
        if (!chooseModeAndPack(window, GAME_MODE_CHALLENGE, THIRD_PACK) ||
            !chooseModeAndPack(window, GAME_MODE_TRADITIONAL, THIRD_PACK))
            return;
        onStage([&] {
            modeChosen = firstUser()->gameMode;
            chosenPack = firstUser()->getCurrentPack();
        });
        packChanged = chosenPack != firstPack;
        press(window, KEY_RETURN); // the Traditional splash
        settle();
        press(window, KEY_RETURN); // its Play
        if (!waitForState(Id::INTRO, "the journey's introduction"))
            return;
        click(window, 320, 240);

        // A round with a wrong first try: no bonus round, the map straight after it.
        if (!waitForState(Id::ANSWER_FIRST, "the first question"))
            return;
        settle();
        questionShown = showsQuestion(window);
        onStage([&] {
            questionCovered =
                gamerun::questionCovered(display()) || buttonCovered(set()->getNewQuestionButton());
            hidden = hiddenUnderABackdrop();
        });
        keep(window, "question");
        if (!answer(window, false))
            return;
        if (!answer(window, true) || !waitForState(Id::EXPLANATION, "the explanation"))
            return;
        click(window, 320, 240);
        for (int i = 0; i < 2; ++i)
            if (!answerRightAndGoOn(window))
                return;
        if (!waitForState(Id::MAP_PROGRESS, "the map"))
            return;
        settle();
        keep(window, "map");
        onStage([&] {
            stepAtTheMap = firstUser()->mapPosition[GAME_MODE_TRADITIONAL].step;
            scoreAtTheMap = set()->getPodium(0)->getScore();
        });
        click(window, 320, 240);
        if (!waitForState(Id::NEXT_ROUND, "the next round"))
            return;
        click(window, 320, 240);
        if (!answerRightAndGoOn(window) || !waitForState(Id::ANSWER_FIRST, "the next question"))
            return;
        // The game left half-way through the round: Escape, Yes, then the credits.
        leaveThroughTheCredits(window, Id::CONFIRM_QUIT);
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(failures.empty()) << failures.front();
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(modeChosen, GAME_MODE_TRADITIONAL);
    EXPECT_TRUE(packChanged);
    EXPECT_TRUE(questionShown);
    EXPECT_FALSE(questionCovered); // nor its button, by no picture of the screen
    EXPECT_EQ(hidden, 0);          // nothing of the screen under the scenery's backdrop
    EXPECT_EQ(stepAtTheMap, 1);
    EXPECT_EQ(scoreAtTheMap, 20); // nothing for the second try, 10 for each first one
    readSavedUsers([&](UserList& users) {
        ASSERT_EQ(users.userCount(), 1);
        User* robin = users.getUserAt(0);
        EXPECT_STREQ(robin->getName(), "Robin");
        EXPECT_EQ(robin->gameMode, GAME_MODE_TRADITIONAL);
        EXPECT_EQ(robin->getCurrentPack(), chosenPack);
        EXPECT_EQ(robin->mapPosition[GAME_MODE_TRADITIONAL].step, 1);
        EXPECT_EQ(robin->savedScore, 30);
        EXPECT_EQ(robin->savedValue, 1);
    });
}

} // namespace
