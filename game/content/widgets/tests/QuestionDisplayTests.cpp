/*
 * Shows questions and question sets on a display built from one record, then checks the layout,
 * the choice by key and by click, and the reading aloud. A choice goes from showQuestion or
 * showQuestionSet through enableAnswers to a key or a click, which posts one event and freezes the
 * answers. The event's type tells the outcome, 32 for the right answer, 33 for a wrong one and 31
 * for a line of a question set, and its value is the answer's index from 0.
 */
#include "game/content/testsupport/WidgetTestSupport.h"
#include "game/content/widgets/QuestionDisplayMolecule.h"

using namespace widgettest;

namespace {

// Fonts of 10 x 20 glyphs; the question area (0, 0)-(300, 120), answers indented by 10,
// gaps of 5; sounds: 0 right, 1 wrong, 2 speech (3 s).
class Display : public WidgetTest {
  protected:
    void SetUp() override {
        WidgetTest::SetUp();
        std::vector<int32_t> fontIndexes;
        for (const char* name : {"Question", "QuestionRead", "Answer", "AnswerRead", "AnswerHigh"})
            fontIndexes.push_back(addFont(name, addGlyphs(0x00000010)));
        const int32_t fontList = addFontList(fontIndexes);
        record = add(Record()
                         .i32(0, 2)
                         .point(1, 250, 0)
                         .rect(2, 0, 0, 300, 120)
                         .u16(3, 10)
                         .u16(4, 5)
                         .u16(5, 5)
                         .text(6, "Question")
                         .text(7, "QuestionRead")
                         .text(8, "Answer")
                         .text(9, "AnswerRead")
                         .text(10, "AnswerHigh")
                         .text(11, "Question")
                         .text(12, "QuestionRead")
                         .text(13, "1. ")
                         .u16(16, 500)
                         .u16(17, 300)
                         .u16(18, 300)
                         .i32(19, soundId(0))
                         .i32(20, soundId(1))
                         .i32(21, soundId(0))
                         .i32(22, soundId(1)));
        category = addPicture(40, 30, 0x00000020);
        openScripts();
        makeFontList(fontList);
        // The display comes last because it is made from the opened record and uses the fonts that
        // the record names.
        display = std::make_unique<QuestionDisplayMolecule>(&scene, scriptId(record), 10);
        display->activate();
    }
    void TearDown() override {
        // The display stands in the fixture's scene, so it goes before the base class takes its
        // own things down.
        display.reset();
        WidgetTest::TearDown();
    }
    static DisplayedQuestion question(std::vector<std::string> answers, int16_t right,
                                      int32_t rightSound = -1) {
        DisplayedQuestion q{{"What is it?", -1}, std::nullopt, {}, right};
        for (const std::string& a : answers)
            q.answers.push_back({a, -1});
        // The cast turns a negative index into a huge one, so a right answer outside the list
        // simply gets no sound.
        if (size_t(right) < q.answers.size())
            q.answers[size_t(right)].soundId = rightSound;
        return q;
    }
    void wait(int32_t ms) {
        // Time passes in steps of 50 ms, so that polling code gets its turns; a time that is no
        // multiple of 50 is rounded up.
        for (int32_t t = 0; t < ms; t += 50)
            cycle(50);
    }
    // Gives one number per slot, the answer box's state in the tens and the picture's in the
    // units: 11 is a box with a picture, 10 a box alone and 0 an empty slot.
    std::vector<int32_t> shown() const {
        std::vector<int32_t> out;
        for (int16_t i = 0; i < QuestionDisplayMolecule::SLOTS; ++i)
            out.push_back(display->getAnswerBox(i)->getState() * 10 +
                          display->getPicture(i)->getState());
        return out;
    }

