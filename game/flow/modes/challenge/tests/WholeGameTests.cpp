// A whole Challenge game on the headless display from the demo content: the intro, a new
// player signed in, Challenge and a pack chosen in the set-up, two computer opponents chosen
// in the opponents' dialog, every player's timed turn (the keyboard player's answers typed
// from the question shown, right and wrong in turn), the high scores, the crisis resolved,
// the game-over screen's menu button back to the set-up, and the set-up left through its quit
// dialog and the credits; the podiums hold what the first tries earned and the users file
// keeps the game. Its frames land in
// frames/challenge/ of the build folder.
#include "framework/mm/stage/MMVisualMolecule.h"
#include "game/content/players/Player.h"
#include "game/content/questions/UserPackInfo.h"
#include "game/content/widgets/ProjectionScreen.h"
#include "game/content/widgets/TextBoxMolecule.h"
#include "game/flow/modes/challenge/ChallengeScene.h"
#include "game/flow/modes/challenge/ChallengeSet.h"
#include "game/flow/modes/challenge/ChallengeStateTable.h"
#include "game/flow/play/Podium.h"
#include "game/flow/play/SwitchablePicture.h"
#include "game/flow/testsupport/FirstTryTally.h"
#include "game/flow/testsupport/WholeGameRun.h"

using namespace gamerun;

namespace {

using Id = ChallengeState;

class ChallengeWholeGameTest : public WholeGameRun {
  protected:
    ChallengeWholeGameTest() : WholeGameRun("challenge") {}
    void SetUp() override {
        WholeGameRun::SetUp();
        tally.watch<ChallengeScene>(Stage::CHALLENGE_SCENE);
    }

    static ChallengeSet* set() {
        auto* scene = dynamic_cast<ChallengeScene*>(currentScene());
        return scene != nullptr ? static_cast<ChallengeSet*>(scene->getSet()) : nullptr;
    }
    // Where the mode's sign (the switchable picture) stands on the ground.
    MMRect signRect() {
        return read<MMRect>(
            [] { return set()->getSwitchablePicture()->getVisual()->getBoundsRect(); }, MMRect());
    }
    static QuestionDisplayMolecule* display() {
        return set() != nullptr ? set()->getQuestionDisplay() : nullptr;
    }
    // The keyboard player's name on its podium.
    static const TextBoxVisual* playerName() {
        return set() != nullptr ? textBox(set()->getPodium(0)->getBaseLayout(), Podium::NAME_BOX)
                                : nullptr;
    }

    // What the driver looks at between two steps.
    struct Seen {
        Id state{-1};
        bool humanTurn = false;
        uint32_t question = 0;
        int16_t right = -1, wrong = -1;
    };
    Seen look() {
        return read<Seen>(
            [] {
                Seen seen;
                seen.state = currentState<Id>();
                ChallengeSet* challenge = set();
                Player* player = challenge != nullptr ? challenge->getCurrentPlayer() : nullptr;
                if (player == nullptr)
                    return seen;
                seen.humanTurn = player->isHuman();
                seen.question = player->getQuestionSerial();
                seen.right = shownAnswer(challenge->getQuestionDisplay(), true);
                seen.wrong = shownAnswer(challenge->getQuestionDisplay(), false);
                return seen;
            },
            Seen());
    }

    // The names of the current player on the projection screen's badge and on its podium.
    std::pair<std::string, std::string> badgeAndPodiumNames() {
        return read<std::pair<std::string, std::string>>(
            [] {
                const ProjectionScreen* screen = set()->getProjectionScreen();
                const TextBoxVisual* podium =
                    textBox(set()->getPodium(set()->getCurrentPlayerIndex())->getBaseLayout(),
                            Podium::NAME_BOX);
                if (screen == nullptr || screen->getCaption() == nullptr || podium == nullptr)
                    return std::pair<std::string, std::string>();
                const auto* badge =
                    static_cast<const TextBoxVisual*>(screen->getCaption()->getVisual());
                return std::pair<std::string, std::string>(badge->getText() ? badge->getText() : "",
                                                           podium->getText() ? podium->getText()
                                                                             : "");
            },
            {});
    }

