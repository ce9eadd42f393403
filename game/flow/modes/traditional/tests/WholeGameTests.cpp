// The whole game played through on the headless display from the demo content: the intro
// skipped, a new player signed in, the Traditional mode and a pack chosen in the set-up,
// a round answered at the keyboard (the answer read from the question shown), the map, the
// next round, and the game left through its confirm-quit dialog and the credits; the
// users file keeps the journey.
#include "game/content/environment/ViewLayout.h"
#include "game/content/questions/GamePackManager.h"
#include "game/content/questions/User.h"
#include "game/content/questions/UserList.h"
#include "game/content/widgets/QuestionDisplayMolecule.h"
#include "game/content/widgets/TextBoxMouse.h"
#include "game/content/widgets/TextBoxVisual.h"
#include "game/flow/events/EMContext.h"
#include "game/flow/modes/traditional/TraditionalScene.h"
#include "game/flow/modes/traditional/TraditionalSet.h"
#include "game/flow/program/ScreenLayout.h"
#include "game/flow/program/tests/StageScreenshot.h"
#include "game/flow/setup/SetupScene.h"
#include "game/flow/setup/SignInScene.h"
#include "game/flow/setup/tests/GameRun.h"

using namespace gamerun;

namespace {

using Id = TraditionalSet::StateId;

// The set-up screen by its colour at (5, 5), its Challenge and Traditional radio buttons and
// the third row of its pack list (the demo's Grade 4; a new user starts on Grade 3).
constexpr uint32_t SETUP = 0x1D508B;
constexpr int32_t MODE_X = 54, CHALLENGE_Y = 193, TRADITIONAL_Y = 153;
constexpr int32_t PACK_X = 460, THIRD_PACK_Y = 275;

class WholeGameTest : public GameRunTest {
  protected:
    void SetUp() override {
        GameRunTest::SetUp();
        installViewLayouts<ScreenLayout>(&isStageDisplayOpen);
        installScene<SignInScene>(Stage::SIGN_IN_SCENE);
        installScene<SetupScene>(Stage::SETUP_SCENE);
        installScene<TraditionalScene>(Stage::TRADITIONAL_SCENE);
    }
    void TearDown() override {
        uninstallViewLayouts();
        GameRunTest::TearDown();
    }

    // The stage's current scene as the Traditional one, or null.
    static TraditionalScene* traditional() {
        TheApplication* application = TheApplication::get();
        Stage* stage = application != nullptr ? application->getStage() : nullptr;
        return stage != nullptr ? dynamic_cast<TraditionalScene*>(stage->getCurrentScene())
                                : nullptr;
    }
    // The id of the Traditional state current on level 0, or -1.
    static int32_t stateId(int32_t level = 0) {
        TraditionalScene* scene = traditional();
        EMContext* context = scene != nullptr ? scene->getContext() : nullptr;
        if (context == nullptr)
            return -1;
        EMState* current = context->getLevels().getCurrent(level);
        for (int32_t id = 0; id <= Id::LAST_STATE; ++id)
            if (current != nullptr && current == context->getState(id))
                return id;
        return -1;
    }
    static TraditionalSet& set() { return *static_cast<TraditionalSet*>(traditional()->getSet()); }
    static User& player() { return *GameWide::userList->getFirstSignedInUser(); }

