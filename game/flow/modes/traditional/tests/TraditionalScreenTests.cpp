// The Traditional question screen on the demo content: the question, its answers and the
// category picture stand clear of the podium and of the new-question button.
#include "framework/mm/stage/MMPictureVisual.h"
#include "game/content/widgets/ButtonMolecule.h"
#include "game/content/widgets/ButtonVisual.h"
#include "game/content/widgets/QuestionDisplayMolecule.h"
#include "game/content/widgets/TextBoxMolecule.h"
#include "game/content/widgets/TextBoxVisual.h"
#include "game/flow/modes/traditional/tests/TraditionalFixture.h"
#include "game/flow/play/Podium.h"

#include <vector>

namespace traditionaltest {
namespace {

bool overlap(const MMRect& a, const MMRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

using TraditionalScreenTest = TraditionalTest;

TEST_F(TraditionalScreenTest, TheQuestionStandsClearOfThePodiumAndTheButtons) {
    startRun();
    ASSERT_TRUE(runUntilState(Id::INTRO));
    post(EVENT_CLICK);
    ASSERT_TRUE(runUntilState(Id::ANSWER_FIRST));
    harness->cycles(2, STEP);
    keepFrame("question-traditional");

    // The pointer is dereferenced unchecked, so this has to come after the wait for ANSWER_FIRST.
    const QuestionDisplayMolecule& display = *set().getQuestionDisplay();
    std::vector<MMRect> texts{display.getQuestionBox()->getRectangle(),
                              display.getPicture(0)->getBoundsRect()};
    for (int16_t i = 0; i < display.getCount(); ++i)
        texts.push_back(display.getAnswerBox(i)->getRectangle());
    std::vector<MMRect> furniture{set().getNewQuestionButton()->getVisual()->getBoundsRect()};
    for (uint32_t box : {Podium::NAME_BOX, Podium::SCORE_BOX}) {
        TextBoxMolecule* found = nullptr;
        // The assertion ends the test when the podium's layout lacks the box, before the null
        // pointer is used below.
        ASSERT_TRUE(set().getPodium(0)->getBaseLayout()->findTextBox(box, found));
        furniture.push_back(found->getVisual()->getRectangle());
    }
    // Texts are compared with furniture only, not with each other. In a failure message text 0 is
    // the question, 1 the picture and 2 onward the answers; furniture 0 is the new-question
    // button, 1 the name box and 2 the score box. EXPECT rather than ASSERT reports every
    // colliding pair in one run.
    for (size_t t = 0; t < texts.size(); ++t)
        for (size_t f = 0; f < furniture.size(); ++f)
            EXPECT_FALSE(overlap(texts[t], furniture[f])) << "text " << t << ", furniture " << f;
}

} // namespace
} // namespace traditionaltest
