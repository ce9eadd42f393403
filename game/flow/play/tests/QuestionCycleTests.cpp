// The question cycle played on the headless stage by keyboard and computer players: first
// tries right and wrong with and without the reveal, scores on the podiums, turns passing,
// common events, the end of the game and playing again.
#include "game/flow/play/tests/PlayFixture.h"
#include "game/flow/testsupport/LoopbackPeer.h"

#include "game/content/characters/Character.h"
#include "game/content/characters/CharacterManager.h"
#include "game/content/environment/Environment.h"
#include "game/content/players/AIPlayer.h"
#include "game/content/widgets/ButtonMolecule.h"
#include "game/content/widgets/QuestionDisplayMolecule.h"

#include <algorithm>
#include <utility>

namespace playtest {
namespace {

// Ann never wants the right answer shown, Ben does: the flag of the player whose turn it
// is decides, not the first user's. Each case is one turn, Ann's and Ben's in turn.
TEST_F(PlayTest, AKeyboardPlayersFirstTryScoresOnceAndTheTurnPasses) {
    struct Case {
        const char* what;
        std::vector<bool> answers; // the clicks, until the turn ends
        std::vector<Id> path;      // the states entered from the first click on
        int16_t score;
    };
    const std::vector<Case> cases{
        {"Ann right at once", {true}, {PAUSE, EXPLANATION, GENERATE, ANSWER_FIRST}, 10},
        {"Ben wrong, the right answer shown",
         {false},
         {PAUSE, CONSOLE_FIRST, REVEAL, EXPLANATION, GENERATE, ANSWER_FIRST},
         0},
        {"Ann wrong, then right",
         {false, true},
         {PAUSE, CONSOLE_FIRST, ANSWER_AGAIN, PAUSE, EXPLANATION, GENERATE, ANSWER_FIRST},
         0},
        {"Ben right at once", {true}, {PAUSE, EXPLANATION, GENERATE, ANSWER_FIRST}, 10},
        {"Ann wrong twice, then right",
         {false, false, true},
         {PAUSE, CONSOLE_FIRST, ANSWER_AGAIN, PAUSE, CONSOLE_AGAIN, ANSWER_AGAIN, PAUSE,
          EXPLANATION, GENERATE, ANSWER_FIRST},
         0},
    };
    signIn({"Ann", "Ben"});
    signedIn(1)->singleTry = 1;
    scene->questions = 99;
    startGame();
    ASSERT_EQ(set().getPlayerCount(), 2);
    EXPECT_STREQ(set().getPodium(1)->getName(), "Ben");
    for (size_t turn = 0; turn < cases.size(); ++turn) {
        const Case& c = cases[turn];
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(runUntil([&] { return stateId() == ANSWER_FIRST; }));
        const int32_t player = set().getCurrentPlayerIndex();
        ASSERT_EQ(player, int32_t(turn % 2));
        const int16_t before = score(player);
        // The new-question button takes clicks on a human's answer turn only.
        ButtonMolecule* newQuestion = set().getNewQuestionButton();
        ASSERT_NE(newQuestion, nullptr);
        EXPECT_EQ(newQuestion->getState(), 1);
        EXPECT_TRUE(newQuestion->getVisual()->isEnabled());
        path.clear();
        for (bool right : c.answers) {
            ASSERT_TRUE(
                runUntil([&] { return stateId() == ANSWER_FIRST || stateId() == ANSWER_AGAIN; }));
            const size_t entered = path.size();
            clickAnswer(right);
            ASSERT_TRUE(runUntil([&] { return path.size() > entered; }));
        }
        ASSERT_TRUE(runUntil([&] { return stateId() == ANSWER_FIRST; }));
        EXPECT_EQ(path, c.path);
        EXPECT_TRUE(newQuestion->getVisual()->isEnabled()); // the next human's answer turn
        EXPECT_EQ(score(player) - before, c.score);
        EXPECT_EQ(set().getCurrentPlayerIndex(), 1 - player);
        EXPECT_EQ(set().getHighlightedPodium(), 1 - player);
    }
}

// Whether a character is still speaking the reveal's announcement.
bool announcing() {
    const CharacterManager* cast = CharacterManager::current();
    for (int32_t id = 0; cast != nullptr && id < cast->getCount(); ++id)
        if (const Character* c = cast->getCharacter(id);
            c != nullptr && c->getCurrentPerformance() == RevealState::REVEAL_PERFORMANCE &&
            c->getPerformerInUse() != 0)
            return true;
    return false;
}

// The pause lasts 1250 ms from the answer; the reveal shows the right answer for 4000 ms
// after its announcement, and another performance's end neither ends nor extends it.
TEST_F(PlayTest, ThePauseAndTheRevealLastTheirTimes) {
    signIn({"Ann"})->singleTry = 1;
    scene->questions = 99;
    startGame();
    const uint32_t clicked = harness->now();
    clickAnswer(false);
    ASSERT_TRUE(runUntil([&] { return stateId() == REVEAL; }));
    const uint32_t paused = enteredAt(PAUSE);
    EXPECT_GE(enteredAt(CONSOLE_FIRST) - paused,
              uint32_t{PauseAfterSelectionState::PAUSE} - (paused - clicked));
    EXPECT_LE(enteredAt(CONSOLE_FIRST) - clicked,
              uint32_t{PauseAfterSelectionState::PAUSE} + 3 * STEP);
    harness->cycles(10, STEP);
    post(EVENT_PERFORMANCE_DONE, ConsolationFirstTryState::PERFORMANCE);
    ASSERT_TRUE(runUntil([&] { return !announcing(); }));
    const uint32_t announced = harness->now();
    ASSERT_TRUE(runUntil([&] { return stateId() == EXPLANATION; }));
    EXPECT_GE(enteredAt(EXPLANATION) - announced, uint32_t{RevealState::SHOW_TIME} - STEP);
    EXPECT_LE(enteredAt(EXPLANATION) - announced, uint32_t{RevealState::SHOW_TIME} + 3 * STEP);
    // A dialog closing over the explanation ends the turn like its end.
    post(EVENT_PERFORMANCE_CUT);
    ASSERT_TRUE(runUntil([&] { return stateId() == ANSWER_FIRST; }));
    EXPECT_LT(harness->now() - enteredAt(EXPLANATION), uint32_t{ExplanationState::SHOW_TIME});
}

// Ann against a computer player: the computer answers by itself, its answer is marked and
// scored like anyone's, and the turn comes back to Ann.
TEST_F(PlayTest, AComputerPlayerAnswersByItselfAndScoresOnItsPodium) {
    User* ann = signIn({"Ann"});
    ann->gameMode = GAME_MODE_CHALLENGE;
    ann->setPlayArrangement(User::COMPUTER_OPPONENTS);
    ann->playerCount = 2;
    scene->questions = 99;
    startGame();
    ASSERT_EQ(set().getPlayerCount(), 2);
    ASSERT_FALSE(set().getPlayer(1)->isHuman());
    EXPECT_STREQ(set().getPodium(1)->getName(), set().getPlayer(1)->getName());
    clickAnswer(true);
    ASSERT_TRUE(
        runUntil([&] { return set().getCurrentPlayerIndex() == 1 && stateId() == ANSWER_FIRST; }));
    path.clear();
    // The computer may take every wrong answer before the right one, each try with its
    // pause and consolation, then the explanation: room for all of them.
    ASSERT_TRUE(runUntil(
        [&] { return set().getCurrentPlayerIndex() == 0 && stateId() == ANSWER_FIRST; }, 3000));
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), PAUSE);
    const bool rightAtOnce = path[1] == EXPLANATION;
    EXPECT_EQ(score(1), rightAtOnce ? 10 : 0);
    EXPECT_EQ(score(0), 10);
}

