// A whole Competition game on the headless display from the demo content: the intro, a new
// player signed in, Competition and a pack chosen in the set-up, a computer opponent chosen
// in the opponents' dialog, every round (the keyboard player picking the opponent's question
// and answering the one the opponent picked, the keys typed from the lines and answers
// shown), the winner's reward from the vending machine, and the game left through its
// confirm-quit dialog and the credits; the podiums hold what the first tries earned and the
// users file keeps the game and the prize. Its frames land in frames/competition/ of the
// build folder.
#include "framework/mm/stage/MMVisualMolecule.h"
#include "game/content/players/Player.h"
#include "game/content/questions/UserPackInfo.h"
#include "game/flow/modes/competition/CompetitionEndStates.h"
#include "game/flow/modes/competition/CompetitionScene.h"
#include "game/flow/modes/competition/CompetitionSet.h"
#include "game/flow/play/Podium.h"
#include "game/flow/play/SwitchablePicture.h"
#include "game/flow/testsupport/FirstTryTally.h"
#include "game/flow/testsupport/WholeGameRun.h"

using namespace gamerun;

namespace {

using Id = CompetitionSet::StateId;

// A name with letters of the code page beyond ASCII, typed as SDL gives them (UTF-8) and kept
// in the code page: drawn on the podium and saved in the users file as such.
constexpr const char* TYPED_NAME = "\xC3\x89lodie \xC3\x9Cnal";
constexpr const char* NAME = "\xC9lodie \xDCnal";

// The first line of the question set on show that takes a click, or -1.
int16_t offeredLine(const QuestionDisplayMolecule* display) {
    if (display == nullptr || display->getMode() != QuestionDisplayMolecule::QUESTION_SET)
        return -1;
    for (int16_t i = 0; i < display->getCount(); ++i)
        if (display->getAnswerMouse(i)->isClickable())
            return i;
    return -1;
}

class CompetitionWholeGameTest : public WholeGameRun {
  protected:
    CompetitionWholeGameTest() : WholeGameRun("competition") {}
    void SetUp() override {
        WholeGameRun::SetUp();
        tally.watch<CompetitionScene>(Stage::COMPETITION_SCENE);
    }

    static CompetitionSet* set() {
        auto* scene = dynamic_cast<CompetitionScene*>(currentScene());
        return scene != nullptr ? static_cast<CompetitionSet*>(scene->getSet()) : nullptr;
    }
    // Where the mode's sign (the switchable picture) stands on the ground.
    MMRect signRect() {
        return read<MMRect>(
            [] { return set()->getSwitchablePicture()->getVisual()->getBoundsRect(); }, MMRect());
    }
    static QuestionDisplayMolecule* display() {
        return set() != nullptr ? set()->getQuestionDisplay() : nullptr;
    }

    // The button of the vending layout that drops the prize, and its bounds; stage thread.
    static ButtonMolecule* vendingButtonMolecule() {
        auto* vanState =
            static_cast<CompetitionVendingBaseState*>(currentContext()->getState(Id::VAN_DRIVE_UP));
        ScreenLayout* layout = vanState->getVendingSet()->getLayout();
        ButtonMolecule* button = nullptr;
        return layout != nullptr && layout->findButtonWithValue(EVENT_VENDING_SKIP, 0, button)
                   ? button
                   : nullptr;
    }
    static const MMVisual* vendingVisual() {
        ButtonMolecule* button = vendingButtonMolecule();
        return button != nullptr ? button->getVisual() : nullptr;
    }
    static MMRect vendingButton() {
        return vendingVisual() != nullptr ? vendingVisual()->getBoundsRect() : MMRect();
    }

    using VendingPicture = MMMolecule* (CompetitionVendingStateSet::*)() const;

    // Whether the vending state set shows the picture (the van, the machine or the prize)
    // wholly on the stage and under no other picture; stage thread.
    static bool inFullView(VendingPicture picture) {
        auto* vanState =
            static_cast<CompetitionVendingBaseState*>(currentContext()->getState(Id::VAN_DRIVE_UP));
        auto* molecule = dynamic_cast<MMVisualMolecule*>((vanState->getVendingSet()->*picture)());
        const MMVisual* visual = molecule != nullptr ? molecule->getVisual() : nullptr;
        if (visual == nullptr || !visual->isShown())
            return false;
        const MMRect bounds = visual->getBoundsRect();
        return bounds.left >= 0 && bounds.top >= 0 && bounds.right <= 640 && bounds.bottom <= 480 &&
               !coveredByAPicture(visual);
    }
    // Once the picture has come: whether it is in full view (the frame kept as the name).
    bool seenInFullView(HWND window, VendingPicture shown, const char* frame) {
        if (!waitFor(
                [shown] {
                    auto* vanState = static_cast<CompetitionVendingBaseState*>(
                        currentContext()->getState(Id::VAN_DRIVE_UP));
                    return (vanState->getVendingSet()->*shown)() != nullptr;
                },
                frame))
            return false;
        settle();
        keep(window, frame);
        return read<bool>([shown] { return inFullView(shown); }, false);
    }

