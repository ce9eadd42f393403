// A whole Competition game on the headless display from the demo content: the intro, a new
// player signed in, Competition and a pack chosen in the set-up, a computer opponent chosen
// in the opponents' dialog, every round (the keyboard player picking the opponent's question
// and answering the one the opponent picked, the keys typed from the lines and answers
// shown), the winner's reward from the vending machine, and the game left through its
// confirm-quit dialog and the credits; the podiums hold what the first tries earned and the
// users file keeps the game and the prize. Its frames land in frames/competition/ of the
// build folder. Also a tie of two players at this keyboard, each served in turn, and a game
// the computer opponent wins; in each, whom the winner's call and each prize point at in
// the frame.
#include "framework/mm/stage/MMVisualMolecule.h"
#include "game/content/players/Player.h"
#include "game/content/questions/UserPackInfo.h"
#include "game/content/widgets/ProjectionScreen.h"
#include "game/flow/modes/competition/CompetitionEndStates.h"
#include "game/flow/modes/competition/CompetitionScene.h"
#include "game/flow/modes/competition/CompetitionSet.h"
#include "game/flow/modes/competition/CompetitionStateTable.h"
#include "game/flow/play/Podium.h"
#include "game/flow/play/SwitchablePicture.h"
#include "game/flow/testsupport/FirstTryTally.h"
#include "game/flow/testsupport/WholeGameRun.h"

using namespace gamerun;

namespace {

using Id = CompetitionState;

// A name with letters of the code page beyond ASCII, typed as SDL gives them (UTF-8) and kept
// in the code page: drawn on the podium and saved in the users file as such.
constexpr const char* TYPED_NAME = "\xC3\x89lodie \xC3\x9Cnal";
constexpr const char* NAME = "\xC9lodie \xDCnal";

constexpr int16_t THIRD_PACK = 2; // Grade 4; a new user starts on Grade 3

// The first line of the question set on show that takes a click, or -1.
int16_t offeredLine(const QuestionDisplayMolecule* display) {
    if (display == nullptr || display->getMode() != QuestionDisplayMolecule::QUESTION_SET)
        return -1;
    for (int16_t i = 0; i < display->getCount(); ++i)
        if (display->getAnswerMouse(i)->isClickable())
            return i;
    return -1;
}

// The podiums' lit frame and the sign's "Winner" look.
constexpr uint32_t LIT_PODIUM = 0xFFC820, WINNER_SIGN = 0xFFD84A;

// Whom the end of the game points at in the frame: the podium drawn lit (-1 for none, -2 for
// several), the name the badge shows (empty without the badge) and whether the sign under the
// podiums says "Winner".
struct Pointed {
    int32_t podium = -1;
    std::string badge;
    bool winnerSign = false;
    bool operator==(const Pointed&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Pointed& p) {
    return out << "{" << p.podium << ", \"" << p.badge << "\", " << p.winnerSign << "}";
}

class CompetitionWholeGameTest : public WholeGameRun {
  protected:
    explicit CompetitionWholeGameTest(const char* frames = "competition") : WholeGameRun(frames) {}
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

    // How many of the destination's prizes (levels 0 to 2) the user holds.
    static int32_t prizesAt(const User& user, int32_t destination) {
        int32_t prizes = 0;
        for (int32_t level = 0; level < 3; ++level)
            prizes += user.hasAward(destination, level);
        return prizes;
    }

