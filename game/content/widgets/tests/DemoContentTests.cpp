// The demo content's widget records as the build made them: a question display built from
// its record shows a question in the edition's picture fonts and takes a click on the
// right answer.
#include "game/content/testsupport/WidgetTestSupport.h"
#include "game/content/text/WidgetRecord.h"
#include "game/content/widgets/QuestionDisplayMolecule.h"
#include "game/events/StageWorld.h"
#include "game/records/RecordFields.h"

#include "framework/mm/pictures/MMPictureLoader.h"
#include "framework/mm/sound/MMSoundLoader.h"

using namespace widgettest;

namespace {

constexpr uint32_t FONT_LIST = 1;
constexpr uint32_t QUESTION_DISPLAY = 40;

TEST(DemoContent, QuestionDisplayShowsFourAnswersInPictureFontsAndTakesTheRightOne) {
    const UUPath program(ZV_PROGRAM_DIR "/");
    std::unique_ptr<MMScriptLoader> scripts(MMOpenScriptFile(program, "ZentrScr.MMS"));
    std::unique_ptr<MMPictureLoader> pictures(
        MMPictureLoader::open(program, "ZentrPic.MMP", false));
    std::unique_ptr<MMSoundLoader> sounds(MMOpenSoundFile(program, "ZentrSnd.MMA", true));
    ASSERT_TRUE(scripts && pictures && sounds);
    {
        MMStage stage{nullptr, MMRect(0, 0, 640, 480), 32};
        MMStageHarness harness{stage};
        TestScene scene{&stage};
        harness.start(&scene);
        harness.cycles(2);
        FakeServices services(*stage.getSoundManager());
        PictureFontList fonts(FONT_LIST);
        StageWorld world(1);
        world.widgetServices.lend(&services);
        world.fonts.lend(&fonts);
        EventLog log;
        {
            QuestionDisplayMolecule display(&scene, QUESTION_DISPLAY, 0);
            DisplayedQuestion question{
                {"Which planet is known as the red planet?", -1},
                DisplayedText{"Its soil is rich in iron oxide.", -1},
                {{"Venus", -1}, {"Mars", -1}, {"Jupiter", -1}, {"Saturn", -1}},
                1};
            ASSERT_TRUE(display.showQuestion(question, MMPictureReference()));
            display.enableAnswers();
            harness.cycles(2);
            EXPECT_EQ(display.getAnswerBox(0)->getFont(), fonts.find("AnswerText"));
            EXPECT_EQ(display.getQuestionBox()->getFont(), fonts.find("QuestionText"));
            // Every answer box shows its glyphs: some pixel of it differs from the backdrop.
            const uint32_t backdrop = harness.pixel(639, 479);
            for (int16_t i = 0; i < 4; ++i) {
                const MMRect box = display.getAnswerBox(i)->getRectangle();
                ASSERT_FALSE(box.isEmpty()) << i;
                bool drawn = false;
                for (int32_t y = box.top; y < box.bottom && !drawn; ++y)
                    for (int32_t x = box.left; x < box.right && !drawn; ++x)
                        drawn = harness.pixel(x, y) != backdrop;
                EXPECT_TRUE(drawn) << i;
            }
            const MMRect right = display.getAnswerBox(1)->getRectangle();
            harness.move(right.left + 5, right.top + 5);
            harness.cycles(1);
            harness.click(right.left + 5, right.top + 5);
            EXPECT_EQ(log.take(), (std::vector<EMEvent>{{32, 1, 0, 0}}));
        }
        world.fonts.lend(nullptr);
        world.widgetServices.lend(nullptr);
        harness.finish();
    }
}

// A click the display does not take, and a question picked for another player, say nothing
// about an answer: their sounds are neither speech nor the right or wrong answer's sound.
TEST(DemoContent, RefusedClicksAndPicksSoundNeutral) {
    const UUPath program(ZV_PROGRAM_DIR "/");
    std::unique_ptr<MMScriptLoader> scripts(MMOpenScriptFile(program, "ZentrScr.MMS"));
    std::unique_ptr<MMSoundLoader> sounds(MMOpenSoundFile(program, "ZentrSnd.MMA", true));
    ASSERT_TRUE(scripts && sounds);
    const MMScriptHandle handle(QUESTION_DISPLAY);
    using F = QuestionDisplayFields;
    const WidgetRecord record(handle);
    for (uint16_t field : {F::REFUSED_SOUND, F::PICK_SOUND}) {
        const int32_t sound = record.i32(field, -1);
        ASSERT_NE(sound, -1) << field;
        EXPECT_NE(sound, record.i32(F::RIGHT_SOUND)) << field;
        EXPECT_NE(sound, record.i32(F::WRONG_SOUND)) << field;
        EXPECT_FALSE(sounds->hasLipSync(int16_t(sound & 0xFFFF))) << field << " is speech";
    }
}

} // namespace