    // Whether the first podium's name, which starts with an accented capital, shows the
    // accent whole in the frame: two rows of it or more above the capital, apart from it.
    bool accentWhole(HWND window) {
        MMRect capital;
        onStage([&] {
            const TextBoxVisual* name =
                textBox(set()->getPodium(0)->getBaseLayout(), Podium::NAME_BOX);
            if (name == nullptr || name->getText() == nullptr || name->getShownLines().empty())
                return;
            const int32_t left = name->getRectangle().left + name->getShownLines()[0].indent;
            capital = MMRect(left, name->getRectangle().top,
                             left + name->getFont()->measureText(name->getText(), 1).x,
                             name->getRectangle().top + name->getLineHeight());
        });
        const StageFrame frame = stageFrame(window);
        if (frame.pixels.empty() || capital.isEmpty())
            return false;
        // The plate's colour: the commonest in the capital's box.
        std::map<uint32_t, int32_t> counts;
        for (int32_t y = capital.top; y < capital.bottom; ++y)
            for (int32_t x = capital.left; x < capital.right; ++x)
                ++counts[frame.at(x, y)];
        const uint32_t plate = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                                   return a.second < b.second;
                               })->first;
        std::vector<bool> inked;
        for (int32_t y = capital.top; y < capital.bottom; ++y) {
            bool ink = false;
            for (int32_t x = capital.left; x < capital.right; ++x)
                ink = ink || colourDistance(frame.at(x, y), plate) >= 150;
            inked.push_back(ink);
        }
        const auto accent = std::find(inked.begin(), inked.end(), true);
        const auto gap = std::find(accent, inked.end(), false);
        return gap - accent >= 2 && std::find(gap, inked.end(), true) != inked.end();
    }

    // Once the picked line takes its pressed look (bold): whether it is drawn whole in it
    // (the frame kept as "pick").
    bool pickDrawnWhole(HWND window, int16_t line) {
        const auto picked = [line]() -> const TextBoxVisual* {
            return display() != nullptr ? display()->getAnswerBox(line) : nullptr;
        };
        if (!waitFor([&] { return picked() != nullptr && picked()->hasPressedLook(); },
                     "the pick's pressed look"))
            return false;
        settle();
        keep(window, "pick");
        return drawnWhole(window, picked);
    }

    // What the driver looks at between two steps: the key to type for the keyboard player,
    // if any (a line to pick or the right answer).
    struct Seen {
        int32_t state = -1;
        int16_t key = -1;
    };
    Seen look() {
        return read<Seen>(
            [] {
                Seen seen;
                seen.state = currentStateId();
                CompetitionSet* competition = set();
                if (competition == nullptr || competition->getCurrentPlayer() == nullptr)
                    return seen;
                QuestionDisplayMolecule* display = competition->getQuestionDisplay();
                if ((seen.state == Id::ITS_YOUR_PICK || seen.state == Id::PICK) &&
                    competition->getPicker()->isHuman())
                    seen.key = offeredLine(display);
                else if (seen.state == Id::ANSWER_FIRST &&
                         competition->getCurrentPlayer()->isHuman())
                    seen.key = shownAnswer(display, true);
                return seen;
            },
            Seen());
    }

    // Plays on in steps of 50 ms until the game is over, typing the key the keyboard player
    // is to type once the lines or answers take clicks. The first question and the vending
    // machine are kept.
    bool playToGameOver(HWND window) {
        for (int i = 0; i < 12000 && !stageLost; ++i) { // 10 minutes of the stage clock
            const Seen seen = look();
            if (seen.state == Id::GAME_OVER)
                return true;
            if (seen.state == Id::EXPLANATION && !explanationChecked) {
                explanationShown = explanationDrawn(window, &display);
                explanationChecked = true;
                continue;
            }
            if (seen.state == Id::VAN_DRIVE_UP && !vanChecked) {
                vanInView =
                    seenInFullView(window, &CompetitionVendingStateSet::getVanPicture, "van");
                vanChecked = true;
                continue;
            }
            if (seen.state == Id::VENDING_2 && !prizeChecked) {
                prizeInView =
                    seenInFullView(window, &CompetitionVendingStateSet::getPrizePicture, "prize");
                prizeChecked = true;
                continue;
            }
            if (seen.state == Id::VENDING_1) {
                // The winner at this keyboard presses the machine's button.
                settle();
                if (!endKept) {
                    machineInView = read<bool>(
                        [] {
                            return inFullView(
                                &CompetitionVendingStateSet::getVendingMachinePicture);
                        },
                        false);
                    endGroundPlain = groundPlain(window, signRect());
                    const MMRect button = read<MMRect>(&vendingButton, MMRect());
                    vendingButtonClear = button.left >= 0 && button.right <= 640 &&
                                         button.top >= 0 && button.bottom <= 480 &&
                                         !read<bool>(
                                             [] {
                                                 return vendingVisual() == nullptr ||
                                                        coveredByAPicture(vendingVisual());
                                             },
                                             true);
                    keep(window, "end");
                }
                endKept = true;
                if (!clickOn(window, &vendingButton, "the vending machine's button") ||
                    !waitFor([] { return currentStateId() != Id::VENDING_1; }, "the prize"))
                    return false;
                continue;
            }
            if (seen.key >= 0) {
                const bool answering = seen.state == Id::ANSWER_FIRST;
                if (answering && !questionKept) {
                    onStage([this] {
                        questionCovered = gamerun::questionCovered(set()->getQuestionDisplay()) ||
                                          buttonCovered(set()->getNewQuestionButton());
                        hidden = hiddenUnderABackdrop();
                    });
                    keep(window, "question");
                    questionGroundPlain = groundPlain(window, signRect());
                    nameShown = read<std::string>(
                        [] {
                            const TextBoxVisual* name =
                                textBox(set()->getPodium(0)->getBaseLayout(), Podium::NAME_BOX);
                            return std::string(name != nullptr && name->getText() != nullptr
                                                   ? name->getText()
                                                   : "");
                        },
                        "");
                    accentShown = accentWhole(window);
                    nameWhole = drawnWhole(
                        window,
                        [] {
                            return textBox(set()->getPodium(0)->getBaseLayout(), Podium::NAME_BOX);
                        },
                        &nameShortened);
                    questionKept = true;
                }
                const char number[] = {char('1' + seen.key), 0};
                InjectText(window, number);
                if (!answering && !pickChecked) {
                    pickWhole = pickDrawnWhole(window, seen.key);
                    pickChecked = true;
                }
                // A pick goes on to the pause before the picked question.
                if (!waitFor(
                        [answering] {
                            const int32_t now = currentStateId();
                            return answering ? now != Id::ANSWER_FIRST
                                             : now != Id::ITS_YOUR_PICK && now != Id::PICK;
                        },
                        "the key taken"))
                    return false;
                if (answering) {
                    ++typedRight;
                    if (!chosenChecked)
                        chosenStandsOut = chosenAnswerStandsOut(window, &display, seen.key);
                    chosenChecked = true;
                } else {
                    ++picked;
                }
                continue;
            }
            step(50);
        }
        return fail("the game's end, in state " + std::to_string(stateId()) + " over " +
                    std::to_string(stateId(1)));
    }

    FirstTryTally tally;
    int32_t typedRight = 0, picked = 0;
    bool questionKept = false, endKept = false, questionCovered = true;
    bool vendingButtonClear = false;
    bool chosenChecked = false, chosenStandsOut = false;
    bool pickChecked = false, pickWhole = false;
    std::string nameShown;
    bool nameWhole = false, nameShortened = true, accentShown = false;
    bool explanationChecked = false, explanationShown = false;
    bool vanChecked = false, prizeChecked = false;
    bool vanInView = false, machineInView = false, prizeInView = false;
    bool questionGroundPlain = false, endGroundPlain = false;
    int32_t hidden = -1;
};

