// Questions: the serialized form both machines exchange, reading it back
// safely, the answer shuffle and the owning question list.
#include "game/content/questions/Question.h"
#include "game/content/questions/QuestionList.h"

#include "framework/uu/UUMemory.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Answer i goes into slot i with sound id 0x30010 + i, so the second answer carries 0x30011. Slots
// past the given answers stay empty. A question has four slots, so pass at most four answers.
std::unique_ptr<Question> makeQuestion(std::vector<std::string> answers, int16_t right = 0) {
    auto q = std::make_unique<Question>();
    q->category = 2;
    q->questionNumber = 17;
    q->question = {"abc", 0x30005};
    q->answerCount = static_cast<int16_t>(answers.size());
    q->rightAnswer = right;
    for (size_t i = 0; i < answers.size(); ++i)
        q->answers[i] = QuestionText{answers[i], static_cast<int32_t>(0x30010 + i)};
    return q;
}

// The buffer is larger than these questions need and is then cut to the writer's position, so the
// result's size is the exact serialized length that the tests compare and shorten.
Bytes serialize(const Question& q) {
    Bytes buffer(4096);
    UUMemory out(buffer.data(), static_cast<uint32_t>(buffer.size()));
    EXPECT_TRUE(q.write(out));
    buffer.resize(out.position());
    return buffer;
}

// The bytes are taken by value because UUMemory gets a mutable pointer to them; the caller's copy
// stays as it was for the next attempt.
bool readBack(Bytes bytes, Question& q, bool keepSoundIds = true) {
    UUMemory in(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return q.read(in, keepSoundIds);
}

// Gives one entry for each slot, with "-" for an empty one, so a comparison also catches an answer
// that landed in the wrong slot.
std::vector<std::string> texts(const Question& q) {
    std::vector<std::string> out;
    for (const auto& a : q.answers)
        out.push_back(a ? a->text : "-");
    return out;
}

TEST(Question, SerializesInTheExchangedLayoutAndReadsBack) {
    auto q = makeQuestion({"yes", "no"}, 1);
    Bytes bytes = serialize(*q);
    // category, number, count, right, then "abc" as u16 3, the letters, a zero,
    // the sound id; no explanation; the answers.
    Bytes head = {2, 0, 0, 0, 17, 0, 0, 0, 2, 0, 1, 0, 3, 0, 'a', 'b', 'c', 0, 5, 0, 3, 0, 0};
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 23), head);
    // Each answer takes a 16-bit length, its letters, a zero and a 32-bit sound id: 10 bytes for
    // "yes" and 9 for "no", 42 in all with the 23 before them.
    EXPECT_EQ(bytes.size(), 23u + (2 + 3 + 1 + 4) + (2 + 2 + 1 + 4));

    Question back;
    ASSERT_TRUE(readBack(bytes, back));
    EXPECT_EQ(back.category, 2);
    EXPECT_EQ(back.questionNumber, 17);
    EXPECT_EQ(back.rightAnswer, 1);
    EXPECT_FALSE(back.explanation);
    EXPECT_EQ(texts(back), (std::vector<std::string>{"yes", "no", "-", "-"}));
    EXPECT_EQ(back.answers[1]->soundId, 0x30011);

    q->explanation = QuestionText{"because", -1};
    // Reads into the object already filled above, this time dropping sound ids: the question and
    // its answers were written with real ids and must come back with -1.
    ASSERT_TRUE(readBack(serialize(*q), back, false));
    ASSERT_TRUE(back.explanation);
    EXPECT_EQ(back.explanation->text, "because");
    EXPECT_EQ(back.question.soundId, -1);
    EXPECT_EQ(back.answers[0]->soundId, -1);
}

