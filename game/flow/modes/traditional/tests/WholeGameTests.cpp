// The whole game played through on the headless display from the demo content: the intro
// skipped, a new player signed in, the Traditional mode and a pack chosen in the set-up,
// the stop-game dialog opened and closed over the first question (by Escape, then by No), a
// round answered at the keyboard (the answer read from the question shown), the map, the
// next round, and the game left through its confirm-quit dialog and the credits; the
// users file keeps the journey. Its frames land in frames/traditional/ of the build folder.
#include "framework/mm/sound/MMGenericSoundChannel.h"
#include "game/content/characters/PauseNotifyAnimation.h"
#include "game/content/environment/Environment.h"
#include "game/content/questions/User.h"
#include "game/content/questions/UserList.h"
#include "game/content/widgets/TextBoxVisual.h"
#include "game/flow/modes/traditional/TraditionalScene.h"
#include "game/flow/modes/traditional/TraditionalSet.h"
#include "game/flow/play/DialogGameStates.h"
#include "game/flow/testsupport/WholeGameRun.h"

using namespace gamerun;

namespace {

using Id = TraditionalSet::StateId;

// The demo maps' marker and the red dot of the destination the way leads to.
constexpr uint32_t MARKER = 0x2A60D0, DESTINATION = 0xD04040;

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
    // answer or of a wrong one; the answer typed, or -1.
    int16_t answer(HWND window, bool right) {
        if (!waitFor(
                [] {
                    return currentStateId() == Id::ANSWER_FIRST ||
                           currentStateId() == Id::ANSWER_AGAIN;
                },
                "a question to answer"))
            return -1;
        const int32_t at = stateId();
        const int16_t chosen = typeAnswer(window, &display, right);
        return chosen >= 0 && waitFor([at] { return currentStateId() != at; }, "the answer taken")
                   ? chosen
                   : -1;
    }
    // Whether the presented frame shows the question's text over the scenery: drawn above
    // the environment's views and the projection screen.
    bool showsQuestion(HWND window) {
        const MMRect area = read<MMRect>(
            [] {
                return display() != nullptr ? display()->getQuestionBox()->getBoundsRect()
                                            : MMRect();
            },
            MMRect());
        return inkIn(stageFrame(window), area).pixels > 0;
    }

    // The map's marker and its destination, the red dot at the way's end, in the frame
    // ({-1, -1} for one not found), and whether the caption strip at its top has text.
    struct MapMarks {
        UUPoint marker{-1, -1}, destination{-1, -1};
        bool captioned = false;
    };
    MapMarks mapMarks(HWND window) {
        const MMRect map = read<MMRect>(
            [] {
                Environment* environment = Environment::getCurrent();
                PauseNotifyAnimation* animation =
                    environment != nullptr ? environment->getMapProgressAnimation() : nullptr;
                MMVisual* picture = animation != nullptr ? animation->getChannelVisual(0) : nullptr;
                return picture != nullptr && picture->isShown() ? picture->getBoundsRect()
                                                                : MMRect();
            },
            MMRect());
        const StageFrame frame = stageFrame(window);
        MapMarks marks;
        marks.marker = blobCentre(frame, map, MARKER, 4);
        marks.destination = blobCentre(frame, map, DESTINATION, 6);
        marks.captioned =
            inkIn(frame, MMRect(map.left + 8, map.top + 6, map.right - 8, map.top + 32)).pixels > 0;
        return marks;
    }
    static int32_t distance2(UUPoint a, UUPoint b) {
        return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
    }
    // From the map's first frame with its marker to its rest: the marker goes toward the
    // destination its caption names (kept as "map").
    bool markerGoesToTheDestination(HWND window) {
        MapMarks start;
        for (int i = 0; i < 50 && start.marker.x < 0; ++i) {
            start = mapMarks(window);
            if (start.marker.x < 0)
                step();
        }
        for (int i = 0; i < 100; ++i)
            step();
        keep(window, "map");
        const MapMarks rest = mapMarks(window);
        return start.marker.x >= 0 && rest.marker.x >= 0 && rest.destination.x >= 0 &&
               rest.captioned && rest.destination == start.destination &&
               distance2(rest.marker, rest.destination) <
                   distance2(start.marker, start.destination);
    }

