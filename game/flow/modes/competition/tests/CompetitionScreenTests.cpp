// The Competition's question list on the demo content: all five offered questions are listed
// inside the question area, each with its category picture beside it, none over another, and
// each can be picked.
#include "framework/mm/stage/MMPictureVisual.h"
#include "game/content/widgets/QuestionDisplayMolecule.h"
#include "game/content/widgets/TextBoxMouse.h"
#include "game/content/widgets/TextBoxVisual.h"
#include "game/flow/modes/competition/tests/CompetitionFixture.h"

#include <string>

namespace competitiontest {
namespace {

bool overlap(const MMRect& a, const MMRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

using CompetitionScreenTest = CompetitionTest;

TEST_F(CompetitionScreenTest, EveryOfferedQuestionIsListedAndCanBePicked) {
    start({"Ann", "Bob"}, User::THIS_MACHINE);
    ASSERT_TRUE(runUntilState(Id::INTRO));
    post(EVENT_CLICK);
    ASSERT_TRUE(runUntilState(Id::ITS_YOUR_PICK));
    const QuestionList* offered = set().getCurrentPlayer()->getQuestionList();
    ASSERT_NE(offered, nullptr);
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
        EXPECT_EQ(std::string(line.getText()),
                  std::to_string(i + 1) + ". " + offered->at(i)->question.text);
        EXPECT_TRUE(display.getAnswerMouse(i)->isClickable());
        EXPECT_LE(line.getRectangle().bottom, area.bottom);
        EXPECT_GE(line.getRectangle().left, area.left);
        EXPECT_LE(picture.getBoundsRect().right, area.left)
            << "the picture stands left of the text";
        for (int16_t j = 0; j < i; ++j) {
            EXPECT_FALSE(overlap(line.getRectangle(), display.getAnswerBox(j)->getRectangle()));
            EXPECT_FALSE(overlap(picture.getBoundsRect(), display.getPicture(j)->getBoundsRect()));
        }
    }

    // The last line is as choosable as the first: its question becomes the one to answer.
    const std::string last = offered->at(4)->question.text;
    post(EVENT_ITEM_PICKED, 4);
    ASSERT_TRUE(runUntilState(Id::ITS_YOUR_TURN));
    EXPECT_EQ(set().getCurrentPlayer()->getQuestion()->question.text, last);
    keepFrame("question-competition");
}

} // namespace
} // namespace competitiontest