    // The vending state set; stage thread.
    static CompetitionVendingStateSet* vending() {
        return static_cast<CompetitionVendingBaseState*>(
                   currentContext()->getState(Id::VAN_DRIVE_UP))
            ->getVendingSet();
    }
    // How many pixels of the frame in the area are near the colour.
    static int32_t pixelsNear(const StageFrame& frame, MMRect area, uint32_t rgb) {
        area.intersect(MMRect(0, 0, 640, 480));
        int32_t count = 0;
        for (int32_t y = area.top; y < area.bottom; ++y)
            for (int32_t x = area.left; x < area.right; ++x)
                count += near(frame.at(x, y), rgb);
        return count;
    }
    // Whom the frame points at (kept as the frame named).
    Pointed pointedAt(HWND window, const std::string& name) {
        settle();
        std::vector<MMRect> podiums;
        MMRect badge, sign;
        std::string badgeText;
        onStage([&] {
            for (int32_t i = 0; i < set()->getPlayerCount(); ++i) {
                // The lit frame lies around the podium's plate.
                MMRect around = set()
                                    ->getPodium(i)
                                    ->getBaseLayout()
                                    ->getPicture(0)
                                    ->getVisual()
                                    ->getBoundsRect();
                podiums.push_back(
                    MMRect(around.left - 4, around.top - 4, around.right + 4, around.bottom + 4));
            }
            const auto* caption = static_cast<const TextBoxVisual*>(
                set()->getProjectionScreen()->getCaption()->getVisual());
            if (caption->isShown() && caption->getText() != nullptr) {
                badge = caption->getBoundsRect();
                badgeText = caption->getText();
            }
            const MMPictureVisual* picture = set()->getSwitchablePicture()->getVisual();
            if (picture->isShown())
                sign = picture->getBoundsRect();
        });
        keep(window, name.c_str());
        const StageFrame frame = stageFrame(window);
        Pointed seen;
        for (size_t i = 0; i < podiums.size(); ++i)
            if (pixelsNear(frame, podiums[i], LIT_PODIUM) > 100)
                seen.podium = seen.podium == -1 ? int32_t(i) : -2;
        if (!badge.isEmpty() && inkIn(frame, badge).pixels > 0)
            seen.badge = badgeText;
        seen.winnerSign = !sign.isEmpty() && pixelsNear(frame, sign, WINNER_SIGN) > 500;
        return seen;
    }
    // The title of the vending layout on show, when drawn in the frame (kept as the frame
    // named); empty without one.
    std::string titleDrawn(HWND window, const char* name) {
        settle();
        MMRect box;
        std::string text;
        onStage([&] {
            ScreenLayout* layout = vending()->getLayout();
            TextBoxMolecule* title = nullptr;
            if (layout != nullptr && layout->getFirstTextBox(title) &&
                title->getVisual()->getText() != nullptr) {
                box = title->getVisual()->getBoundsRect();
                text = title->getVisual()->getText();
            }
        });
        keep(window, name);
        return !box.isEmpty() && inkIn(stageFrame(window), box).pixels > 0 ? text : "";
    }

    // What the driver looks at between two steps: the key to type for the keyboard player,
    // if any (a line to pick, the right answer or, when the players are to lose, a wrong one
    // first).
    struct Seen {
        Id state{-1};
        int16_t key = -1;
    };
    Seen look() {
        return read<Seen>(
            [this] {
                Seen seen;
                seen.state = currentState<Id>();
                CompetitionSet* competition = set();
                if (competition == nullptr || competition->getCurrentPlayer() == nullptr)
                    return seen;
                QuestionDisplayMolecule* display = competition->getQuestionDisplay();
                if ((seen.state == Id::ITS_YOUR_PICK || seen.state == Id::PICK) &&
                    competition->getPicker()->isHuman())
                    seen.key = offeredLine(display);
                else if ((seen.state == Id::ANSWER_FIRST || seen.state == Id::ANSWER_AGAIN) &&
                         competition->getCurrentPlayer()->isHuman())
                    seen.key = shownAnswer(display, answerRight || seen.state == Id::ANSWER_AGAIN);
                return seen;
            },
            Seen());
    }