    // Escape opens the stop-game dialog over the question (kept as "stop"); it is closed again
    // by Escape, or by a click on its No. False when it does not open or close.
    bool openAndCloseTheStopDialog(HWND window, bool byEscape) {
        press(window, KEY_ESCAPE);
        if (!waitFor([] { return currentStateId(1) == Id::CONFIRM_QUIT; }, "the stop-game dialog"))
            return false;
        settle();
        keep(window, "stop");
        if (byEscape)
            press(window, KEY_ESCAPE);
        else if (!clickOn(
                     window,
                     [] {
                         auto* dialog = static_cast<DialogGameState*>(
                             currentContext()->getState(Id::CONFIRM_QUIT));
                         return buttonRect(dialog->getDialogLayout(), EVENT_NO, 0);
                     },
                     "the stop-game dialog's No"))
            return false;
        return waitFor([] { return currentStateId(1) == -1; }, "the stop-game dialog closed");
    }

    // Answers right, then clicks the explanation away.
    bool answerRightAndGoOn(HWND window) {
        if (answer(window, true) < 0 || !waitForState(Id::EXPLANATION, "the explanation"))
            return false;
        click(window, 320, 240);
        return waitFor([] { return currentStateId() != Id::EXPLANATION; }, "the explanation left");
    }
};

TEST_F(WholeGameTest, ANewPlayerPlaysARoundOfTheTraditionalJourneyAndTheUsersFileKeepsIt) {
    uint32_t chosenPack = 0;
    bool packChanged = false, questionShown = false, questionCovered = true, groundPlain = false;
    bool chosenStandsOut = false, explanationShown = false, markerMoves = false;
    int32_t readingTime = -1, explanationTime = -1;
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
        groundPlain = WholeGameRun::groundPlain(window);
        // The stop-game dialog opened and closed leaves the question taking typed answers.
        if (!openAndCloseTheStopDialog(window, true) || !openAndCloseTheStopDialog(window, false))
            return;
        const int16_t wrong = answer(window, false);
        if (wrong < 0)
            return;
        chosenStandsOut = chosenAnswerStandsOut(window, &display, wrong);
        if (answer(window, true) < 0 || !waitForState(Id::EXPLANATION, "the explanation"))
            return;
        explanationShown = explanationDrawn(window, &display);
        click(window, 320, 240);
        // The round's last explanation lasts as long as its reading (which the cast's idle
        // fidgets meanwhile leave alone); the map follows.
        if (!answerRightAndGoOn(window) || answer(window, true) < 0 ||
            !waitForState(Id::EXPLANATION, "the explanation", 1))
            return;
        const uint32_t explained = clock.load();
        settle();
        readingTime = read<int32_t>(
            [] {
                MMGenericSoundChannel* speech =
                    TheApplication::get()->getStage()->getSoundChannel();
                return speech->isPlaying() ? speech->duration() : -1;
            },
            -1);
        if (!waitForState(Id::MAP_PROGRESS, "the map"))
            return;
        explanationTime = int32_t(clock.load() - explained);
        markerMoves = markerGoesToTheDestination(window);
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
    EXPECT_TRUE(groundPlain);      // the journey's caption is the map's, not the scenery's
    EXPECT_TRUE(chosenStandsOut);  // the answer typed after the stop-game dialog, in the frame
    EXPECT_TRUE(explanationShown); // in the question area while the explanation state lasts
    EXPECT_TRUE(markerMoves);      // toward the destination the map's caption names
    EXPECT_GT(readingTime, 0);     // speech is on for a new player: the explanation is read
    EXPECT_GE(explanationTime, readingTime);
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