TEST_F(CompetitionWholeGameTest, ANewPlayerBeatsAComputerOpponentAndTheVendingMachineServesAPrize) {
    constexpr int16_t THIRD_PACK = 2; // Grade 4; a new user starts on Grade 3
    uint32_t chosenPack = 0;
    int32_t arrangement = -1, rounds = -1, destination = -1, winners = -1;
    std::vector<int32_t> scores, earned;
    std::vector<bool> human;
    bool playAgainShown = false;
    const int result = runGame([&](HWND window) {
        if (!signInNewPlayer(window, TYPED_NAME) ||
            !chooseModeAndPack(window, GAME_MODE_COMPETITION, THIRD_PACK))
            return;
        chosenPack = read<uint32_t>([] { return firstUser()->getCurrentPack(); }, 0);
        if (!playAgainstTheComputer(window, COMPETITION_SPLASH_DIALOG, 2, "CompetitionScene"))
            return;
        onStage([&] {
            arrangement = firstUser()->getPlayArrangement();
            destination = firstUser()->mapPosition[GAME_MODE_COMPETITION].destination;
        });
        if (!playToGameOver(window))
            return;
        onStage([&] {
            playAgainShown = set()->getPlayAgainButton()->getState() != 0 &&
                             !buttonCovered(set()->getPlayAgainButton());
            rounds = set()->getRoundsPerGame();
            winners = set()->getWinnerCount();
            tally.readPodiums(*set(), scores, earned, human);
        });
        leaveThroughTheCredits(window, Id::CONFIRM_QUIT_DIALOG);
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(failures.empty()) << failures.front();
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_TRUE(questionKept && endKept);
    // The question and its answers hidden by no picture of the screen, nothing of the screen
    // under the scenery's backdrop.
    EXPECT_FALSE(questionCovered);
    EXPECT_EQ(hidden, 0);
    EXPECT_TRUE(playAgainShown);     // at the game's end, clear of the podiums
    EXPECT_TRUE(vendingButtonClear); // wholly on the stage, under no picture
    // So are the van, the machine and the prize, each in its state.
    EXPECT_TRUE(vanInView);
    EXPECT_TRUE(machineInView);
    EXPECT_TRUE(prizeInView);
    // The accented name on the podium, whole.
    EXPECT_EQ(nameShown, NAME);
    EXPECT_TRUE(nameWhole);
    EXPECT_FALSE(nameShortened);
    EXPECT_TRUE(accentShown);      // the capital's accent above it, not squashed into it
    EXPECT_TRUE(pickWhole);        // the line picked, in the bold of its pressed look
    EXPECT_TRUE(chosenStandsOut);  // the answer taken, in the frame after the key
    EXPECT_TRUE(explanationShown); // in the question area while the explanation state lasts
    // No caption of the Traditional journey on the scenery.
    EXPECT_TRUE(questionGroundPlain);
    EXPECT_TRUE(endGroundPlain);
    EXPECT_EQ(arrangement, User::COMPUTER_OPPONENTS);
    ASSERT_EQ(scores.size(), 2u);
    EXPECT_EQ(human, (std::vector<bool>{true, false}));
    // One question a round for each player, picked by the other; every first try of the
    // keyboard player right; the podiums by the points for what the first tries were.
    ASSERT_GT(rounds, 0);
    EXPECT_EQ(picked, rounds);
    EXPECT_EQ(typedRight, rounds);
    EXPECT_EQ(FirstTryTally::at(tally.right, 0), rounds);
    EXPECT_EQ(FirstTryTally::at(tally.wrong, 0), 0);
    EXPECT_EQ(FirstTryTally::at(tally.right, 1) + FirstTryTally::at(tally.wrong, 1), rounds);
    EXPECT_EQ(scores, earned);
    EXPECT_GE(scores[0], scores[1]);
    EXPECT_GE(winners, 1);
    readSavedUsers([&](UserList& users) {
        ASSERT_EQ(users.userCount(), 1);
        User* robin = users.getUserAt(0);
        EXPECT_STREQ(robin->getName(), NAME);
        EXPECT_EQ(robin->gameMode, GAME_MODE_COMPETITION);
        EXPECT_EQ(robin->getCurrentPack(), chosenPack);
        EXPECT_EQ(robin->competitionArrangement, User::COMPUTER_OPPONENTS);
        EXPECT_EQ(robin->bestScore[GAME_MODE_COMPETITION], scores[0]);
        EXPECT_EQ(robin->mapPosition[GAME_MODE_COMPETITION].step, 1); // the scenery moved on
        // The winner's prize of the destination played at, at one of its levels.
        bool prize = false;
        for (int32_t level = 0; level < 3; ++level)
            prize = prize || robin->hasAward(destination, level);
        EXPECT_TRUE(prize);
        const UserPackInfo* info = robin->findPackInfo(chosenPack);
        ASSERT_NE(info, nullptr);
        EXPECT_GE(info->getSeenCount().seen, rounds);
    });
}

} // namespace