    // The pixels of the projection screen's badge of whose turn it is, in the frame; none
    // unless it is the screen's one picture and shown.
    std::vector<uint32_t> badge(HWND window) {
        const MMRect at = read<MMRect>(
            [] {
                const ProjectionScreen* screen = set()->getProjectionScreen();
                if (screen == nullptr || screen->getPictureCount() != 1 ||
                    !screen->getPicture(0)->getVisual()->isShown())
                    return MMRect();
                return screen->getPicture(0)->getVisual()->getBoundsRect();
            },
            MMRect());
        const StageFrame frame = stageFrame(window);
        std::vector<uint32_t> pixels;
        for (int32_t y = std::max(at.top, 0); !frame.pixels.empty() && y < std::min(at.bottom, 480);
             ++y)
            for (int32_t x = std::max(at.left, 0); x < std::min(at.right, 640); ++x)
                pixels.push_back(frame.at(x, y));
        return pixels;
    }

    // Plays on in steps of 50 ms until the game is over: at each question of the keyboard
    // player its right answer, or a wrong one at every second first try, typed once the
    // answers take clicks; an answer counts when the pause after it begins. The first
    // question and the crisis resolved are kept.
    bool playToGameOver(HWND window) {
        uint32_t answered = 0;
        Id answeredIn{-1};
        for (int i = 0; i < 12000 && !stageLost; ++i) { // 10 minutes of the stage clock
            const Seen seen = look();
            if (seen.state == Id::GAME_OVER)
                return true;
            if (seen.state == Id::SECOND_RESOLUTION && !endKept) {
                settle();
                keep(window, "end");
                endGroundPlain = groundPlain(window, signRect());
                endKept = true;
            }
            if (seen.state == Id::EXPLANATION && !explanationChecked) {
                explanationShown = explanationDrawn(window, &display);
                explanationChecked = true;
                continue;
            }
            const bool first = seen.state == Id::ANSWER_FIRST;
            if (first && !seen.humanTurn && opponentBadge.empty()) {
                settle();
                opponentBadge = badge(window);
                opponentNames = badgeAndPodiumNames();
            }
            if (seen.humanTurn && (first || seen.state == Id::ANSWER_AGAIN) &&
                (seen.question != answered || seen.state != answeredIn) && seen.right >= 0) {
                if (!questionKept) {
                    onStage([this] {
                        questionCovered = gamerun::questionCovered(set()->getQuestionDisplay()) ||
                                          buttonCovered(set()->getNewQuestionButton());
                        timeCovered = coveredByAPicture(set()->getTimeDisplay()->getVisual());
                        hidden = hiddenUnderABackdrop();
                    });
                    keep(window, "question");
                    nameWhole = drawnWhole(window, &playerName, &nameShortened);
                    questionGroundPlain = groundPlain(window, signRect());
                    playerBadge = badge(window);
                    playerNames = badgeAndPodiumNames();
                    badgeNameWhole = drawnWhole(window, [] {
                        return static_cast<const TextBoxVisual*>(
                            set()->getProjectionScreen()->getCaption()->getVisual());
                    });
                    questionKept = true;
                }
                const bool right = !first || seen.wrong < 0 || (typedRight + typedWrong) % 2 == 0;
                const int16_t chosen = right ? seen.right : seen.wrong;
                const char number[] = {char('1' + chosen), 0};
                InjectText(window, number);
                answered = seen.question;
                answeredIn = seen.state;
                if (!waitFor([at = seen.state] { return currentState<Id>() != at; },
                             "the answer taken"))
                    return false;
                if (first && state<Id>() == Id::PAUSE) {
                    ++(right ? typedRight : typedWrong);
                    if (!chosenChecked)
                        chosenStandsOut = chosenAnswerStandsOut(window, &display, chosen);
                    chosenChecked = true;
                }
                continue;
            }
            step(50);
        }
        return fail("the game's end, in state " + std::to_string(stateId()) + " over " +
                    std::to_string(stateId(1)));
    }

