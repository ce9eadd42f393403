// The computer player: its character, its questions and list, reading along, thinking and
// answering with its category's odds, the pick of the weakest offered question, and an end of
// turn that leaves nothing to come.
#include "game/content/players/AIPlayer.h"
#include "game/content/players/KeyboardPlayer.h"
#include "game/content/players/tests/PlayersFixture.h"

#include <set>

namespace {

// Upper bounds for waiting, in stage cycles of 10 ms: the longest thinking plus 5 cycles to spare,
// and below it the length of an answer performance plus 20.
constexpr int kThinkingCycles = AIPlayer::MAX_THINKING / 10 + 5;
constexpr int kPerformanceCycles = PlayersTest::ANSWER_LENGTH / 10 + 20;

// Gives each test a computer player on the fixture's stage and display, and a way to drive one
// answer from presentation to event. Event type 71 is a right answer and 72 a wrong one, with the
// answer's index in a.
class AIPlayerTest : public PlayersTest {
  protected:
    void SetUp() override {
        PlayersTest::SetUp();
        // Which characters are taken is kept outside the players, so claims from an earlier test
        // would otherwise carry over into this one.
        AIPlayer::releaseAllCharacters();
        // With all six on offer the first player made gets character 0, which is why the tests
        // below look for performances of character 0.
        offer({0, 1, 2, 3, 4, 5});
    }
    std::unique_ptr<AIPlayer> make(int32_t index = 1) {
        return std::make_unique<AIPlayer>(&stage, index, 0, display);
    }
    // The generator seeded so that the next thinking lasts at least 1000 ms, long enough to
    // be seen under way.
    static void seedForLongThinking() {
        // Tries seeds on a generator of its own until the first draw is long enough, then gives
        // that seed to the game's generator, which repeats the draw. Call it after
        // requestQuestion(), since the bank's pick seeds the generator anew, and directly before
        // the question is presented, so that no other draw comes between.
        for (int32_t seed = 1;; ++seed)
            if (UURandom(seed).range(0, AIPlayer::MAX_THINKING) >= 1000) {
                GameRandom().seed(seed);
                return;
            }
    }
    // Presents the question and runs until the player answers; the answer event.
    std::optional<EMEvent> answer(AIPlayer& player) {
        // An answer left from an earlier try would end the wait below at once.
        recorder.events.clear();
        player.questionPresented();
        // The limit covers the longest thinking and the performance after it; when neither answer
        // event has come by then the caller gets nullopt.
        if (!runUntil([&] { return !eventsOf(71).empty() || !eventsOf(72).empty(); },
                      kThinkingCycles + kPerformanceCycles))
            return std::nullopt;
        return recorder.events.back();
    }
};

TEST_F(AIPlayerTest, TakesTheFirstOfferedFreeCharacterAndWithoutOneHasNone) {
    install(smallPack());
    // The lowest free index wins, not the order of the offer: from {3, 1} the first player gets 1,
    // the second 3, and nothing is left for the third.
    offer({3, 1});
    std::unique_ptr<AIPlayer> first = make(1), second = make(2), third = make(3);
    EXPECT_EQ(first->getCharacterIndex(), 1);
    EXPECT_STREQ(first->getName(), "C1");
    EXPECT_STREQ(first->getUser().getName(), "C1");
    EXPECT_EQ(second->getCharacterIndex(), 3);
    EXPECT_EQ(third->getCharacterIndex(), std::nullopt);
    EXPECT_STREQ(third->getName(), "Player"); // the edition's default player name
    EXPECT_EQ(first->getUser().getCurrentPack(), PACK_ID);
    EXPECT_TRUE(first->getUser().questionBank());
    EXPECT_FALSE(first->isHuman());
    EXPECT_FALSE(first->recordScore(999, 0));
    EXPECT_FALSE(first->hasAward(0, 0));
    EXPECT_EQ(first->getDestinationsReached(), 0);
    // The three players still exist here, so it is this call and not their end that makes
    // character 1 free again.
    AIPlayer::releaseAllCharacters();
    EXPECT_EQ(make(4)->getCharacterIndex(), 1);
}

TEST_F(AIPlayerTest, APlayerWithoutACharacterAnswersWithoutPerformingAndWithOddsZero) {
    // The pack's odds are 100, but they belong to characters, and this player has none.
    install(packOf({{"Q", {"A", "B"}, ""}}, 100));
    offer({});
    std::unique_ptr<AIPlayer> player = make();
    ASSERT_EQ(player->getCharacterIndex(), std::nullopt);
    player->requestQuestion();
    std::vector<int32_t> answers;
    // Two tries are enough for two answers: a wrong one is not given again, so the second try must
    // be right. A right first try ends the loop early.
    for (int i = 0; i < 2; ++i) {
        std::optional<EMEvent> e = answer(*player);
        ASSERT_TRUE(e);
        answers.push_back(e->type);
        for (int32_t c = 0; c < 6; ++c)
            EXPECT_FALSE(performing(c, 66));
        if (e->type == 71)
            break;
    }
    EXPECT_EQ(answers.back(), 71);
}

TEST_F(AIPlayerTest, OddsOfOneHundredAlwaysAnswerRightAfterThinkingAndPerforming) {
    install(packOf({{"Q1", {"A", "B", "C", "D"}, ""}, {"Q2", {"A", "B", "C"}, ""}}, 100));
    std::unique_ptr<AIPlayer> player = make();
    for (int question = 0; question < 6; ++question) {
        player->requestQuestion();
        run(1);
        EXPECT_EQ(recorder.events.back(), (EMEvent{70, 0, 0, 0}));
        ASSERT_TRUE(player->getQuestion());
        recorder.events.clear();
        player->questionPresented();
        // Thinking, then the character performs, and only then comes the answer.
        ASSERT_TRUE(runUntil([&] { return performing(0, 66); }, kThinkingCycles));
        EXPECT_TRUE(eventsOf(71).empty());
        ASSERT_TRUE(runUntil([&] { return !eventsOf(71).empty(); }, kPerformanceCycles));
        EXPECT_EQ(eventsOf(71)[0].a, player->getQuestion()->rightAnswer);
    }
    // The test never calls recordAnswer(), so these counts show that the player enters its own
    // answers in its statistics, one for each of the six questions.
    const UserPackInfo& info = *player->getUser().getCurrentPackInfo();
    EXPECT_EQ(info.score(0).asked, 6);
    EXPECT_EQ(info.score(0).right, 6);
}

// With odds 0 a wrong answer is never repeated nor the right one, and once every wrong one
// was given the next is right; a one-answer question is answered right at once.
TEST_F(AIPlayerTest, WithOddsZeroEachWrongAnswerComesOnceAndThenTheRightOne) {
    install(packOf(
        {{"One", {"Yes"}, ""}, {"Two", {"A", "B"}, ""}, {"Four", {"A", "B", "C", "D"}, ""}}, 0));
    std::unique_ptr<AIPlayer> player = make();
    // Collects the answer counts met, so that the check at the end proves that the questions with
    // one, two and four answers all came up in the twelve rounds.
    std::set<int16_t> counts;
    for (int question = 0; question < 12; ++question) {
        player->requestQuestion();
        const Question& q = *player->getQuestion();
        counts.insert(q.answerCount);
        std::set<int32_t> wrong;
        // With four answers the longest run is three wrong ones and then the right one, so as many
        // tries as there are answers always suffice.
        for (int tries = 0; tries < q.answerCount; ++tries) {
            std::optional<EMEvent> e = answer(*player);
            ASSERT_TRUE(e) << q.question.text;
            if (e->type == 71) {
                EXPECT_EQ(e->a, q.rightAnswer);
                break;
            }
            EXPECT_NE(e->a, q.rightAnswer);
            // The insert reports false when the index is already in the set, which is how a
            // repeated wrong answer shows.
            EXPECT_TRUE(wrong.insert(e->a).second) << "repeated " << e->a;
        }
        // Were every try wrong, the set would be as large as the number of answers.
        EXPECT_LT(int(wrong.size()), q.answerCount);
        if (q.answerCount == 1) {
            EXPECT_TRUE(wrong.empty());
        }
    }
    EXPECT_EQ(counts, (std::set<int16_t>{1, 2, 4}));
}

// r is drawn from 0 to 100, so odds 50 answer right at the first try 51 times in 101. The
// bank seeds the generator from the clock at each pick; each question here seeds it anew.
TEST_F(AIPlayerTest, OddsOfFiftyAnswerRightAtTheFirstTryAboutHalfTheTime) {
    install(packOf({{"Four", {"A", "B", "C", "D"}, ""}}, 50));
    std::unique_ptr<AIPlayer> player = make();
    int right = 0;
    constexpr int kQuestions = 300;
    for (int question = 0; question < kQuestions; ++question) {
        player->requestQuestion();
        // Seeding has to follow the request, or the pick would undo it. The fixed seeds 1 to 300
        // make the draws the same in each run of the test.
        GameRandom().seed(question + 1);
        std::optional<EMEvent> e = answer(*player);
        ASSERT_TRUE(e);
        right += e->type == 71;
    }
    // The expected number is 300 * 51 / 101, about 151; the bounds of 120 and 180 leave room for
    // chance.
    EXPECT_GT(right, kQuestions * 40 / 100);
    EXPECT_LT(right, kQuestions * 60 / 100);
    EXPECT_EQ(player->getUser().getCurrentPackInfo()->score(0).right, right);
}

TEST_F(AIPlayerTest, TriedAnswersBelongToTheirQuestion) {
    install(packOf({{"Four", {"A", "B", "C", "D"}, ""}}, 0));
    std::unique_ptr<AIPlayer> player = make();
    // A wrong try at one question leaves the next question's answers all untried: with odds
    // 0 its three wrong answers come before the right one (but when the draw of 0 in 101
    // makes it right early).
    int allThreeWrong = 0;
    for (int round = 0; round < 5; ++round) {
        player->requestQuestion();
        ASSERT_TRUE(answer(*player));
        // The pack has a single question, so the same one comes back as a new current question
        // with a new serial. The try made above must not count against it.
        player->requestQuestion();
        GameRandom().seed(round + 1); // the pick seeded it from the clock
        int wrong = 0;
        // Goes on until the right answer comes or none comes in time; only the wrong ones are
        // counted.
        for (std::optional<EMEvent> e = answer(*player); e && e->type == 72; e = answer(*player))
            ++wrong;
        allThreeWrong += wrong == 3;
    }
    // One round of the five may fall short, for the rare early right answer.
    EXPECT_GE(allThreeWrong, 4);
}

TEST_F(AIPlayerTest, WithSpeechOffThinkingStartsAtOnce) {
    install(packOf({{"Q", {"A", "B"}, ""}}, 100), false);
    std::unique_ptr<AIPlayer> player = make();
    player->requestQuestion();
    display.reading = true; // never asked
    player->questionPresented();
    // Checked before any cycle has run, so the thinking must have begun inside questionPresented()
    // itself.
    EXPECT_TRUE(player->getTimer().isRunning());
    EXPECT_FALSE(player->getReader());
}

TEST_F(AIPlayerTest, WithSpeechOnItThinksOnlyAfterTheReading) {
    install(packOf({{"Q1", {"A", "B"}, ""}, {"Q2", {"A", "B"}, ""}}, 100), true);
    std::unique_ptr<AIPlayer> player = make();
    player->requestQuestion();
    display.reading = true;
    seedForLongThinking();
    player->questionPresented();
    // 100 cycles are about 1000 ms, twice START_LIMIT: the limit is for a reading that has not
    // begun and does not cut short one under way.
    run(100);
    EXPECT_FALSE(player->getTimer().isRunning());
    display.reading = false;
    run(2);
    EXPECT_TRUE(player->getTimer().isRunning());
    ASSERT_TRUE(
        runUntil([&] { return !eventsOf(71).empty(); }, kThinkingCycles + kPerformanceCycles));

    // The next question's reading starts a little after it is presented: the player waits
    // for it again.
    player->requestQuestion();
    recorder.events.clear();
    seedForLongThinking();
    player->questionPresented();
    // 200 ms of silence is still below the limit of 500. The new question has a new serial, so the
    // reading heard for the last one no longer counts and this silence is not taken for the end.
    run(20);
    EXPECT_FALSE(player->getTimer().isRunning());
    display.reading = true;
    run(100);
    EXPECT_FALSE(player->getTimer().isRunning());
    display.reading = false;
    run(2);
    EXPECT_TRUE(player->getTimer().isRunning());
}

TEST_F(AIPlayerTest, AReadingThatNeverStartsDoesNotKeepItSilent) {
    install(packOf({{"Q", {"A", "B", "C"}, ""}}, 0), true);
    std::unique_ptr<AIPlayer> player = make();
    player->requestQuestion();
    seedForLongThinking();
    player->questionPresented();
    // 45 cycles are 450 ms, just short of the limit; the 10 cycles that follow bring it to 550 and
    // past it.
    run(ReaderThread::START_LIMIT / 10 - 5);
    EXPECT_FALSE(player->getTimer().isRunning());
    run(10);
    EXPECT_TRUE(player->getTimer().isRunning());
    std::optional<EMEvent> first = answer(*player);
    ASSERT_TRUE(first);
    // The same question again, with no reading: the reading of this question is over.
    recorder.events.clear();
    player->endTurn();
    seedForLongThinking();
    // The serial is unchanged, so the reader's first look already counts as done, and two cycles
    // are enough where the first presentation needed more than 500 ms.
    player->questionPresented();
    run(2);
    EXPECT_TRUE(player->getTimer().isRunning());
}

TEST_F(AIPlayerTest, AListComesTwoSecondsLaterAndAPickPerformsThenNamesTheWeakestEntry) {
    install(smallPack());
    std::unique_ptr<AIPlayer> other = make(2);
    other->requestQuestionList();
    // Stops two cycles short of the delay to show that the list is not there early; the five
    // cycles after it cross the delay.
    run(AIPlayer::LIST_DELAY / 10 - 2);
    EXPECT_TRUE(eventsOf(68).empty());
    run(5);
    ASSERT_EQ(eventsOf(68).size(), 1u);
    ASSERT_TRUE(other->getQuestionList());
    ASSERT_EQ(other->getQuestionList()->count(), 5);
    // Which questions the bank offers is not fixed, so the categories are read from the list, and
    // the expected pick is worked out from them for each case.
    std::vector<int32_t> categories;
    for (int32_t i = 0; i < 5; ++i)
        categories.push_back(other->getQuestionList()->at(i)->category);

    struct Case {
        const char* name;
        std::vector<UserPackInfo::CategoryScore> scores; // per category of the pack
        int16_t shown;
        bool chooserIsCharacterZero;
    };
    const Case cases[] = {
        {"nothing asked", {{0, 0}, {0, 0}, {0, 0}}, 5, false},
        {"all right", {{2, 2}, {3, 3}, {1, 1}}, 5, false},
        {"one category weak", {{2, 2}, {1, 3}, {1, 1}}, 5, false},
        {"only two shown", {{2, 2}, {1, 3}, {1, 1}}, 2, false},
        {"first user's record", {{2, 2}, {2, 2}, {0, 1}}, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The list's owner and the picker of the round before have claimed characters, so all are
        // released before the single one wanted here is offered.
        AIPlayer::releaseAllCharacters();
        offer({c.chooserIsCharacterZero ? 0 : 4});
        std::unique_ptr<AIPlayer> picker = make(3);
        // A picker with character 0 is expected to go by the record of the user ann, any other by
        // its own, so the scores are entered where the picker will look.
        User& stats = c.chooserIsCharacterZero ? *ann : picker->getUser();
        UserPackInfo& info = *stats.getCurrentPackInfo();
        // Builds each category's record answer by answer: the first ones up to the wanted number
        // right, the rest wrong.
        for (int32_t k = 0; k < 3; ++k)
            for (int32_t n = 0; n < c.scores[size_t(k)].asked; ++n)
                info.recordAnswer(0, k, n < c.scores[size_t(k)].right);
        int32_t expected = 0, best = 9999;
        // Only entries on display can be picked: with two shown, entries 2 to 4 are left out even
        // if one is weaker.
        for (int32_t i = 0; i < std::min<int32_t>(5, c.shown); ++i) {
            const auto& s = c.scores[size_t(categories[size_t(i)])];
            // The ratio is a whole number: 2 right of 2 gives 1, 1 of 3 gives 0, and a category
            // never asked also gives 0.
            const int32_t value = s.asked ? s.right / s.asked : 0;
            // Only a smaller value replaces the best, so among equals the lowest entry wins; with
            // nothing asked that is entry 0.
            if (value < best)
                best = value, expected = i;
        }
        display.count = c.shown;
        recorder.events.clear();
        picker->chooseCategory(other.get());
        run(AIPlayer::CHOICE_DELAY / 10 + 2);
        const int32_t character = *picker->getCharacterIndex();
        EXPECT_TRUE(performing(character, 120));
        // The pick is announced only after the performance, so while that is under way no event of
        // type 69 may exist.
        EXPECT_TRUE(eventsOf(69).empty());
        ASSERT_TRUE(runUntil([&] { return !eventsOf(69).empty(); }, kPerformanceCycles));
        EXPECT_EQ(eventsOf(69)[0].a, expected);
    }
}

TEST_F(AIPlayerTest, EndTurnLeavesNothingOfTheTurnToCome) {
    install(packOf({{"Q", {"A", "B"}, ""}}, 100), true);
    std::unique_ptr<AIPlayer> player = make();
    player->requestQuestion();
    struct Moment {
        const char* name;
        std::function<void()> reach;
    };
    // Each entry brings the same player to one point of its turn, where the loop below then ends
    // the turn. They run in this order on one question.
    const Moment moments[] = {
        {"reading",
         [&] {
             display.reading = true;
             player->questionPresented();
             run(5);
         }},
        {"thinking",
         [&] {
             display.reading = false;
             seedForLongThinking();
             player->questionPresented();
             // The 55 cycles pass the limit for a silent reading. If the reading was already
             // heard, thinking starts at once, but its 1000 ms or more still outlast these 550.
             run(ReaderThread::START_LIMIT / 10 + 5);
             ASSERT_TRUE(player->getTimer().isRunning());
         }},
        {"performing the answer",
         [&] {
             display.reading = false;
             player->questionPresented();
             // The 60 extra cycles allow for the 500 ms a reading may take to begin, before the
             // thinking starts.
             ASSERT_TRUE(runUntil([&] { return performing(0, 66); }, kThinkingCycles + 60));
         }},
        {"list pending", [&] { player->requestQuestionList(); }},
        {"pick pending",
         [&] {
             player->chooseCategory(player.get());
             run(AIPlayer::CHOICE_DELAY / 10 + 2);
             ASSERT_TRUE(performing(0, 120));
         }},
    };
    for (const Moment& s : moments) {
        SCOPED_TRACE(s.name);
        s.reach();
        // Events posted on the way to this point are allowed; only those after endTurn() count.
        recorder.events.clear();
        player->endTurn();
        EXPECT_FALSE(performing(0, 66));
        EXPECT_FALSE(performing(0, 120));
        // Gives thinking and a performance their full time, so that one merely delayed by
        // endTurn() would still show up here.
        run(kThinkingCycles + kPerformanceCycles);
        EXPECT_TRUE(recorder.events.empty());
        display.reading = false;
    }
}

TEST_F(AIPlayerTest, EndTurnLeavesAnotherPerformanceOfItsCharacterAlone) {
    install(packOf({{"Q", {"A", "B"}, ""}}, 100), false);
    std::unique_ptr<AIPlayer> player = make();
    player->requestQuestion();
    player->questionPresented();
    // Waits for the answer first, so that the player's own performance is over before the test
    // starts another on the same character.
    ASSERT_TRUE(
        runUntil([&] { return !eventsOf(71).empty(); }, kThinkingCycles + kPerformanceCycles));
    const EMEvent done{65, 120, 0, 0};
    // This performance is started by the test and not by the player, so endTurn() must not stop it
    // merely because the character is the player's.
    cast->getCharacter(0)->perform(120, &done);
    player->endTurn();
    EXPECT_TRUE(performing(0, 120));
}

} // namespace

namespace {

TEST(ComputerOpponentChoiceTest, ResetSetsTheCountAndClearsEveryChoice) {
    ComputerOpponentChoice choice;
    choice.reset(2);
    choice.setChosen(1, 1);
    choice.setChosen(5, 1);
    // Choices run from 0 to 5: 6 and -1 are ignored, which leaves the two made at 1 and 5.
    choice.setChosen(6, 1);
    choice.setChosen(-1, 1);
    EXPECT_EQ(choice.getCount(), 2);
    EXPECT_EQ(choice.countChosen(), 2);
    EXPECT_TRUE(choice.isChosen(5));
    EXPECT_FALSE(choice.isChosen(6));
    choice.setChosen(5, 0);
    EXPECT_EQ(choice.countChosen(), 1);
    // A second reset drops the choice still set at 1 and replaces the count, which is kept apart
    // from the number chosen.
    choice.reset(1);
    EXPECT_EQ(choice.countChosen(), 0);
    EXPECT_EQ(choice.getCount(), 1);
}

} // namespace