    // Steps the stage (at most 30 s of its clock) until the condition holds; else the game
    // is asked to quit.
    bool waitFor(const std::function<bool()>& condition, const char* what) {
        for (int i = 0; i < 3000; ++i) {
            if (condition())
                return true;
            step();
        }
        failures.push_back(std::string("never reached ") + what + ", in state " +
                           std::to_string(stateId()));
        TheApplication::get()->quit();
        return false;
    }
    bool waitForState(int32_t id, const char* what) {
        return waitFor([id] { return stateId() == id; }, what);
    }
    // Waits for the question's answers to take clicks, then types the number of the right
    // answer or of a wrong one, as the question display shows them.
    bool answer(HWND window, bool right) {
        if (!waitFor([] { return stateId() == Id::ANSWER_FIRST || stateId() == Id::ANSWER_AGAIN; },
                     "a question to answer"))
            return false;
        const int32_t at = stateId();
        QuestionDisplayMolecule* display = set().getQuestionDisplay();
        int16_t chosen = -1;
        for (int16_t i = 0; i < display->getCount() && chosen < 0; ++i) {
            const TextBoxMouse* mouse = display->getAnswerMouse(i);
            const bool isRight =
                mouse->getClickEvent()->type == QuestionDisplayMolecule::RIGHT_ANSWER;
            if (mouse->isClickable() && isRight == right)
                chosen = i;
        }
        if (chosen < 0) {
            failures.push_back("the question shows no answer to choose");
            return false;
        }
        const char number[] = {char('1' + chosen), 0};
        InjectText(window, number); // typed, as the display takes an answer's number
        return waitFor([at] { return stateId() != at; }, "the answer taken");
    }
    // Whether the presented frame shows the box's dark text over the scenery: drawn above
    // the environment's views and the projection screen.
    static bool showsText(HWND window, const TextBoxVisual* box) {
        PresentedFrame frame;
        if (!ReadPresentedFrame(window, &frame) || frame.width <= 0)
            return false;
        const MMRect stage = centreStageRect(frame.width, frame.height);
        const MMRect area = box->getBoundsRect();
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
        return waitFor([] { return stateId() != Id::EXPLANATION; }, "the explanation left");
    }
};

TEST_F(WholeGameTest, ANewPlayerPlaysARoundOfTheTraditionalJourneyAndTheUsersFileKeepsIt) {
    uint32_t chosenPack = 0;
    bool packChanged = false, questionShown = false;
    int32_t modeChosen = -1, stepAtTheMap = -1, scoreAtTheMap = -1;
    const int result = runGame([&](HWND window) {
        if (!skipIntro(window) || !waitForColour(window, SIGN_IN, "the sign-in screen"))
            return;
        settle();
        InjectText(window, "Robin");
        settle();
        press(window, KEY_RETURN);
        if (!waitForColour(window, WELCOME, "the new player's introduction"))
            return;
        // Clicked away, however late the introduction takes the click.
        for (int i = 0; i < 50 && !near(stagePixel(window, 5, 5), SETUP); ++i)
            click(window, 320, 240);
        if (!waitForColour(window, SETUP, "the set-up scene"))
            return;

        // The mode chosen away and back, and another pack than the new user's.
        const uint32_t firstPack = player().getCurrentPack();
        click(window, MODE_X, CHALLENGE_Y);
        click(window, MODE_X, TRADITIONAL_Y);
        click(window, PACK_X, THIRD_PACK_Y);
        modeChosen = player().gameMode;
        chosenPack = player().getCurrentPack();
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
        questionShown = showsText(window, set().getQuestionDisplay()->getQuestionBox());
        saveScreenshot(window);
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
        stepAtTheMap = player().mapPosition[GAME_MODE_TRADITIONAL].step;
        scoreAtTheMap = set().getPodium(0)->getScore();
        click(window, 320, 240);
        if (!waitForState(Id::NEXT_ROUND, "the next round"))
            return;
        click(window, 320, 240);
        if (!answerRightAndGoOn(window) || !waitForState(Id::ANSWER_FIRST, "the next question"))
            return;
        // The game left half-way through the round: Escape, Yes, then the credits.
        press(window, KEY_ESCAPE);
        if (!waitFor([] { return stateId(1) == Id::CONFIRM_QUIT; }, "the confirm-quit dialog"))
            return;
        settle();
        press(window, KEY_RETURN);
        quitThroughTheCredits(window);
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(failures.empty()) << failures.front();
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(modeChosen, GAME_MODE_TRADITIONAL);
    EXPECT_TRUE(packChanged);
    EXPECT_TRUE(questionShown);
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
