// Competition games on the headless stage: two users at one keyboard picking for each other
// to a tie, both served by the vending machine; a user against a computer opponent who wins
// alone, so the van drives off; a tie of the user and the computer, where only the user is
// served. Also a player on another machine, played by a peer over loopback.
#include "framework/mm/stage/MMPictureVisual.h"
#include "framework/mm/stage/MMVisualMolecule.h"
#include "game/content/characters/Character.h"
#include "game/content/characters/CharacterManager.h"
#include "game/content/characters/PauseNotifyAnimation.h"
#include "game/content/environment/Environment.h"
#include "game/content/players/AIPlayer.h"
#include "game/content/questions/UserList.h"
#include "game/content/widgets/ProjectionScreen.h"
#include "game/content/widgets/QuestionDisplayMolecule.h"
#include "game/content/widgets/TextBoxMolecule.h"
#include "game/content/widgets/TextBoxMouse.h"
#include "game/content/widgets/TextBoxVisual.h"
#include "game/flow/modes/competition/CompetitionEndStates.h"
#include "game/flow/modes/competition/CompetitionStates.h"
#include "game/flow/modes/competition/tests/CompetitionFixture.h"
#include "game/flow/play/DialogGameStates.h"
#include "game/flow/play/Podium.h"
#include "game/flow/play/SwitchablePicture.h"
#include "game/flow/program/ScreenLayout.h"
#include "game/flow/testsupport/LoopbackPeer.h"
#include "game/network/NetworkSession.h"

#include <memory>
#include <string>

namespace competitiontest {
namespace {

QuestionDisplayMolecule& display(CompetitionSet& set) {
    return *set.getQuestionDisplay();
}

CompetitionVendingStateSet& vendingOf(EMContext& context) {
    return *static_cast<CompetitionVendingBaseState*>(context.getState(Id::VAN_DRIVE_UP))
                ->getVendingSet();
}

// Whether the prize on show is the environment's prize of a level the user holds.
bool prizeMatchesAward(EMContext& context, const User& user) {
    const auto* molecule =
        static_cast<const MMVisualMolecule*>(vendingOf(context).getPrizePicture());
    if (molecule == nullptr)
        return false;
    const auto* visual = static_cast<const MMPictureVisual*>(molecule->getVisual());
    for (int32_t level = 0; level < 3; ++level) {
        MMPictureReference prize;
        Environment::getCurrent()->getPrizePicture(prize, level);
        if (user.hasAward(user.mapPosition[GAME_MODE_COMPETITION].destination, level) &&
            prize.getId() == visual->getPicture().getId())
            return true;
    }
    return false;
}

class CompetitionGameTest : public CompetitionTest {
  protected:
    // Who the end of the game points at: the podium lit (-1 for none, -2 for several), the
    // badge's name (empty when the badge is away) and whether the sign says "Winner".
    struct Lit {
        int32_t podium = -1;
        std::string badge;
        bool winnerSign = false;
        bool operator==(const Lit&) const = default;
    };
    Lit lit() {
        Lit seen;
        for (int32_t i = 0; i < set().getPlayerCount(); ++i)
            if (set().getPodium(i)->isHighlighted())
                seen.podium = seen.podium == -1 ? i : -2;
        const MMVisualMolecule* caption = set().getProjectionScreen()->getCaption();
        const auto* badge = static_cast<const TextBoxVisual*>(caption->getVisual());
        if (caption->getState() == 1 && badge->getText() != nullptr)
            seen.badge = badge->getText();
        const SwitchablePicture& sign = *set().getSwitchablePicture();
        seen.winnerSign = sign.getMolecule()->getState() == 1 &&
                          sign.getVisual()->getPicture().getId() ==
                              sign.getPictureId(CompetitionSet::WINNER_SIGN);
        return seen;
    }
    // The title of the vending layout on show, empty without one.
    std::string vendingTitle() {
        ScreenLayout* layout = vendingOf(context()).getLayout();
        TextBoxMolecule* title = nullptr;
        return layout != nullptr && layout->getFirstTextBox(title) && title->getVisual()->getText()
                   ? title->getVisual()->getText()
                   : "";
    }

