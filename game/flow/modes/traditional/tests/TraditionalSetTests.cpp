// The Traditional rules against the user's record: the next turn after every question, and
// what a game resumes from and saves, wherever it is left.
#include "game/flow/modes/traditional/tests/TraditionalFixture.h"

#include <string>

namespace traditionaltest {
namespace {

// Each case opens a game from the user's record, then plays its steps on the Set: r a right
// first try counted, n the next turn (its state recorded), b the bonus round started.
TEST_F(TraditionalTest, TheNextTurnCountsQuestionsRoundsAndBonusQuestions) {
    struct Case {
        const char* what;
        int16_t step, progress;
        const char* steps;
        std::vector<Id> states;
        int32_t asked, rightFirst, rounds;
    };
    const std::vector<Case> cases{
        {"a perfect round, the game's last too",
         4,
         0,
         "rnrnrn",
         {Id::GENERATE, Id::GENERATE, Id::BONUS_INTRO},
         0,
         0,
         5},
        {"a round with a wrong first try",
         0,
         0,
         "rnnrn",
         {Id::GENERATE, Id::GENERATE, Id::MAP_PROGRESS},
         0,
         0,
         1},
        {"the game's last round imperfect",
         4,
         0,
         "nnn",
         {Id::GENERATE, Id::GENERATE, Id::HIGH_SCORE},
         0,
         0,
         5},
        {"a bonus round of three",
         0,
         0,
         "bnnn",
         {Id::BONUS_GENERATE, Id::BONUS_GENERATE, Id::BONUS_COMMENT},
         0,
         0,
         0},
        {"resumed with two asked, both counted right", 1, 2, "rn", {Id::BONUS_INTRO}, 0, 0, 2},
        {"resumed with one asked", 2, 1, "n", {Id::GENERATE}, 2, 1, 2},
        {"a progress of a whole round restarts it",
         1,
         3,
         "nnn",
         {Id::GENERATE, Id::GENERATE, Id::MAP_PROGRESS},
         0,
         0,
         2},
        {"a progress past the round restarts it", 1, 7, "n", {Id::GENERATE}, 1, 0, 1},
        {"a negative progress restarts the round", 1, -1, "n", {Id::GENERATE}, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        User* ann = startRun();
        ann->mapPosition[0] = {0, c.step};
        ann->savedValue = c.progress;
        ASSERT_TRUE(runUntilState(Id::INTRO));
        ASSERT_EQ(set().getQuestionsPerRound(), 3);
        ASSERT_EQ(set().getBonusQuestionCount(), 3);
        ASSERT_EQ(set().getRoundsPerGame(), 5);
        std::vector<Id> states;
        for (const char* s = c.steps; *s != '\0'; ++s) {
            if (*s == 'r')
                set().countRightFirstTry();
            else if (*s == 'b')
                set().startBonusRound();
            else
                states.push_back(set().nextTurnId());
        }
        EXPECT_EQ(states, c.states);
        EXPECT_EQ(set().getQuestionsAsked(), c.asked);
        EXPECT_EQ(set().getFirstTryRightAnswers(), c.rightFirst);
        EXPECT_EQ(set().getRoundsPlayed(), c.rounds);
        finishRun();
    }
}

// Each case opens a game from the record (destination 0 of the demo's three), plays its steps
// on the Set as above (m: the map moves as the map state moves it), and leaves; the users
// file then holds the position, the round progress and the score.
TEST_F(TraditionalTest, ALeftGameSavesWhereItStood) {
    struct Case {
        const char* what;
        int16_t destination, step, progress, score;
        const char* steps;
        int16_t savedDestination, savedStep, savedProgress, savedScore, reached;
    };
    const std::vector<Case> cases{
        {"mid-round", 0, 2, 0, 40, "rn", 0, 2, 1, 40, 0},
        {"a fresh journey starts at 0 points", 0, 0, 0, 40, "", 0, 0, 0, 0, 0},
        {"in a bonus round", 0, 2, 2, 40, "rnbn", 0, 3, 0, 40, 0},
        {"at the comment, warp or high score", 0, 1, 0, 40, "nnnbnnn", 0, 2, 0, 40, 0},
        {"after the last round, before the map", 0, 4, 0, 40, "nnn", 1, 0, 0, 40, 1},
        {"at the arrival, the map moved", 0, 4, 0, 40, "nnnm", 1, 0, 0, 40, 1},
        {"the last destination reached, back to the first", 2, 4, 0, 40, "nnn", 0, 0, 0, 40, 1},
        {"a position outside the list, the round kept", 7, 3, 1, 40, "", 0, 0, 1, 40, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        User* ann = startRun();
        ann->mapPosition[0] = {c.destination, c.step};
        ann->savedValue = c.progress;
        ann->savedScore = c.score;
        ann->destinationsReached = 0;
        ASSERT_TRUE(runUntilState(Id::INTRO));
        for (const char* s = c.steps; *s != '\0'; ++s) {
            if (*s == 'r')
                set().countRightFirstTry();
            else if (*s == 'b')
                set().startBonusRound();
            else if (*s == 'm')
                set().advanceMap();
            else
                set().nextTurnId();
        }
        finishRun();
        const std::unique_ptr<User> left = saved();
        ASSERT_NE(left, nullptr);
        EXPECT_EQ(left->mapPosition[0].destination, c.savedDestination);
        EXPECT_EQ(left->mapPosition[0].step, c.savedStep);
        EXPECT_EQ(left->savedValue, c.savedProgress);
        EXPECT_EQ(left->savedScore, c.savedScore);
        EXPECT_EQ(left->destinationsReached, c.reached);
    }
}

} // namespace
} // namespace traditionaltest