// Two questions, then the high score and the game over, with the play-again and menu
// buttons; the play-again button starts a new game at once, both buttons hidden, with the
// scores back to 0 and the best score kept by the user.
TEST_F(PlayTest, TheGameEndsWithTheWinnersAndPlaysAgain) {
    User* ann = signIn({"Ann"});
    scene->questions = 2;
    startGame();
    // The Traditional game shows the scenery of the user's destination with its map.
    ASSERT_NE(Environment::getCurrent(), nullptr);
    EXPECT_NE(Environment::getCurrent()->getMapProgressAnimation(), nullptr);
    for (int question = 0; question < 2; ++question) {
        ASSERT_TRUE(runUntil([&] { return stateId() == ANSWER_FIRST; }));
        EXPECT_EQ(set().getMenuButton()->getState(), 0); // only once the game is over
        const size_t entered = path.size();
        clickAnswer(true);
        ASSERT_TRUE(runUntil([&] { return path.size() > entered; }));
    }
    ASSERT_TRUE(runUntil([&] { return stateId() == GAME_OVER; }));
    EXPECT_NE(std::find(path.begin(), path.end(), HIGH_SCORE), path.end());
    EXPECT_EQ(set().getWinnerCount(), 1);
    EXPECT_EQ(set().getWinner(0), 0);
    EXPECT_EQ(ann->bestScore[GAME_MODE_TRADITIONAL], 20);
    EXPECT_EQ(set().getQuestionDisplay()->getState(), 0);
    ButtonMolecule* playAgain = set().getPlayAgainButton();
    ButtonMolecule* menu = set().getMenuButton();
    ASSERT_NE(playAgain, nullptr);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(playAgain->getState(), 1);
    EXPECT_EQ(menu->getState(), 1);
    post(EVENT_PLAY_AGAIN_HERE);
    ASSERT_TRUE(runUntil([&] { return stateId() == ANSWER_FIRST; }));
    EXPECT_EQ(playAgain->getState(), 0);
    EXPECT_EQ(menu->getState(), 0);
    EXPECT_EQ(score(0), 0);
    EXPECT_EQ(path[path.size() - 3], LOWER_SCREEN); // no start-up, no intro
}