    // The computer's turn: the user picks line 0 and the computer answers by itself; the
    // calls and comments are clicked away until the user's turn comes round again.
    bool computerTurn() {
        if (!runUntilState(Id::ITS_YOUR_PICK))
            return false;
        post(EVENT_ITEM_PICKED, 0);
        return runUntil(
            [&] {
                switch (stateId()) {
                case Id::ITS_YOUR_TURN:
                case Id::CONSOLE_FIRST:
                case Id::CONSOLE_AGAIN:
                case Id::REVEAL:
                case Id::EXPLANATION:
                    post(EVENT_CLICK);
                    harness->cycles(1, STEP);
                    return false;
                default:
                    return set().getCurrentPlayerIndex() == 0;
                }
            },
            3000);
    }
    // The user's turns against the computer: the computer picks, the user answers wrong.
    bool userTurnAgainstTheComputer() {
        if (!runUntilState(Id::ITS_YOUR_PICK))
            return false;
        post(EVENT_CLICK);
        if (!runUntilState(Id::PAUSE))
            return false;
        markedComputerPick =
            markedComputerPick &&
            display(set()).getAnswerMouse(int16_t(set().getChosenQuestion()))->isPressed();
        if (!runUntilState(Id::ITS_YOUR_TURN))
            return false;
        const Question* question = set().getCurrentPlayer()->getQuestion();
        post(EVENT_WRONG_ANSWER_CLICKED, question->rightAnswer == 0 ? 1 : 0);
        return skipExplanation(false);
    }
    // Three rounds against the computer; at the sum-up the scores are set as the test says.
    bool playAgainstTheComputer(int16_t userScore, int16_t computerScore) {
        for (int round = 0; round < 3; ++round)
            if (!userTurnAgainstTheComputer() || !computerTurn())
                return false;
        if (!runUntilState(Id::COMMENTARY))
            return false;
        set().getPodium(set().seatOf(0))->setScore(userScore);
        set().getPodium(set().seatOf(1))->setScore(computerScore);
        post(EVENT_CLICK);
        return true;
    }
    // Clicks through the high score to the call of the winner or of the tie.
    bool toTheWinnersCall() {
        return runUntil([&] {
            const Id id = stateId();
            if (id == Id::HIGH_SCORE)
                post(EVENT_CLICK);
            return id == Id::SINGLE_WINNER || id == Id::TIED_WINNERS;
        });
    }
    // Clicks through the high score and the winner's announcement to the van.
    bool toTheVan() {
        return runUntil([&] {
            const Id id = stateId();
            if (id == Id::HIGH_SCORE || id == Id::SINGLE_WINNER || id == Id::TIED_WINNERS)
                post(EVENT_CLICK);
            return id == Id::VAN_DRIVE_UP;
        });
    }

