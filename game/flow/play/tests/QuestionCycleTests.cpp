// The question cycle played on the headless stage by keyboard and computer players: first
// tries right and wrong with and without the reveal, scores on the podiums, turns passing,
// common events, the end of the game and playing again.
#include "game/flow/play/tests/PlayFixture.h"

#include "game/content/players/AIPlayer.h"
#include "game/content/widgets/QuestionDisplayMolecule.h"

namespace playtest {
namespace {

// Ann never wants the right answer shown, Ben does: the flag of the player whose turn it
// is decides, not the first user's. Each case is one turn, Ann's and Ben's in turn.
TEST_F(PlayTest, AKeyboardPlayersFirstTryScoresOnceAndTheTurnPasses) {
    struct Case {
        const char* what;
        std::vector<bool> answers; // the clicks, until the turn ends
        std::vector<int32_t> path; // the states entered from the first click on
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
    users->getSignedInUser(1)->singleTry = 1;
    scene.questions = 99;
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
        EXPECT_EQ(score(player) - before, c.score);
        EXPECT_EQ(set().getCurrentPlayerIndex(), 1 - player);
        EXPECT_EQ(set().getHighlightedPodium(), 1 - player);
    }
}

} // namespace
} // namespace playtest