    FirstTryTally tally;
    int32_t typedRight = 0, typedWrong = 0;
    bool questionKept = false, endKept = false;
    bool chosenChecked = false, chosenStandsOut = false;
    bool nameWhole = false, nameShortened = false;
    bool explanationChecked = false, explanationShown = false;
    bool questionGroundPlain = false, endGroundPlain = false;
    std::vector<uint32_t> playerBadge, opponentBadge;
    std::pair<std::string, std::string> playerNames, opponentNames;
    bool badgeNameWhole = false;
    bool questionCovered = true, timeCovered = true;
    int32_t hidden = -1;
};

// A name of the users file's greatest length, longer than the podium's name box.
constexpr const char* NAME = "Maximiliana Bartholomew-Feathers";

TEST_F(ChallengeWholeGameTest, ANewPlayerPlaysAGameAgainstTwoComputerOpponentsToTheCredits) {
    constexpr int16_t FIRST_PACK = 0; // Grade 2; a new user starts on Grade 3
    uint32_t chosenPack = 0;
    int32_t arrangement = -1, crisisIndex = -1;
    std::vector<int32_t> scores, earned;
    std::vector<bool> human;
    bool playAgainShown = false, menuShown = false, backAtTheSetup = false;
    uint32_t packAfterTheMenu = 0;
    bool menuRinged = false;
    int32_t stateAfterTheMenu = -1;
    const int result = runGame([&](HWND window) {
        if (!signInNewPlayer(window, NAME) ||
            !chooseModeAndPack(window, GAME_MODE_CHALLENGE, FIRST_PACK))
            return;
        chosenPack = read<uint32_t>([] { return firstUser()->getCurrentPack(); }, 0);
        if (!playAgainstTheComputer(window, CHALLENGE_SPLASH_DIALOG, 3, "ChallengeScene") ||
            !playToGameOver(window))
            return;
        settle();
        onStage([&] {
            playAgainShown = set()->getPlayAgainButton()->getState() != 0 &&
                             !buttonCovered(set()->getPlayAgainButton());
            menuShown =
                set()->getMenuButton()->getState() != 0 && !buttonCovered(set()->getMenuButton());
            arrangement = ChallengeSet::arrangement();
            crisisIndex = firstUser()->crisisIndex;
            tally.readPodiums(*set(), scores, earned, human);
        });
        keep(window, "over");
        // Tab gives Main menu the keyboard focus, ringed just left of it.
        const MMRect menu = read<MMRect>(
            [] { return set()->getMenuButton()->getVisual()->getHotRect(); }, MMRect());
        press(window, KEY_TAB);
        settle();
        menuRinged =
            near(stagePixel(window, menu.left - 2, (menu.top + menu.bottom) / 2), 0xFFD23C);
        keep(window, "focus");
        // Double-clicked: the second click, which comes when the set-up shows, picks no pack
        // there.
        if (!clickOn(
                window, [] { return set()->getMenuButton()->getVisual()->getBoundsRect(); },
                "the menu button", true) ||
            !waitForScene("SetupScene"))
            return;
        backAtTheSetup = waitForColour(window, SETUP, "the set-up screen");
        stateAfterTheMenu = stateId();
        packAfterTheMenu = read<uint32_t>([] { return firstUser()->getCurrentPack(); }, 0);
        keep(window, "menu");
        quitFromTheSetup(window);
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(failures.empty()) << failures.front();
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_TRUE(questionKept && endKept);
    // The question, its answers and the seconds left hidden by no picture of the screen,
    // nothing of the screen under the scenery's backdrop.
    EXPECT_FALSE(questionCovered);
    EXPECT_FALSE(timeCovered);
    EXPECT_EQ(hidden, 0);
    // The long name on the podium ends in an ellipsis, no line of it cut by the box.
    EXPECT_TRUE(nameWhole);
    EXPECT_TRUE(nameShortened);
    EXPECT_TRUE(chosenStandsOut);  // the answer taken, in the frame after the key
    EXPECT_TRUE(explanationShown); // in the question area while the explanation state lasts
    // No caption of the Traditional journey on the scenery.
    EXPECT_TRUE(questionGroundPlain);
    EXPECT_TRUE(endGroundPlain);
    // The screen's one badge tells the keyboard player's turn from an opponent's.
    EXPECT_FALSE(playerBadge.empty());
    EXPECT_FALSE(opponentBadge.empty());
    EXPECT_NE(playerBadge, opponentBadge);
    // It names the player whose turn it is as the podium does, shortened to fit as needed.
    EXPECT_EQ(playerNames, (std::pair<std::string, std::string>(NAME, NAME)));
    EXPECT_FALSE(opponentNames.first.empty());
    EXPECT_EQ(opponentNames.first, opponentNames.second);
    EXPECT_TRUE(badgeNameWhole);
    EXPECT_TRUE(playAgainShown); // at the game's end, clear of the podiums
    EXPECT_TRUE(menuShown);      // beside it; a click on it shows the set-up screen
    EXPECT_TRUE(menuRinged);     // the keyboard focus shows
    EXPECT_TRUE(backAtTheSetup);
    EXPECT_EQ(stateAfterTheMenu, SETUP_SCENE_STATE);
    EXPECT_EQ(packAfterTheMenu, chosenPack);
    EXPECT_EQ(arrangement, User::COMPUTER_OPPONENTS);
    ASSERT_EQ(scores.size(), 3u);
    EXPECT_EQ(human, (std::vector<bool>{true, false, false}));
    // The keyboard player's first tries are the ones typed; every player scored by the
    // podium's points for what the first tries were.
    EXPECT_GT(typedRight, 0);
    EXPECT_GT(typedWrong, 0);
    EXPECT_EQ(FirstTryTally::at(tally.right, 0), typedRight);
    EXPECT_EQ(FirstTryTally::at(tally.wrong, 0), typedWrong);
    EXPECT_EQ(scores, earned);
    for (int16_t opponent = 1; opponent < 3; ++opponent)
        EXPECT_GT(
            FirstTryTally::at(tally.right, opponent) + FirstTryTally::at(tally.wrong, opponent), 0)
            << "opponent " << opponent << " answered nothing";
    EXPECT_GT(scores[0], 0);
    readSavedUsers([&](UserList& users) {
        ASSERT_EQ(users.userCount(), 1);
        User* robin = users.getUserAt(0);
        EXPECT_STREQ(robin->getName(), NAME);
        EXPECT_EQ(robin->gameMode, GAME_MODE_CHALLENGE);
        EXPECT_EQ(robin->getCurrentPack(), chosenPack);
        EXPECT_EQ(robin->challengeArrangement, User::COMPUTER_OPPONENTS);
        EXPECT_EQ(robin->playerCount, 3);
        EXPECT_EQ(robin->bestScore[GAME_MODE_CHALLENGE], scores[0]);
        EXPECT_GE(robin->crisisIndex, 1); // the crisis resolved moves on to the next
        EXPECT_EQ(robin->crisisIndex, crisisIndex);
        const UserPackInfo* info = robin->findPackInfo(chosenPack);
        ASSERT_NE(info, nullptr);
        EXPECT_GE(info->getSeenCount().seen, typedRight + typedWrong);
        EXPECT_EQ(robin->mapPosition[GAME_MODE_CHALLENGE].step, 1); // the scenery moved on
    });
}

} // namespace
