// The question bank over the small pack: its records, the pick with its
// resets, Challenge's exclusions and the Competition list.
#include "game/content/testsupport/ContentFixture.h"

#include "game/content/questions/QuestionBank.h"
#include "game/content/questions/User.h"

#include <set>

namespace {

// Puts one user, Ann, in front of one pack in the program folder. A test calls open() first; user
// and info are null until then.
class QuestionBankTest : public ContentTest {
  protected:
    // Banks end before the pack manager, as in the game.
    void TearDown() override {
        user.reset();
        ContentTest::TearDown();
    }
    // The order matters: the pack is on disk before the manager is made, and the current pack is
    // chosen before the bank opens. A pack's id is its collection number in the upper 16 bits, so
    // collection 3 gives 0x30000.
    void open(const FixturePack& pack) {
        writePack(program, "Pack", pack);
        ASSERT_TRUE(makeManager());
        user = std::make_unique<User>("Ann");
        user->setCurrentPack(static_cast<uint32_t>(pack.collection) << 16);
        user->openQuestionBank();
        ASSERT_TRUE(user->questionBank());
        info = user->getCurrentPackInfo();
        ASSERT_TRUE(info);
    }
    // Picks up to the given number of questions and returns their different texts. As a set drops
    // repeats, its size equals the rounds only when no text came twice.
    std::set<std::string> pickAll(int32_t mode, int rounds = 200) {
        std::set<std::string> asked;
        user->gameMode = mode;
        for (int i = 0; i < rounds; ++i) {
            std::unique_ptr<Question> q = user->takeQuestion();
            if (!q)
                break;
            asked.insert(q->question.text);
            // takeQuestion() leaves the cycle's set unmarked, so the mark is made here, as an
            // answer in play would do; without it the same question could come again.
            info->markAsked(q->questionNumber);
        }
        return asked;
    }