// A network game against a peer over loopback: this machine hosts Ann (player 0), the peer
// plays Bo (player 1).
class NetworkPlayTest : public PlayTest {
  protected:
    gametest::LoopbackGamePort gamePort; // before the stage starts
};

// Playing again is agreed per player, wherever the agreement comes from: this machine's Yes
// speaks for Ann and counts once however often it comes; Bo's comes through his network
// player, and with it the game starts again.
TEST_F(NetworkPlayTest, PlayAgainWaitsForEveryPlayer) {
    User* ann = signIn({"Ann"});
    ann->gameMode = GAME_MODE_CHALLENGE;
    ann->setPlayArrangement(User::LOCAL_NETWORK);
    gametest::LoopbackPeer peer(gamePort);
    const uint32_t pack = ann->getCurrentPack();
    ASSERT_TRUE(peer.pair(*stage, {"Ann", 0, 0, pack}, {"Bo", 1, 0, pack}));
    peer.session().sendQuestion(gametest::LoopbackPeer::question(1));
    peer.session().sendAnsweredRight(0);
    const auto until = [&](Id id) {
        return runUntil([&] {
            peer.poll();
            return stateId() == id;
        });
    };
    ASSERT_TRUE(until(ANSWER_FIRST));
    clickAnswer(true);
    ASSERT_TRUE(until(GAME_OVER));
    EXPECT_EQ(score(1), 10) << "Bo's turn came from the peer";
    post(EVENT_PLAY_AGAIN, 0);
    post(EVENT_PLAY_AGAIN, 0);
    post(EVENT_PLAY_AGAIN, 7); // no such player
    for (int i = 0; i < 20; ++i) {
        peer.poll();
        harness->cycles(1, STEP);
    }
    EXPECT_EQ(stateId(), GAME_OVER);
    peer.session().sendPlayAgain();
    ASSERT_TRUE(until(ANSWER_FIRST));
    EXPECT_EQ(score(0), 0);
    finishStage();
}