    int32_t record = 0;
    MMPictureReference category;
    std::unique_ptr<QuestionDisplayMolecule> display;
};

TEST_F(Display, ShowsAQuestionStackedWithItsNumberedAnswers) {
    ASSERT_TRUE(display->showQuestion(question({"True", "False"}, 0), category));
    EXPECT_EQ(display->getCount(), 2);
    EXPECT_STREQ(display->getAnswerBox(0)->getText(), "1. True");
    EXPECT_STREQ(display->getAnswerBox(1)->getText(), "2. False");
    // Answer box and picture state per slot: only picture 0 in question mode.
    EXPECT_EQ(shown(), (std::vector<int32_t>{11, 10, 0, 0, 0}));
    // Each text is one line of 20. The question ends at 20, the gap of 5 puts the first answer at
    // 25 to 45, and the next gap puts the second at 50 to 70. Answers start at x = 10, their
    // indent.
    EXPECT_EQ(display->getQuestionBox()->getRectangle(), MMRect(0, 0, 300, 20));
    EXPECT_EQ(display->getAnswerBox(0)->getRectangle(), MMRect(10, 25, 300, 45));
    EXPECT_EQ(display->getAnswerBox(1)->getRectangle(), MMRect(10, 50, 300, 70));
    EXPECT_EQ(display->getPicture(0)->getPicture().index(), category.index());
    EXPECT_FALSE(display->getExplanationBox()->isShown());

    // Five answers and no answers are both refused, and a refused question leaves the one on show
    // as it was.
    EXPECT_FALSE(display->showQuestion(question({"a", "b", "c", "d", "e"}, 0), category));
    EXPECT_FALSE(display->showQuestion(question({}, 0), category));
    EXPECT_EQ(display->getCount(), 2);
}

// The boxes lie where the layout that the content compiler checks packs by stacks the texts:
// lines wrapped in each box's width, the answers' with their hanging indent.
TEST_F(Display, StacksItsBoxesWhereTheQuestionLayoutSetsTheTexts) {
    DisplayedQuestion q = question({"aa bb cc dd ee ff gg hh ii jj kk ll mm nn oo pp", "b"}, 0);
    q.question.text = "What is it that wraps onto a second and a third line of the box?";
    q.explanation = DisplayedText{"It is short.", -1};
    ASSERT_TRUE(display->showQuestion(q, category));
    const QuestionLayout layout(scriptId(record), fonts.get());
    const QuestionLayout::Stack tops = layout.stackWhole(q);
    // At 10 pixels a glyph the question wraps into three lines of at most 30, ending at 60. The
    // first answer starts at 65 and takes two lines to 105, the second runs from 110 to 130, and
    // the explanation from 135 to 155.
    EXPECT_EQ(display->getQuestionBox()->getRectangle(), MMRect(0, 0, 300, 60));
    EXPECT_EQ(display->getAnswerBox(0)->getRectangle(), MMRect(10, tops.answers[0], 300, 105));
    EXPECT_EQ(display->getAnswerBox(1)->getRectangle().top, tops.answers[1]);
    EXPECT_EQ(display->getExplanationBox()->getRectangle(),
              MMRect(0, tops.explanation, 300, tops.bottom));
    EXPECT_EQ(tops.bottom, 155); // below the area's 120: nothing holds the texts inside it
}

TEST_F(Display, DigitKeysChooseAnAnswerOnceWhileClickable) {
    display->showQuestion(question({"a", "b", "c"}, 0), category);
    EXPECT_FALSE(display->handleKey({0, '2', 0})); // not yet clickable
    display->enableAnswers();
    // Only three answers are shown, so the key 5 is not taken and does not use up the choice.
    EXPECT_FALSE(display->handleKey({0, '5', 0}));
    EXPECT_TRUE(display->handleKey({0, '2', 0}));
    EXPECT_EQ(log.take(), (std::vector<EMEvent>{{33, 1, 0, 0}}));
    EXPECT_TRUE(display->getAnswerBox(1)->hasPressedLook());
    // The choice made above has frozen the answers, so neither the same key nor the right answer's
    // key is taken any more.
    EXPECT_FALSE(display->handleKey({0, '2', 0}));
    EXPECT_FALSE(display->handleKey({0, '1', 0}));
    EXPECT_TRUE(log.take().empty());
}

TEST_F(Display, ClickingTheRightAnswerPostsItAndFreezesTheOthers) {
    display->showQuestion(question({"a", "b", "c", "d"}, 2), category);
    display->enableAnswers();
    const MMRect third = display->getAnswerBox(2)->getRectangle();
    harness.move(third.left + 2, third.top + 2);
    harness.cycles(1);
    harness.click(third.left + 2, third.top + 2);
    EXPECT_TRUE(display->getAnswerBox(2)->hasPressedLook());
    // The first answer is clicked after the third has been chosen. The log must then hold only the
    // third's event, {32, 2}.
    const MMRect first = display->getAnswerBox(0)->getRectangle();
    harness.move(first.left + 2, first.top + 2);
    harness.cycles(1);
    harness.click(first.left + 2, first.top + 2);
    EXPECT_EQ(log.take(), (std::vector<EMEvent>{{32, 2, 0, 0}}));
    EXPECT_EQ(display->getFreezeTime(), harness.now());
    // The chosen answer keeps its look with the pointer gone from it.
    EXPECT_TRUE(display->getAnswerBox(2)->hasPressedLook());
}

TEST_F(Display, MarkingAnAnswerFreezesWithoutAnEvent) {
    display->showQuestion(question({"a", "b"}, 0), category);
    display->enableAnswers();
    // The clock moves on first, so that a freeze time left from the showing of the question would
    // differ from now.
    harness.advance(100);
    display->markAnswer(1);
    EXPECT_EQ(display->getFreezeTime(), harness.now());
    EXPECT_TRUE(display->getAnswerBox(1)->hasPressedLook());
    EXPECT_FALSE(display->getAnswerMouse(0)->isClickable());
    wait(100);
    EXPECT_TRUE(log.take().empty());
}

TEST_F(Display, QuestionSetShowsTheLinesThatFitAndForgetsEarlierSpeech) {
    const MMPictureReference tall = addPicture(20, 30, 0x00000030);
    std::vector<DisplayedText> lines;
    for (int i = 0; i < 5; ++i)
        lines.push_back({"line", soundId(2)});
    display->showQuestionSet(lines, std::vector<MMPictureReference>(5, tall));
    // Lines take the pictures' 30 pixels and 5 between: the fourth would end at 135.
    EXPECT_EQ(display->getCount(), 3);
    EXPECT_EQ(shown(), (std::vector<int32_t>{11, 11, 11, 0, 0}));
    // A line takes 30 pixels and a gap of 5, so the third starts at 2 * 35 = 70. The x of 250
    // comes from the record's field 1.
    EXPECT_EQ(display->getPicture(2)->getPosition(), (UUPoint{250, 70}));
    EXPECT_FALSE(display->getQuestionBox()->isShown());
    display->enableAnswers();
    // The key 4 belongs to a line that was given but did not fit, so it is not taken, whereas 3
    // picks the last line shown.
    EXPECT_FALSE(display->handleKey({0, '4', 0}));
    EXPECT_TRUE(display->handleKey({0, '3', 0}));
    EXPECT_EQ(log.take(), (std::vector<EMEvent>{{31, 2, 0, 0}}));

    lines[0].soundId = -1;
    display->showQuestionSet(lines, std::vector<MMPictureReference>(5, tall));
    EXPECT_FALSE(display->getAnswerMouse(0)->canReadAloud());
    EXPECT_TRUE(display->getAnswerMouse(1)->canReadAloud());
}

TEST_F(Display, RevealReadsTheRightAnswerAndPostsWhenTheSoundEnds) {
    const EMEvent after{54, 0, 0, 0};
    display->showQuestion(question({"a", "b"}, 1, soundId(2)), category);
    // The speech lasts 3 s: after 500 ms it is still being read and the event is held back, and
    // after 3500 ms it is over and the event has been posted exactly once.
    display->revealRightAnswer(&after);
    wait(500);
    EXPECT_TRUE(display->isReading());
    EXPECT_TRUE(log.take().empty());
    wait(3000);
    EXPECT_FALSE(display->isReading());
    EXPECT_EQ(log.take(), std::vector<EMEvent>{after});
}

// What cannot be read leaves the time to the caller, which says how long it shows: only a
// reading that cannot start on a busy channel, and a question with nothing to reveal or
// explain, go on at once.
TEST_F(Display, RevealAndExplanationThatAreNotReadLeaveTheTimeToTheCaller) {
    const EMEvent after{54, 0, 0, 0};
    struct Case {
        const char* name;
        bool speechWanted;
        bool busy;
        int32_t rightSound;
        bool comes;
    } cases[] = {
        {"no sound", true, false, -1, false},
        {"speech channel busy", true, true, soundId(2), true},
        {"speech off", false, false, soundId(2), false},
    };
    for (const Case& c : cases) {
        services->speechWanted = c.speechWanted;
        // Another sound occupies the shared channel, and the cycle lets it start before the reveal
        // asks for the channel.
        if (c.busy)
            services->speech.play(MMSoundReference(soundId(1)), false), cycle();
        display->showQuestion(question({"a", "b"}, 1, c.rightSound), category);
        // The result tells the caller whether the event comes by itself: true for the busy
        // channel, where it is logged within 100 ms, and false where the caller has to go on by
        // its own timing.
        EXPECT_EQ(display->revealRightAnswer(&after), c.comes) << c.name;
        wait(100);
        EXPECT_EQ(log.take().size(), c.comes ? 1u : 0u) << c.name;
        // Frees the channel, so that one case's sound does not make it busy for the next.
        services->speech.stop();
    }
    display->showQuestion(question({"a", "b"}, 1), category);
    EXPECT_TRUE(display->showExplanation(&after));
    EXPECT_EQ(log.take(), std::vector<EMEvent>{after}); // no explanation

    DisplayedQuestion q = question({"a", "b"}, 1);
    q.explanation = DisplayedText{"because", -1};
    display->showQuestion(q, category);
    // The last case left speech switched off. With it on again, the missing sound is the only
    // reason why the explanation is shown but not read.
    services->speechWanted = true;
    EXPECT_FALSE(display->showExplanation(&after));
    EXPECT_TRUE(display->getExplanationBox()->isShown());
    wait(100);
    EXPECT_TRUE(log.take().empty());
}

TEST_F(Display, HidingStopsReading) {
    display->showQuestion(question({"a", "b"}, 0, soundId(2)), category);
    display->revealRightAnswer(nullptr);
    wait(200);
    // Makes sure that the reading has begun, as otherwise the silence after hiding would prove
    // nothing.
    EXPECT_TRUE(display->isReading());
    display->setState(0);
    wait(100);
    EXPECT_FALSE(display->isReading());
    EXPECT_FALSE(services->speech.isPlaying());
    EXPECT_EQ(shown(), (std::vector<int32_t>(5, 0)));
}

} // namespace