    // Plays on in steps of 50 ms until the game is over, typing the key the keyboard player
    // is to type once the lines or answers take clicks. The first question and the vending
    // machine are kept, and whom the winner's call and each prize point at.
    bool playToGameOver(HWND window) {
        for (int i = 0; i < 12000 && !stageLost; ++i) { // 10 minutes of the stage clock
            const Seen seen = look();
            if (seen.state == Id::GAME_OVER)
                return true;
            if (seen.state == Id::COMMENTARY && computerWins && !computerLeads) {
                // The computer's answers are its own chance's: it is made to lead.
                onStage([] {
                    set()->getPodium(1)->setScore(
                        int16_t(std::max(set()->getPodium(1)->getScore(),
                                         int16_t(set()->getPodium(0)->getScore() + 10))));
                });
                computerLeads = true;
                continue;
            }
            if ((seen.state == Id::SINGLE_WINNER || seen.state == Id::TIED_WINNERS) &&
                !callChecked) {
                called = pointedAt(window, "call");
                callChecked = true;
                continue;
            }
            if (seen.state == Id::VAN_DRIVE_OFF && noPrizeTitle.empty()) {
                noPrizeTitle = titleDrawn(window, "no-prize");
                if (noPrizeTitle.empty())
                    noPrizeTitle = "-";
                continue;
            }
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
                served.push_back(pointedAt(
                    window, served.empty() ? "end" : "end-" + std::to_string(served.size() + 1)));
                servedNames.push_back(read<std::string>(
                    [] {
                        return std::string(set()->getPlayer(vending()->servedWinner())->getName());
                    },
                    ""));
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
                }
                endKept = true;
                if (!clickOn(window, &vendingButton, "the vending machine's button") ||
                    !waitFor([] { return currentState<Id>() != Id::VENDING_1; }, "the prize"))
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
                if (!answering && seen.state != Id::ANSWER_AGAIN && !pickChecked) {
                    pickWhole = pickDrawnWhole(window, seen.key);
                    pickChecked = true;
                }
                // A pick goes on to the pause before the picked question.
                if (!waitFor(
                        [state = seen.state] {
                            const Id now = currentState<Id>();
                            return state == Id::ITS_YOUR_PICK || state == Id::PICK
                                       ? now != Id::ITS_YOUR_PICK && now != Id::PICK
                                       : now != state;
                        },
                        "the key taken"))
                    return false;
                if (seen.state == Id::ANSWER_AGAIN)
                    continue;
                if (answering) {
                    ++typedFirst;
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
    // The keyboard players' first tries: right, or wrong when the computer is to win.
    bool answerRight = true, computerWins = false;
    int32_t typedFirst = 0, picked = 0;
    bool computerLeads = false, callChecked = false;
    Pointed called;
    std::vector<Pointed> served;
    std::vector<std::string> servedNames;
    std::string noPrizeTitle;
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
    EXPECT_EQ(typedFirst, rounds);
    EXPECT_EQ(FirstTryTally::at(tally.right, 0), rounds);
    EXPECT_EQ(FirstTryTally::at(tally.wrong, 0), 0);
    EXPECT_EQ(FirstTryTally::at(tally.right, 1) + FirstTryTally::at(tally.wrong, 1), rounds);
    EXPECT_EQ(scores, earned);
    EXPECT_GE(scores[0], scores[1]);
    EXPECT_GE(winners, 1);
    // The host's call of the winner points at the keyboard player (the call of a tie at
    // nobody), and so does the prize: the podium lit, the badge naming the player, the sign
    // saying "Winner".
    const Pointed player{0, NAME, true};
    EXPECT_EQ(called, winners == 1 ? player : Pointed{});
    EXPECT_EQ(served, std::vector<Pointed>{player});
    EXPECT_EQ(servedNames, std::vector<std::string>{NAME});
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
        EXPECT_EQ(prizesAt(*robin, destination), 1);
        const UserPackInfo* info = robin->findPackInfo(chosenPack);
        ASSERT_NE(info, nullptr);
        EXPECT_GE(info->getSeenCount().seen, rounds);
    });
}

// Two players at this keyboard answer every question right: a tie. The tie's call points at
// nobody; then each winner in turn is lit, named on the badge and served a prize.
class CompetitionTieTest : public CompetitionWholeGameTest {
  protected:
    CompetitionTieTest() : CompetitionWholeGameTest("competition-tie") {}
};

TEST_F(CompetitionTieTest, TwoPlayersAtThisMachineTieAndEachPrizeShowsItsWinner) {
    int32_t winners = -1, destination = -1;
    std::vector<int32_t> scores, earned;
    std::vector<bool> human;
    const int result = runGame([&](HWND window) {
        if (!signInNewPlayer(window, TYPED_NAME) ||
            !chooseModeAndPack(window, GAME_MODE_COMPETITION, THIRD_PACK) ||
            !playAtThisMachine(window, COMPETITION_SPLASH_DIALOG, 2, "Bruno", "CompetitionScene"))
            return;
        destination = read<int32_t>(
            [] { return firstUser()->mapPosition[GAME_MODE_COMPETITION].destination; }, -1);
        if (!playToGameOver(window))
            return;
        onStage([&] {
            winners = set()->getWinnerCount();
            tally.readPodiums(*set(), scores, earned, human);
        });
        leaveThroughTheCredits(window, Id::CONFIRM_QUIT_DIALOG);
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(failures.empty()) << failures.front();
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(human, (std::vector<bool>{true, true}));
    ASSERT_EQ(scores.size(), 2u);
    EXPECT_EQ(scores, earned);
    EXPECT_EQ(scores[0], scores[1]);
    EXPECT_EQ(winners, 2);
    EXPECT_EQ(called, Pointed{});
    EXPECT_EQ(served, (std::vector<Pointed>{{0, NAME, true}, {1, "Bruno", true}}));
    EXPECT_EQ(servedNames, (std::vector<std::string>{NAME, "Bruno"}));
    readSavedUsers([&](UserList& users) {
        for (const char* name : {NAME, "Bruno"}) {
            const User* user = users.getUserAt(users.findUser(name));
            ASSERT_NE(user, nullptr) << name;
            EXPECT_EQ(prizesAt(*user, destination), 1) << name;
        }
    });
}

// The keyboard player answers every first try wrong and the computer opponent wins: the
// host's call of the winner points at the computer, the screen says there is no prize for
// this machine while the van stands, and none is given.
class CompetitionLossTest : public CompetitionWholeGameTest {
  protected:
    CompetitionLossTest() : CompetitionWholeGameTest("competition-lost") {
        answerRight = false;
        computerWins = true;
    }
};

TEST_F(CompetitionLossTest, AComputerThatWinsIsLitAndNamedAndNoPrizeIsGiven) {
    int32_t winners = -1, destination = -1;
    std::string computer;
    const int result = runGame([&](HWND window) {
        if (!signInNewPlayer(window, TYPED_NAME) ||
            !chooseModeAndPack(window, GAME_MODE_COMPETITION, THIRD_PACK) ||
            !playAgainstTheComputer(window, COMPETITION_SPLASH_DIALOG, 2, "CompetitionScene"))
            return;
        destination = read<int32_t>(
            [] { return firstUser()->mapPosition[GAME_MODE_COMPETITION].destination; }, -1);
        if (!playToGameOver(window))
            return;
        onStage([&] {
            winners = set()->getWinnerCount();
            computer = set()->getPlayer(1)->getName();
        });
        leaveThroughTheCredits(window, Id::CONFIRM_QUIT_DIALOG);
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(failures.empty()) << failures.front();
    EXPECT_TRUE(computerLeads);
    EXPECT_EQ(winners, 1);
    ASSERT_FALSE(computer.empty());
    EXPECT_EQ(called, (Pointed{1, computer, true}));
    EXPECT_TRUE(served.empty());
    EXPECT_EQ(noPrizeTitle, "No prize this time");
    readSavedUsers([&](UserList& users) {
        const User* user = users.getUserAt(0);
        ASSERT_NE(user, nullptr);
        EXPECT_EQ(prizesAt(*user, destination), 0);
    });
}

} // namespace