// The events every game state shares: quit opens the mode's confirmation on the next level,
// and the buttons of dialogs the mode lacks (-1) open nothing.
TEST_F(PlayTest, CommonEventsAskTheSetForTheirDialogs) {
    signIn({"Ann"});
    startGame();
    auto* dialog = static_cast<ProbeDialog*>(context().getState(CONFIRM_QUIT));
    for (int32_t inert : {EVENT_AWARD_CABINET, EVENT_MAP, EVENT_ENCYCLOPEDIA, EVENT_FALSE_CLICK})
        post(inert);
    harness->cycles(5, STEP);
    EXPECT_EQ(context().getLevels().getTopState(), context().getState(ANSWER_FIRST));
    post(EVENT_KEY_CANCEL);
    ASSERT_TRUE(runUntil([&] { return dialog->opened == 1; }));
    EXPECT_EQ(context().getLevels().getCurrent(1), dialog);
    EXPECT_EQ(stateId(), ANSWER_FIRST);
    post(EVENT_NO);
    ASSERT_TRUE(runUntil([&] { return context().getLevels().getCurrent(1) == nullptr; }));
    clickAnswer(true);
    ASSERT_TRUE(runUntil([&] { return stateId() == PAUSE; }));
}

// The number of players for a game against the computer is kept within 1 to 4 whatever the
// users file held.
TEST_F(PlayTest, ThePlayerCountIsKeptWithinOneToFour) {
    User* ann = signIn({"Ann"});
    ann->gameMode = GAME_MODE_CHALLENGE;
    ann->setPlayArrangement(User::COMPUTER_OPPONENTS);
    for (auto [stored, kept] : {std::pair<int16_t, int16_t>{0, 1}, {-3, 1}, {9, 4}, {3, 3}}) {
        ann->playerCount = stored;
        EXPECT_EQ(Set::playerCountOfFirstUser(), kept) << stored;
    }
}

// The winners are the players with the best score, in player order.
TEST_F(PlayTest, WinnersAreThePlayersWithTheBestScore) {
    signIn({"Ann", "Ben", "Cat"});
    startGame();
    struct Case {
        std::vector<int16_t> scores;
        std::vector<int32_t> winners;
    };
    for (const Case& c :
         std::vector<Case>{{{5, 7, 7}, {1, 2}}, {{3, 3, 3}, {0, 1, 2}}, {{-2, -5, -9}, {0}}}) {
        for (int32_t i = 0; i < 3; ++i)
            set().getPodium(i)->setScore(c.scores[size_t(i)]);
        set().findWinners();
        std::vector<int32_t> winners;
        for (int32_t i = 0; i < set().getWinnerCount(); ++i)
            winners.push_back(set().getWinner(i));
        EXPECT_EQ(winners, c.winners);
    }
}

// The states that wait for a time or a performance: time up (EVENT_TIME_UP) leaves each for the
// mode's time-up state; a dialog that cut a performance short (EVENT_PERFORMANCE_CUT) ends the
// reveal.
TEST_F(PlayTest, TimeUpAndCutPerformancesLeaveTheWaitingStates) {
    struct Case {
        const char* what;
        Id waiting;
        int32_t event;
        Id next;
    };
    const std::vector<Case> cases{
        {"time up in the pause", PAUSE, EVENT_TIME_UP, TIME_UP},
        {"time up in the reveal", REVEAL, EVENT_TIME_UP, TIME_UP},
        {"time up in the explanation", EXPLANATION, EVENT_TIME_UP, TIME_UP},
        {"a dialog closed over the reveal", REVEAL, EVENT_PERFORMANCE_CUT, EXPLANATION},
    };
    signIn({"Ann"})->singleTry = 1;
    scene->questions = 99;
    startGame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        path.clear();
        openState(GENERATE);
        ASSERT_TRUE(runUntil([&] { return !path.empty() && path.back() == ANSWER_FIRST; }));
        clickAnswer(c.waiting == EXPLANATION);
        ASSERT_TRUE(runUntil([&] { return stateId() == c.waiting; }));
        post(c.event);
        ASSERT_TRUE(runUntil([&] { return stateId() == c.next; }, 5));
    }
}