TEST(Question, RefusesWhatDoesNotDescribeAQuestion) {
    Bytes good = serialize(*makeQuestion({"yes", "no"}));
    struct Damage {
        const char* what;
        size_t offset;
        uint8_t value;
    };
    // Offsets follow the layout above: 8 is the low byte of the count, 10 that of the right index,
    // 17 the zero after "abc". The first answer starts at 23 with its length, so the zero after
    // "yes" is at 28. With two answers, a right index of 2 is the first one out of range.
    for (const Damage& d : std::vector<Damage>{{"no answers", 8, 0},
                                               {"five answers", 8, 5},
                                               {"right answer beyond the answers", 10, 2},
                                               {"question text without its zero", 17, 'x'},
                                               {"answer text without its zero", 28, 'x'}}) {
        Bytes bad = good;
        bad[d.offset] = d.value;
        Question q;
        EXPECT_FALSE(readBack(bad, q)) << d.what;
        // A refused read must leave an empty question, not one filled up to the bad byte.
        EXPECT_EQ(q.answerCount, 0) << d.what;
        EXPECT_FALSE(q.answers[0]) << d.what;
    }
    // Tries each proper prefix, from no bytes at all to one byte short.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        Question q;
        EXPECT_FALSE(readBack(Bytes(good.begin(), good.begin() + cut), q)) << cut;
    }
}

TEST(Question, TrueFalseQuestionsShowTrueFirstWithTheRightIndex) {
    struct Case {
        std::vector<std::string> stored; // right answer first
        bool trueFalse;
        std::vector<std::string> shown;
        int16_t right;
    };
    UURandom random(1);
    // Slot 0 is right before the shuffle. "False", "True" is therefore shown swapped and the right
    // index becomes 1. The last case shows that the match ignores case while the spelling is kept.
    for (const Case& c :
         std::vector<Case>{{{"True", "False"}, true, {"True", "False", "-", "-"}, 0},
                           {{"False", "True"}, true, {"True", "False", "-", "-"}, 1},
                           {{"false", "TRUE"}, true, {"TRUE", "false", "-", "-"}, 1}}) {
        auto q = makeQuestion(c.stored);
        EXPECT_EQ(q->isTrueFalse(), c.trueFalse);
        q->shuffleAnswers(random);
        EXPECT_EQ(texts(*q), c.shown);
        EXPECT_EQ(q->rightAnswer, c.right);
    }
    EXPECT_FALSE(makeQuestion({"true", "true"})->isTrueFalse());
    EXPECT_FALSE(makeQuestion({"True", "False", "Maybe"})->isTrueFalse());
}

TEST(Question, ShuffleSpreadsAnswersOverTheFirstSlotsAndFollowsTheRightOne) {
    UURandom random(99);
    std::set<std::pair<std::string, int>> seen;
    for (int round = 0; round < 200; ++round) {
        auto q = makeQuestion({"right", "b", "c"});
        q->shuffleAnswers(random);
        ASSERT_FALSE(q->answers[3]);
        ASSERT_EQ(q->answers[q->rightAnswer]->text, "right");
        for (int slot = 0; slot < 3; ++slot)
            seen.insert({q->answers[slot]->text, slot});
    }
    // Three answers in three slots give nine possible pairs, and the set holds each pair once.
    EXPECT_EQ(seen.size(), 9u) << "every answer reaches every slot";
    // Two "true" answers are not a true/false question: they are shuffled too.
    std::set<int16_t> rights;
    for (int round = 0; round < 50; ++round) {
        auto q = makeQuestion({"true", "true"});
        q->shuffleAnswers(random);
        rights.insert(q->rightAnswer);
    }
    // The two texts are equal, so the right index is the one visible sign of a shuffle: both 0 and
    // 1 must turn up.
    EXPECT_EQ(rights.size(), 2u);
}

TEST(QuestionList, MovesQuestionsInAndGrowsToTwiceItsCapacity) {
    QuestionList list;
    auto first = makeQuestion({"a"});
    // Opens five slots at index 0 and moves the question into the first; the other four hold null
    // but still count.
    list.insert(0, 5, first);
    EXPECT_FALSE(first);
    EXPECT_EQ(list.capacity(), 5);
    EXPECT_EQ(list.count(), 5);
    EXPECT_EQ(list.at(1), nullptr);
    auto next = makeQuestion({"b"});
    // The address is taken before insert empties the pointer, to show later that the same object
    // was moved through growth and erasing, not copied.
    Question* moved = next.get();
    list.insert(5, 1, next);
    EXPECT_FALSE(next);
    EXPECT_EQ(list.capacity(), 10);
    EXPECT_EQ(list.at(5), moved);
    list.erase(0, 5);
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(list.at(0), moved);
}

} // namespace