    bool markedComputerPick = true;
    gametest::LoopbackGamePort gamePort; // before the stage starts
};

TEST_F(CompetitionGameTest, TwoUsersAtOneMachinePickForEachOtherToATieAndBothGetAPrize) {
    // A damaged arrangement (9) plays as this machine's and is stored so.
    start({"Ann", "Bob"}, 9);
    ASSERT_TRUE(runUntilState(Id::INTRO));
    EXPECT_EQ(user().competitionArrangement, User::THIS_MACHINE);
    EXPECT_EQ(set().getPlayerCount(), 2);
    EXPECT_EQ(set().getRoundsPerGame(), 3);
    EXPECT_EQ(performanceOf(Id::INTRO), Performance::COMPETITION_FIRST_INTRO);
    post(EVENT_CLICK);

    // Ann's turn: Bob picks (seat 1 of two); a line past the list waits on, a line picked
    // while the host still speaks reaches the pick, a human's pick is not marked.
    ASSERT_TRUE(runUntilState(Id::ITS_YOUR_PICK));
    EXPECT_EQ(set().getPickerIndex(), 1);
    EXPECT_EQ(performanceOf(Id::ITS_YOUR_PICK), 152);
    const QuestionList* offered = set().getCurrentPlayer()->getQuestionList();
    ASSERT_NE(offered, nullptr);
    // The display lists the lines that fit the question area.
    ASSERT_GT(display(set()).getCount(), 2);
    ASSERT_LE(display(set()).getCount(), offered->count());
    EXPECT_EQ(int32_t(set().getCategoryPictures().size()), offered->count());
    keepFrame("question-list");
    post(EVENT_ITEM_PICKED, offered->count());
    post(EVENT_ITEM_PICKED, -1);
    harness->cycles(3, STEP);
    EXPECT_EQ(stateId(), Id::ITS_YOUR_PICK);
    const std::string picked = offered->at(2)->question.text;
    post(EVENT_ITEM_PICKED, 2);
    ASSERT_TRUE(runUntilState(Id::PAUSE));
    EXPECT_FALSE(display(set()).getAnswerMouse(2)->isPressed());
    ASSERT_TRUE(runUntilState(Id::ITS_YOUR_TURN));
    EXPECT_EQ(set().getCurrentPlayer()->getQuestion()->question.text, picked);
    EXPECT_EQ(performanceOf(Id::ITS_YOUR_TURN), 139);
    const Question* question = set().getCurrentPlayer()->getQuestion();
    post(EVENT_RIGHT_ANSWER_CLICKED, question->rightAnswer);
    ASSERT_TRUE(skipExplanation(true));
    EXPECT_EQ(set().getRoundsPlayed(), 0);

    // Bob's turn: Ann picks (seat 0), a dialog closing over the call moves on to the pick,
    // where a line past the list is ignored too.
    ASSERT_TRUE(runUntilState(Id::ITS_YOUR_PICK));
    EXPECT_EQ(performanceOf(Id::ITS_YOUR_PICK), 151);
    post(EVENT_PERFORMANCE_CUT);
    ASSERT_TRUE(runUntilState(Id::PICK));
    // The award cabinet shows the picker's awards while the pick is under way.
    EXPECT_EQ(set().awardCabinetPlayer(), 0);
    post(EVENT_CATEGORY_CHOSEN, 5);
    harness->cycles(3, STEP);
    EXPECT_EQ(stateId(), Id::PICK);
    post(EVENT_ITEM_PICKED, 0);
    ASSERT_TRUE(runUntilState(Id::ITS_YOUR_TURN));
    EXPECT_EQ(performanceOf(Id::ITS_YOUR_TURN), 140);
    EXPECT_EQ(set().awardCabinetPlayer(), 1);
    question = set().getCurrentPlayer()->getQuestion();
    post(EVENT_RIGHT_ANSWER_CLICKED, question->rightAnswer);
    ASSERT_TRUE(skipExplanation(true));
    EXPECT_EQ(set().getRoundsPlayed(), 1);

    // Two more rounds, every answer right: a tie.
    for (int turn = 0; turn < 4; ++turn)
        ASSERT_TRUE(pickAndAnswer(turn % 5, true)) << turn;
    ASSERT_TRUE(runUntilState(Id::COMMENTARY));
    EXPECT_EQ(set().getRoundsPlayed(), 3);
    post(EVENT_CLICK);
    ASSERT_TRUE(toTheWinnersCall());
    EXPECT_EQ(stateId(), Id::TIED_WINNERS);
    // The tie means nobody in particular: no podium lit, neither badge nor sign.
    EXPECT_EQ(lit(), Lit{});
    ASSERT_TRUE(toTheVan());
    EXPECT_EQ(set().getWinnerCount(), 2);

    // The van: clicks do nothing while it arrives; after the van wait each winner in turn.
    post(EVENT_CLICK);
    harness->cycles(2, STEP);
    EXPECT_EQ(stateId(), Id::VAN_DRIVE_UP);
    keepFrame("van");
    User& ann = user();
    User& bob = *UserList::current()->getUserAt(UserList::current()->findUser("Bob"));
    ASSERT_TRUE(runUntilState(Id::VENDING_1));
    EXPECT_EQ(vendingOf(context()).getWinnerSlot(), 0);
    Character& host = *CharacterManager::current()->getHost();
    EXPECT_EQ(host.getCurrentPerformance(), 143);
    // Each winner served is lit and named as the host calls them.
    EXPECT_EQ(lit(), (Lit{0, "Ann", true}));
    EXPECT_EQ(vendingTitle(), "A prize for the winner!");
    // The unloading's marker (command 22) and the drop's (29) make the host exclaim.
    EXPECT_TRUE(runUntil([&] { return host.getCurrentPerformance() == 282; }, 20));
    host.stopPerformance();
    // The machine keeps moving while it waits: nothing is granted before the click.
    harness->cycles(40, STEP);
    EXPECT_EQ(stateId(), Id::VENDING_1);
    EXPECT_EQ(awardsOf(ann), 0);
    post(EVENT_VENDING_SKIP);
    ASSERT_TRUE(runUntilState(Id::VENDING_2));
    EXPECT_TRUE(runUntil([&] { return host.getCurrentPerformance() == 282; }, 20));
    ASSERT_TRUE(runUntil([&] { return vendingOf(context()).getPrizePicture() != nullptr; }));
    harness->cycles(2, STEP);
    keepFrame("vending-prize");
    EXPECT_EQ(awardsOf(ann), 1);
    EXPECT_TRUE(prizeMatchesAward(context(), ann));
    post(EVENT_CLICK);
    harness->cycles(2, STEP);
    EXPECT_EQ(stateId(), Id::VENDING_2);
    ASSERT_TRUE(runUntilState(Id::VENDING_1));
    EXPECT_EQ(vendingOf(context()).getWinnerSlot(), 1);
    EXPECT_EQ(CharacterManager::current()->getHost()->getCurrentPerformance(), 144);
    EXPECT_EQ(lit(), (Lit{1, "Bob", true}));
    post(EVENT_KEY_ACCEPT);
    ASSERT_TRUE(runUntilState(Id::VENDING_2));
    EXPECT_EQ(lit(), (Lit{1, "Bob", true}));
    ASSERT_TRUE(runUntilState(Id::VENDING_2));
    ASSERT_TRUE(runUntil([&] { return vendingOf(context()).getPrizePicture() != nullptr; }));
    EXPECT_EQ(awardsOf(bob), 1);
    EXPECT_TRUE(prizeMatchesAward(context(), bob));
    ASSERT_TRUE(runUntilState(Id::GAME_OVER));
    EXPECT_EQ(pathFrom(Id::VAN_DRIVE_UP),
              (std::vector<Id>{Id::VAN_DRIVE_UP, Id::VENDING_1, Id::VENDING_2, Id::VENDING_1,
                               Id::VENDING_2, Id::GAME_OVER}));
    EXPECT_EQ(awardsOf(ann), 1);

    // The award cabinet lists the new prize; Escape asks whether to quit.
    post(EVENT_AWARD_CABINET);
    ASSERT_TRUE(runUntil([&] { return stateId(1) == Id::AWARD_CABINET_DIALOG; }, 20));
    const auto& cabinet =
        *static_cast<AwardCabinetDialogState*>(context().getState(Id::AWARD_CABINET_DIALOG));
    EXPECT_EQ(cabinet.getPictures().size(), 1u);
    post(EVENT_OK);
    ASSERT_TRUE(runUntil([&] { return !hasState(1); }, 20));
    post(EVENT_KEY_CANCEL);
    ASSERT_TRUE(runUntil([&] { return stateId(1) == Id::CONFIRM_QUIT_DIALOG; }, 20));
    EXPECT_NE(static_cast<DialogGameState*>(context().getState(Id::CONFIRM_QUIT_DIALOG))
                  ->getDialogLayout(),
              nullptr);
    post(EVENT_NO);
    ASSERT_TRUE(runUntil([&] { return !hasState(1); }, 20));
    EXPECT_EQ(stateId(), Id::GAME_OVER);
}

TEST_F(CompetitionGameTest, AComputerWinningAloneSendsTheVanAwayWithoutAPrize) {
    start({"Ann"}, User::COMPUTER_OPPONENTS);
    ASSERT_TRUE(runUntilState(Id::INTRO));
    ASSERT_EQ(set().getPlayerCount(), 2);
    post(EVENT_CLICK);
    ASSERT_TRUE(playAgainstTheComputer(0, 10));
    EXPECT_TRUE(markedComputerPick);
    ASSERT_TRUE(toTheWinnersCall());
    EXPECT_EQ(stateId(), Id::SINGLE_WINNER);
    const auto* computer = static_cast<const AIPlayer*>(set().getPlayer(1));
    // The host names the winner: its podium and badge lit.
    EXPECT_EQ(lit(), (Lit{1, computer->getName(), true}));
    ASSERT_TRUE(toTheVan());
    EXPECT_EQ(set().getWinnerCount(), 1);
    const Character* host = CharacterManager::current()->getHost();
    EXPECT_EQ(performanceOf(Id::SINGLE_WINNER),
              host != nullptr && computer->getCharacterIndex() == host->getId()
                  ? 136
                  : 147 + set().seatOf(1));
    // The host's line that there is no prize for this machine sends the van off.
    harness->cycles(20, STEP);
    EXPECT_EQ(stateId(), Id::VAN_DRIVE_UP);
    EXPECT_EQ(CharacterManager::current()->getHost()->getCurrentPerformance(),
              CompetitionVanDriveUpState::NO_HUMAN_WINNER);
    // The screen says it too, until the van has gone.
    EXPECT_EQ(vendingTitle(), "No prize this time");
    post(EVENT_PERFORMANCE_DONE, CompetitionVanDriveUpState::NO_HUMAN_WINNER);
    ASSERT_TRUE(runUntilState(Id::VAN_DRIVE_OFF));
    EXPECT_EQ(vendingTitle(), "No prize this time");
    const uint32_t leaving = harness->now();
    ASSERT_TRUE(runUntilState(Id::GAME_OVER));
    EXPECT_GE(harness->now() - leaving, uint32_t{CompetitionVanDriveOffState::HORN_TIME});
    EXPECT_EQ(pathFrom(Id::VAN_DRIVE_UP),
              (std::vector<Id>{Id::VAN_DRIVE_UP, Id::VAN_DRIVE_OFF, Id::GAME_OVER}));
    EXPECT_EQ(awardsOf(user()), 0);
}

TEST_F(CompetitionGameTest, OnlyTheHumanAmongTheWinnersIsServed) {
    start({"Ann"}, User::COMPUTER_OPPONENTS);
    ASSERT_TRUE(runUntilState(Id::INTRO));
    post(EVENT_CLICK);
    ASSERT_TRUE(playAgainstTheComputer(10, 10));
    ASSERT_TRUE(toTheVan());
    EXPECT_EQ(set().getWinnerCount(), 2);
    ASSERT_TRUE(runUntilState(Id::VENDING_1));
    EXPECT_EQ(CharacterManager::current()->getHost()->getCurrentPerformance(),
              CompetitionVendingState1::SERVE_ANY);
    post(EVENT_CLICK);
    ASSERT_TRUE(runUntilState(Id::VENDING_2));
    ASSERT_TRUE(runUntil([&] { return vendingOf(context()).getPrizePicture() != nullptr; }));
    EXPECT_EQ(awardsOf(user()), 1);
    // A second drop finds no human after the slot: the walk stops at the winners' end,
    // grants nothing, and the prize time still ends the vending.
    CompetitionVendingStateSet& vending = vendingOf(context());
    vending.nextWinner();
    vending.animationPaused(nullptr);
    EXPECT_EQ(vending.getWinnerSlot(), 2);
    EXPECT_EQ(awardsOf(user()), 1);
    ASSERT_TRUE(runUntilState(Id::GAME_OVER));
    EXPECT_EQ(pathFrom(Id::VAN_DRIVE_UP),
              (std::vector<Id>{Id::VAN_DRIVE_UP, Id::VENDING_1, Id::VENDING_2, Id::GAME_OVER}));
}

// A game nobody scored in ends in a tie of every player: the human is served, and the title
// says there were no points.
TEST_F(CompetitionGameTest, AGameWithoutPointsSaysSoAndServesTheHuman) {
    start({"Ann"}, User::COMPUTER_OPPONENTS);
    ASSERT_TRUE(runUntilState(Id::INTRO));
    post(EVENT_CLICK);
    ASSERT_TRUE(playAgainstTheComputer(0, 0));
    ASSERT_TRUE(toTheVan());
    ASSERT_TRUE(runUntilState(Id::VENDING_1));
    EXPECT_EQ(vendingTitle(), "No points, but a prize!");
    EXPECT_EQ(lit(), (Lit{0, "Ann", true}));
}

// A player on another machine, the peer's over loopback. In the first turn it picks the
// user's question: it is called by its seat, its line comes from the peer and is marked, and
// the user is called with this machine's line. In its own turn its five questions come from
// the peer, the user picks with this machine's line, the peer's player is called by its seat
// and its right answer scores on its podium (a new question it asks for is none of this
// mode's); what the user does reaches the peer.
TEST_F(CompetitionGameTest, APlayerOnAnotherMachinePicksAndAnswersThroughThePeer) {
    start({"Ann"}, User::LOCAL_NETWORK);
    useStageClock(); // the host's lines end as the stage steps
    gametest::LoopbackPeer peer(gamePort);
    const uint32_t pack = user().getCurrentPack();
    ASSERT_TRUE(peer.pair(*stage, {"Ann", 0, 0, pack}, {"Bo", 1, 0, pack}));
    peer.session().sendCategory(2);
    QuestionList list;
    for (int32_t i = 0; i < 5; ++i) {
        auto question = std::make_unique<Question>(gametest::LoopbackPeer::question(i + 1));
        list.insert(list.count(), 1, question);
    }
    peer.session().sendQuestionList(list);
    peer.session().sendNewQuestion(); // not in this mode: the picked question stays
    peer.session().sendAnsweredRight(0);
    const auto polled = [&](const std::function<bool()>& done) {
        return runUntil(
            [&] {
                peer.poll();
                return done();
            },
            3000);
    };
    const auto until = [&](Id id) { return polled([&] { return stateId() == id; }); };
    ASSERT_TRUE(until(Id::INTRO));
    const auto& intro = *static_cast<BaseGameState*>(context().getState(Id::INTRO));
    EXPECT_EQ(competitionAnnouncementKind(intro, set().getPlayer(1)), AnnouncementKind::BY_SEAT);
    EXPECT_EQ(competitionAnnouncementKind(intro, set().getPlayer(0)), AnnouncementKind::OWN_TURN);
    post(EVENT_CLICK);
    ASSERT_TRUE(until(Id::ITS_YOUR_PICK));
    EXPECT_EQ(set().getPickerIndex(), 1);
    EXPECT_EQ(performanceOf(Id::ITS_YOUR_PICK), 152);
    ASSERT_TRUE(until(Id::PAUSE));
    EXPECT_EQ(set().getChosenQuestion(), 2);
    EXPECT_TRUE(display(set()).getAnswerMouse(2)->isPressed()) << "the peer's pick is marked";
    ASSERT_TRUE(until(Id::ITS_YOUR_TURN));
    EXPECT_EQ(performanceOf(Id::ITS_YOUR_TURN), 163);
    const Question& annsQuestion = *set().getCurrentPlayer()->getQuestion();
    const std::string annsAnswer = "right " + std::to_string(annsQuestion.rightAnswer);
    postAnswer(annsQuestion, true);
    ASSERT_TRUE(skipExplanation(true));
    ASSERT_TRUE(until(Id::ITS_YOUR_PICK));
    EXPECT_EQ(set().getCurrentPlayerIndex(), 1);
    EXPECT_EQ(performanceOf(Id::ITS_YOUR_PICK), 165);
    post(EVENT_ITEM_PICKED, 3);
    ASSERT_TRUE(until(Id::ITS_YOUR_TURN));
    EXPECT_EQ(performanceOf(Id::ITS_YOUR_TURN), 140);
    ASSERT_EQ(set().getCurrentPlayer()->getQuestion()->questionNumber, 4) << "the picked line";
    ASSERT_TRUE(polled([&] { return set().getCurrentPlayerIndex() == 0; })) << "round two";
    EXPECT_EQ(std::vector<std::string>(peer.heard().begin(), peer.heard().begin() + 3),
              (std::vector<std::string>{"list 5", annsAnswer, "category 3"}))
        << "the user's list, right answer and pick reach the peer";
    EXPECT_EQ(set().getPodium(0)->getScore(), 10);
    EXPECT_EQ(set().getPodium(1)->getScore(), 10);
    EXPECT_FALSE(stage->getNetworkSession()->isStopped());
    user().competitionArrangement = User::THIS_MACHINE;
    EXPECT_EQ(competitionAnnouncementKind(intro, set().getPlayer(0)), AnnouncementKind::BY_SEAT);
    finishStage();
}

} // namespace
} // namespace competitiontest