// The new-question button on a human's turn brings another question without points.
TEST_F(PlayTest, ANewQuestionComesWithoutPoints) {
    signIn({"Ann"});
    startGame();
    const uint32_t serial = set().getCurrentPlayer()->getQuestionSerial();
    path.clear();
    post(EVENT_NEW_QUESTION_BUTTON);
    ASSERT_TRUE(runUntil([&] { return path.size() >= 2; }));
    EXPECT_EQ(path, (std::vector<Id>{GENERATE, ANSWER_FIRST}));
    EXPECT_NE(set().getCurrentPlayer()->getQuestionSerial(), serial);
    EXPECT_EQ(score(0), 0);
}

// An answer number that the question does not have, from a player other than the one at
// the keyboard, freezes the answers and moves on, scoring as its event says.
TEST_F(PlayTest, AnswerNumbersFromOtherPlayersAreChecked) {
    User* ann = signIn({"Ann"});
    ann->gameMode = GAME_MODE_CHALLENGE;
    ann->setPlayArrangement(User::COMPUTER_OPPONENTS);
    ann->playerCount = 2;
    scene->questions = 99;
    startGame();
    clickAnswer(true);
    ASSERT_TRUE(
        runUntil([&] { return set().getCurrentPlayerIndex() == 1 && stateId() == ANSWER_FIRST; }));
    for (int32_t answer : {9, -1}) {
        SCOPED_TRACE(answer);
        if (stateId() != ANSWER_FIRST) {
            path.clear();
            openState(ANSWER_FIRST);
            ASSERT_TRUE(runUntil([&] { return !path.empty(); }));
        }
        set().getPlayer(1)->endTurn(); // the computer's own answer does not come
        post(EVENT_ANSWERED_RIGHT, answer);
        ASSERT_TRUE(runUntil([&] { return stateId() == PAUSE; }, 5));
        EXPECT_EQ(set().getQuestionDisplay()->getFreezeTime(), harness->now());
    }
    EXPECT_EQ(score(1), 20);
}

// After a Challenge or Competition game the scenery moves on one step of the map.
TEST_F(PlayTest, TheSceneryMovesOnAfterAChallengeGame) {
    User* ann = signIn({"Ann"});
    ann->gameMode = GAME_MODE_CHALLENGE;
    ann->mapPosition[GAME_MODE_CHALLENGE] = {0, 4};
    scene->questions = 1;
    startGame();
    ASSERT_NE(Environment::getCurrent(), nullptr);
    EXPECT_EQ(Environment::getCurrent()->getViewIndex(), 4);
    clickAnswer(true);
    ASSERT_TRUE(runUntil([&] { return stateId() == GAME_OVER; }));
    EXPECT_EQ(ann->mapPosition[GAME_MODE_CHALLENGE].step, 0);
    ASSERT_NE(Environment::getCurrent(), nullptr);
    EXPECT_EQ(Environment::getCurrent()->getViewIndex(), 0);
}

// During the reveal a click outside the skip area does nothing; one inside it moves on.
TEST_F(PlayTest, AClickInTheSkipAreaSkipsTheReveal) {
    signIn({"Ann"})->singleTry = 1;
    scene->questions = 99;
    startGame();
    ButtonMolecule* skipArea = set().getSkipAreaButton();
    ASSERT_NE(skipArea, nullptr);
    EXPECT_EQ(skipArea->getState(), 0);
    const MMRect area = skipArea->getVisual()->getHotRect();
    ASSERT_FALSE(area.isEmpty());
    clickAnswer(false);
    ASSERT_TRUE(runUntil([&] { return stateId() == REVEAL; }));
    EXPECT_FALSE(set().getNewQuestionButton()->getVisual()->isEnabled());
    harness->click(area.left - 20, area.top + 10);
    harness->cycles(5, STEP);
    EXPECT_EQ(stateId(), REVEAL);
    harness->click(area.left + 10, area.bottom - 10);
    ASSERT_TRUE(runUntil([&] { return stateId() == EXPLANATION; }, 5));
    EXPECT_LT(harness->now() - enteredAt(REVEAL), uint32_t{RevealState::SHOW_TIME});
}

} // namespace
} // namespace playtest
