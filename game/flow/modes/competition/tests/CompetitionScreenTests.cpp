// The Competition's question list on the demo content: all five offered questions are listed
// inside the question area, each with its category picture beside it, none over another, and
// each can be picked; so are the five tallest questions of every installed pack.
#include "framework/mm/stage/MMPictureVisual.h"
#include "game/content/questions/GamePackManager.h"
#include "game/content/questions/QuestionBank.h"
#include "game/content/widgets/QuestionDisplayMolecule.h"
#include "game/content/widgets/TextBoxMouse.h"
#include "game/content/widgets/TextBoxVisual.h"
#include "game/flow/modes/competition/tests/CompetitionFixture.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace competitiontest {
namespace {

// The comparisons are strict, so rectangles that only share an edge count as apart: a line ending
// at 40 and the next starting at 40 give 40 < 40, which is false.
bool overlap(const MMRect& a, const MMRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

class CompetitionScreenTest : public CompetitionTest {
  protected:
    // The banks close after the scene, which shows their pictures, and before their packs.
    void TearDown() override {
        finishStage();
        banks.clear();
        CompetitionTest::TearDown();
    }

    // Holds each bank opened by the pack test until teardown; a test that opens none leaves it
    // empty. Growing the vector moves the pointers, not the banks, so a raw pointer to a bank
    // stays valid.
    std::vector<std::unique_ptr<QuestionBank>> banks;
};

TEST_F(CompetitionScreenTest, EveryOfferedQuestionIsListedAndCanBePicked) {
    start({"Ann", "Bob"}, User::THIS_MACHINE);
    ASSERT_TRUE(runUntilState(Id::INTRO));
    post(EVENT_CLICK);
    ASSERT_TRUE(runUntilState(Id::ITS_YOUR_PICK));
    const QuestionList* offered = set().getCurrentPlayer()->getQuestionList();
    ASSERT_NE(offered, nullptr);
    // The loops below index entries 0 to 4 directly, so a shorter list or display has to stop the
    // test here.
    ASSERT_EQ(offered->count(), 5);
    QuestionDisplayMolecule& display = *set().getQuestionDisplay();
    ASSERT_EQ(display.getCount(), 5);
    keepFrame("question-list-five");

    const MMRect area = display.getQuestionBox()->getHomeRect();
    for (int16_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const TextBoxVisual& line = *display.getAnswerBox(i);
        const MMPictureVisual& picture = *display.getPicture(i);
        EXPECT_EQ(line.getState(), 1);
        EXPECT_EQ(picture.getState(), 1);
        // Lines are numbered from one though indexed from zero: i = 0 must read "1. " and then the
        // whole question text, so a shortened text fails too.
        EXPECT_EQ(std::string(line.getText()),
                  std::to_string(i + 1) + ". " + offered->at(i)->question.text);
        EXPECT_TRUE(display.getAnswerMouse(i)->isClickable());
        EXPECT_LE(line.getRectangle().bottom, area.bottom);
        EXPECT_GE(line.getRectangle().left, area.left);
        EXPECT_LE(picture.getBoundsRect().right, area.left)
            << "the picture stands left of the text";
        // Looking back only at earlier lines tests each pair once, 0 + 1 + 2 + 3 + 4 = 10 pairs.
        // Text against picture needs no test: pictures end at or before the area's left edge and
        // lines start at or after it.
        for (int16_t j = 0; j < i; ++j) {
            EXPECT_FALSE(overlap(line.getRectangle(), display.getAnswerBox(j)->getRectangle()));
            EXPECT_FALSE(overlap(picture.getBoundsRect(), display.getPicture(j)->getBoundsRect()));
        }
    }

    // The last line is as choosable as the first: its question becomes the one to answer.
    const std::string last = offered->at(4)->question.text;
    // The event carries the zero-based index, so 4 picks the line shown as "5. ".
    post(EVENT_ITEM_PICKED, 4);
    ASSERT_TRUE(runUntilState(Id::ITS_YOUR_TURN));
    EXPECT_EQ(set().getCurrentPlayer()->getQuestion()->question.text, last);
    keepFrame("question-competition");
}

} // namespace
} // namespace competitiontest

namespace competitiontest {
namespace {

// Each question listed alone gives its line's height; the five tallest are listed together.
TEST_F(CompetitionScreenTest, TheTallestQuestionsOfEveryPackAllFit) {
    // The game runs only as far as the intro, to have a stage with a display; the questions are
    // then put on it directly, without playing a turn.
    start({"Ann", "Bob"}, User::THIS_MACHINE);
    ASSERT_TRUE(runUntilState(Id::INTRO));
    QuestionDisplayMolecule& display = *set().getQuestionDisplay();
    // Without a pack the loop would not run and the test would pass having checked nothing.
    ASSERT_GT(GameWide::packManager->packCount(), 0);
    for (int32_t p = 0; p < GameWide::packManager->packCount(); ++p) {
        banks.push_back(
            GameWide::packManager->createQuestionBank(GameWide::packManager->packAt(p)->packId()));
        const QuestionBank* bank = banks.back().get();
        ASSERT_NE(bank, nullptr);
        std::vector<std::pair<int32_t, std::string>> heights; // line height, question text
        std::vector<int32_t> categories;
        for (const QuestionRecord& record : bank->records()) {
            std::unique_ptr<Question> question = Question::fromRecord(record, false);
            ASSERT_TRUE(question);
            display.showQuestionSet({{question->question.text, -1}},
                                    {bank->getCategoryPicture(question->category)});
            // The count tells how many lines fitted, so a question too tall even alone stops the
            // test before its box is measured.
            ASSERT_EQ(display.getCount(), 1) << question->question.text;
            heights.emplace_back(display.getAnswerBox(0)->getRectangle().bottom -
                                     display.getAnswerBox(0)->getRectangle().top,
                                 question->question.text);
            // Filled in step with heights: the same index in both means the same question.
            categories.push_back(question->category);
        }
        // The first five entries of the order are read below without a further check.
        ASSERT_GE(heights.size(), 5u);
        std::vector<size_t> order(heights.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        // Sorting indices instead of the heights keeps both lists aligned: heights 20, 60, 40 give
        // the order 1, 2, 0. Equal heights stay in record order, so the choice of five is
        // repeatable.
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return heights[a].first > heights[b].first; });
        std::vector<DisplayedText> tallest;
        std::vector<MMPictureReference> pictures;
        for (size_t i = 0; i < 5; ++i) {
            tallest.push_back({heights[order[i]].second, -1});
            pictures.push_back(bank->getCategoryPicture(categories[order[i]]));
        }
        display.showQuestionSet(tallest, pictures);
        // No other five questions of the pack add up to a greater height, so this one list stands
        // for all choices. A failure here does not end the loop, and the remaining packs are still
        // tried.
        EXPECT_EQ(display.getCount(), 5) << "pack " << p << ", tallest " << heights[order[0]].first
                                         << ": " << heights[order[0]].second;
    }
}

} // namespace
} // namespace competitiontest