    std::unique_ptr<User> user;
    // Borrowed from the user, so it must not be used once the user is gone.
    UserPackInfo* info = nullptr;
};

TEST_F(QuestionBankTest, ListsEveryQuestionWithItsNumberCategoryAndChallengeFlag) {
    FixturePack pack = smallPack();
    pack.sound = true;
    open(pack);
    QuestionBank& bank = *user->questionBank();
    EXPECT_EQ(bank.pack().useCount(), 1);
    ASSERT_EQ(bank.records().size(), 6u);
    std::vector<int16_t> categories, excluded;
    for (size_t n = 0; n < bank.records().size(); ++n) {
        EXPECT_EQ(bank.records()[n].questionNumber, static_cast<int16_t>(n));
        categories.push_back(bank.records()[n].category);
        excluded.push_back(bank.records()[n].excludedFromChallenge);
    }
    EXPECT_EQ(categories, (std::vector<int16_t>{0, 0, 0, 1, 1, 2}));
    EXPECT_EQ(excluded, (std::vector<int16_t>{0, 0, 1, 0, 0, 0}))
        << "list 3's value 7 lies beyond the category";
    EXPECT_EQ(bank.extraRecords().size(), 1u);
    EXPECT_EQ(bank.getAIProfile(2, 1).chance, 62);
    EXPECT_EQ(bank.getAIProfile(0, 20).chance, 0);
    EXPECT_EQ(bank.getCategoryPicture(2).getId() >> 16, 3);
    // The pack's categories are 0 to 2, so 3 is the first number past the end and gives an empty
    // picture.
    EXPECT_TRUE(bank.getCategoryPicture(3).isEmpty());

    // Picked questions come with their spoken sounds when the pack has a sound file.
    std::unique_ptr<Question> q = user->takeQuestion();
    ASSERT_TRUE(q);
    EXPECT_EQ(q->question.soundId >> 16, 3);
    user->closeQuestionBank();
    // Closing the bank gives the pack back: its use count was 1 above.
    EXPECT_EQ(manager->findPack(3u << 16)->useCount(), 0);
}

TEST_F(QuestionBankTest, BuildsEachKindOfQuestionInPlayOrder) {
    open(smallPack());
    std::map<std::string, std::unique_ptr<Question>> byText;
    // Each pick is marked, so six picks should bring all six questions. The 200 only bounds the
    // loop; if a question never came, at() below would throw and fail the test.
    for (int i = 0; i < 200 && byText.size() < 6; ++i) {
        std::unique_ptr<Question> q = user->takeQuestion();
        ASSERT_TRUE(q);
        info->markAsked(q->questionNumber);
        byText[q->question.text] = std::move(q);
    }
    const Question& trueFalse = *byText.at("Is 2 odd?");
    EXPECT_EQ(trueFalse.answers[0]->text, "True");
    // Answer 0 is "True", so index 1 is the other choice, the right one for "Is 2 odd?".
    EXPECT_EQ(trueFalse.rightAnswer, 1);
    EXPECT_EQ(trueFalse.explanation->text, "2 is even.");
    const Question& one = *byText.at("Say yes.");
    EXPECT_EQ(one.answerCount, 1);
    EXPECT_EQ(one.rightAnswer, 0);
    EXPECT_FALSE(one.explanation);
    const Question& three = *byText.at("Pick red.");
    EXPECT_EQ(three.answerCount, 3);
    EXPECT_FALSE(three.answers[3]);
    // Looks the answer up through rightAnswer, so the check holds wherever "Red" stands among the
    // three.
    EXPECT_EQ(three.answers[three.rightAnswer]->text, "Red");
    EXPECT_EQ(three.question.soundId, -1) << "a pack without a sound file speaks nothing";
}

TEST_F(QuestionBankTest, PicksUnaskedQuestionsThenStartsANewCycleThenReenablesCategories) {
    open(smallPack());
    EXPECT_EQ(pickAll(GAME_MODE_TRADITIONAL, 6).size(), 6u) << "no repeats within a cycle";
    EXPECT_EQ(user->questionBank()->countEligible(*info, GAME_MODE_TRADITIONAL), 0);
    // Everything asked: the next pick clears the cycle first.
    std::unique_ptr<Question> q = user->takeQuestion();
    ASSERT_TRUE(q);
    // Six and not five: the pick cleared the cycle but marked its own question only as ever asked,
    // so that one can still be picked.
    EXPECT_EQ(user->questionBank()->countEligible(*info, GAME_MODE_TRADITIONAL), 6);
    EXPECT_TRUE(info->wasEverAsked(q->questionNumber));

    // Only category 1 enabled: only its questions.
    info->setCategoryEnabled(0, 0);
    info->setCategoryEnabled(2, 0);
    // The cycle is empty at this point, so two picks without repeats must give both of category
    // 1's questions.
    EXPECT_EQ(pickAll(GAME_MODE_TRADITIONAL, 2), (std::set<std::string>{"Q4", "Q5"}));
    // Every category disabled: the pick enables them all again.
    info->setCategoryEnabled(1, 0);
    EXPECT_TRUE(user->takeQuestion());
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(info->isCategoryEnabled(k));
}

TEST_F(QuestionBankTest, ChallengeNeverPicksWhatItLeavesOut) {
    open(smallPack());
    std::set<std::string> asked;
    // Challenge can pick five of the six questions, so five picks use up a cycle and the next
    // round has to start a new one. Four rounds check that the reset does not let the left-out
    // question in.
    for (int cycle = 0; cycle < 4; ++cycle)
        for (const std::string& text : pickAll(GAME_MODE_CHALLENGE, 5))
            asked.insert(text);
    EXPECT_EQ(asked.size(), 5u);
    EXPECT_FALSE(asked.count("Pick red."));
    // With nothing asked, six picks without repeats take in the whole pack, so the question
    // Challenge leaves out must be among them.
    info->clearAllAsked();
    EXPECT_TRUE(pickAll(GAME_MODE_COMPETITION, 6).count("Pick red."));
}

TEST_F(QuestionBankTest, NothingToPickGivesNoQuestion) {
    FixturePack onlyLeftOut;
    // A pack whose one question Challenge leaves out: a new cycle cannot help there, so the pick
    // gives null, while Traditional still takes the question.
    onlyLeftOut.categories = {{{{"Q", {"A", "B"}, "", false}}, 50, {}}};
    open(onlyLeftOut);
    user->gameMode = GAME_MODE_CHALLENGE;
    EXPECT_FALSE(user->takeQuestion());
    user->gameMode = GAME_MODE_TRADITIONAL;
    EXPECT_TRUE(user->takeQuestion());

    FixturePack empty;
    empty.collection = 4;
    empty.categories = {{{}, 50, {}}};
    writePack(program, "Empty", empty);
    // The manager was made before this pack was written, so it needs a rescan to find it. The user
    // then changes pack and opens the bank again.
    manager->scan();
    user->setCurrentPack(4u << 16);
    user->openQuestionBank();
    EXPECT_FALSE(user->takeQuestion());
    // With no questions the list is still there to be asked for its count, which is 0, while a
    // single pick gives null.
    EXPECT_EQ(user->takeQuestions(5)->count(), 0);
}

TEST_F(QuestionBankTest, ACompetitionListHoldsDifferentQuestionsMarkedEverAskedOnly) {
    FixturePack pack;
    pack.categories.resize(2);
    // Deals the questions out in turn, even numbers to category 0 and odd ones to category 1, ten
    // each.
    for (int n = 0; n < 20; ++n)
        pack.categories[n % 2].questions.push_back({"Q" + std::to_string(n), {"A", "B", "C"}, ""});
    open(pack);
    std::unique_ptr<QuestionList> list = user->takeQuestions(5);
    ASSERT_EQ(list->count(), 5);
    std::set<int32_t> numbers;
    for (int i = 0; i < 5; ++i) {
        int32_t n = list->at(i)->questionNumber;
        numbers.insert(n);
        EXPECT_TRUE(info->wasEverAsked(n));
        // Drawing the list leaves the cycle alone, so these questions can still come up in it, but
        // they do count as seen below.
        EXPECT_FALSE(info->isAsked(n));
    }
    EXPECT_EQ(numbers.size(), 5u);
    EXPECT_EQ(info->getSeenCount().seen, 5);
}

} // namespace
