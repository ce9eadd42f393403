/*
 * Checks text boxes: how text is broken into lines, aligned, cut and drawn, how a record sets a
 * box up, and how a box reads its text aloud. The layout tests build a visual directly from a
 * rectangle, a text and fonts, and compare its lines or the pixels it draws. The reading tests
 * join a visual to a mouse interpreter, run time in 50 ms cycles and watch the speech service and
 * the event log. Fonts are looked up by name, so the scripts must be open and the font list made
 * before a box is built.
 */
#include "game/content/testsupport/WidgetTestSupport.h"
#include "game/content/widgets/TextBoxMolecule.h"

#include "framework/mm/testsupport/MMTestSurfaces.h"
#include "game/events/ClippingAgent.h"

using namespace widgettest;

namespace {

using Line = TextBoxVisual::Line;

// Fonts of 10 x 20 glyphs: "Box" and "Read"; "Wide" has 20 x 20 glyphs.
class TextBoxes : public WidgetTest {
  protected:
    void SetUp() override {
        WidgetTest::SetUp();
        const int32_t box = addFont("Box", addGlyphs(0x000000AA));
        const int32_t read = addFont("Read", addGlyphs(0x000000BB));
        // Lists a width of 20 for each printable character, 32 to 126, in place of the 10 that the
        // other two fonts have.
        std::vector<std::pair<char, int32_t>> wide;
        for (int ch = 32; ch <= 126; ++ch)
            wide.push_back({char(ch), 20});
        const int32_t wideFont = addFont("Wide", addGlyphs(0x000000CC, wide));
        list = addFontList({box, read, wideFont});
    }
    // Call this once a test has added its own records, and before it looks up a font.
    void open() {
        openScripts();
        makeFontList(list);
    }
    int32_t list = 0;
};

TEST_F(TextBoxes, LayOut) {
    open();
    struct Case {
        const char* name;
        MMRect box;
        const char* text;
        // For "abc", 30 wide in a box of 37, 1 centres at (37 - 30) / 2 = 3 and 2 puts it right at
        // 7. An unknown number such as 9 is laid out from the left, like 0.
        int32_t alignment;
        // With alignment 3, lines after the first are indented by this text's width: "1. " gives
        // 30, so "ef gh" runs from 30 to 80 and another " ij" would reach 110 in a box of 100.
        const char* sample;
        // A line is its start, its length, its left offset, its width and whether an ellipsis
        // follows. The space or line feed at a break belongs to no line, so after {0, 5} the next
        // starts at 6. The width leaves out the ellipsis, but the room for it counts: in a box of
        // 50, two letters (20) and the full stops (30) just fit.
        std::vector<Line> lines;
        // 20 for each line. A box built with null text reports its whole height, 100, while one
        // with empty text reports 0.
        int32_t extentBottom;
    } cases[] = {
        {"empty", {0, 0, 200, 100}, "", 0, nullptr, {}, 0},
        {"none yet", {0, 0, 200, 100}, nullptr, 0, nullptr, {}, 100},
        {"two line feeds",
         {0, 0, 200, 100},
         "ab cd\n\nef",
         0,
         nullptr,
         {{0, 5, 0, 50}, {6, 0, 0, 0}, {7, 2, 0, 20}},
         60},
        {"wraps at spaces",
         {0, 0, 50, 100},
         "ab cd ef",
         0,
         nullptr,
         {{0, 5, 0, 50}, {6, 2, 0, 20}},
         40},
        // The font has no ellipsis of its own: three full stops, 30 pixels.
        {"first word too wide",
         {0, 0, 50, 100},
         "abcdefgh ij",
         0,
         nullptr,
         {{0, 2, 0, 20, true}},
         20},
        {"hanging indent",
         {0, 0, 100, 60},
         "1. ab cd ef gh ij kl",
         3,
         "1. ",
         {{0, 8, 0, 80}, {9, 5, 30, 50}, {15, 5, 30, 50}},
         60},
        {"centred", {0, 0, 37, 100}, "abc", 1, nullptr, {{0, 3, 3, 30}}, 20},
        {"right", {0, 0, 37, 100}, "abc", 2, nullptr, {{0, 3, 7, 30}}, 20},
        {"unknown alignment", {0, 0, 37, 100}, "abc", 9, nullptr, {{0, 3, 0, 30}}, 20},
        // No line is left for the box's bottom to cut: the last whole one ends in the ellipsis.
        {"more lines than fit",
         {0, 0, 50, 50},
         "aa bb cc dd ee",
         0,
         nullptr,
         {{0, 5, 0, 50}, {6, 2, 0, 20, true}},
         40},
    };
    for (const Case& c : cases) {
        TextBoxVisual box(c.box, 1, c.text, FindPictureFont("Box"), nullptr, nullptr, c.alignment,
                          c.sample);
        EXPECT_EQ(box.getLines(), c.lines) << c.name;
        EXPECT_EQ(box.getTextExtent(), MMRect(c.box.left, c.box.top, c.box.right, c.extentBottom))
            << c.name;
        // Setting null later is not the same as building with null: the extent shrinks to the
        // box's top.
        box.setText(nullptr);
        EXPECT_TRUE(box.getLines().empty());
        EXPECT_EQ(box.getTextExtent().bottom, c.box.top) << c.name;
    }
}

// The pressed look's font is twice as wide: its lines are its own, drawn whole, and the
// extent holds them.
TEST_F(TextBoxes, EachLookIsLaidOutAndDrawnWithItsOwnFont) {
    open();
    // In "Box" the text is 50 wide and fits the 60 on one line; in "Wide" it would be 100, so it
    // breaks into two lines of 40.
    TextBoxVisual box({0, 0, 60, 100}, 1, "ab cd", FindPictureFont("Box"), FindPictureFont("Wide"),
                      nullptr, 0, nullptr);
    EXPECT_EQ(box.getShownLines(), (std::vector<Line>{{0, 5, 0, 50}}));
    box.setPressedLook(true);
    EXPECT_EQ(box.getShownLines(), (std::vector<Line>{{0, 2, 0, 40}, {3, 2, 0, 40}}));
    EXPECT_EQ(box.getTextExtent(), MMRect(0, 0, 60, 40));
    MMTestSurface surface(MMCreateOffscreenSurface(32, {0, 0, 60, 40}, AFPalette()));
    box.draw(surface.get());
    MMBitmap bitmap;
    surface->getImageDescription(bitmap);
    const auto ink = [&](int32_t x, int32_t y) { return *bitmap.pixelAddress(x, y) == 0xCCu; };
    // x 35 is in the second glyph of a line (20 to 39) and x 45 past its end; y 25 is in the
    // second line.
    EXPECT_TRUE(ink(35, 5));
    EXPECT_FALSE(ink(45, 5)); // nothing of the second word at the first line's end
    EXPECT_TRUE(ink(5, 25));
    EXPECT_TRUE(ink(35, 25));
}

// A redraw of part of the box (the surface clipped to it) draws the glyphs only there, the
// one that the part's edge cuts included: blended glyphs drawn again over the rest darken it.
TEST_F(TextBoxes, RedrawOfPartOfTheBoxDrawsOnlyThatPart) {
    open();
    TextBoxVisual box({0, 0, 60, 20}, 1, "abc", FindPictureFont("Box"), nullptr, nullptr, 0,
                      nullptr);
    MMTestSurface surface(MMCreateOffscreenSurface(32, {0, 0, 60, 20}, AFPalette()));
    {
        ClippingAgent part(surface.get(), {12, 0, 25, 20});
        box.draw(surface.get());
        // Drawing must leave the caller's clip rectangle as it found it.
        EXPECT_EQ(surface->getClipRect(), MMRect(12, 0, 25, 20));
    }
    MMBitmap bitmap;
    surface->getImageDescription(bitmap);
    std::string row;
    for (int32_t x = 0; x < 60; ++x)
        row += *bitmap.pixelAddress(x, 0) == 0xAA ? 'a' : '.';
    // Twelve blank pixels, then 13 drawn from 12 to 24: the end of the second glyph (10 to 19) and
    // the start of the third (20 to 29), both cut by the clip.
    EXPECT_EQ(row, "............aaaaaaaaaaaaa...................................");
}

TEST_F(TextBoxes, TextLongerThanLineOffsetsReachIsCut) {
    open();
    const std::string words = [] {
        std::string w;
        while (w.size() < 40000)
            w += "ab ";
        return w;
    }();
    TextBoxVisual box(MMRect(0, 0, 30, 30000), 1, words.c_str(), FindPictureFont("Box"), nullptr,
                      nullptr, 0, nullptr);
    // 0x7FFF, 32767, is the largest signed 16-bit number; a line start beyond it would turn
    // negative in 16 bits.
    EXPECT_EQ(std::strlen(box.getText()), 0x7FFFu);
    for (const TextBoxVisual::Line& line : box.getLines())
        EXPECT_GE(line.start, 0);
}

TEST_F(TextBoxes, RecordGivesFontsTextAlternativesAndClick) {
    const int32_t record = add(Record()
                                   .text(0, "Box")
                                   .i32(1, 3)
                                   .rect(2, 10, 10, 110, 50)
                                   .text(4, "first")
                                   .i32(5, 44)
                                   .i32(6, 9)
                                   .text(7, "Read")
                                   .i32(8, soundId(0))
                                   .text(9, "second")
                                   .text(9, "third"));
    open();
    TextBoxMolecule molecule(&scene, scriptId(record), 20);
    TextBoxVisual& box = *molecule.getVisual();
    // The record's 3 is added to the layer passed in, 20.
    EXPECT_EQ(box.getLayer(), 23);
    EXPECT_STREQ(box.getText(), "first");
    // Text 0 is the record's "first", and the alternatives follow in order, so 2 is "third". An
    // index past the end keeps the current text.
    box.selectText(2);
    EXPECT_STREQ(box.getText(), "third");
    box.selectText(3);
    EXPECT_STREQ(box.getText(), "third");

    harness.move(20, 20);
    harness.cycles(1);
    harness.press(20, 20);
    harness.cycles(1);
    EXPECT_TRUE(box.hasPressedLook());
    harness.release(20, 20);
    harness.cycles(1);
    EXPECT_FALSE(box.hasPressedLook());
    // This press is released outside the box, yet it posts its event as the first did, and the
    // button does not stay pressed.
    harness.press(20, 20);
    harness.cycles(1);
    harness.release(200, 200);
    harness.cycles(1);
    EXPECT_FALSE(molecule.getMouse()->isPressed());
    EXPECT_EQ(log.take(), (std::vector<EMEvent>(2, {44, 9, 0, 0})));
}

class Reading : public TextBoxes {
  protected:
    void SetUp() override {
        TextBoxes::SetUp();
        open();
        box = std::make_unique<TextBoxVisual>(MMRect(0, 0, 100, 40), 1, "read me",
                                              FindPictureFont("Box"), nullptr,
                                              FindPictureFont("Read"), 0, nullptr);
        const EMEvent click{50, 1, 0, 0};
        // The waits in the tests are set against the 500 and 300 ms given here: 650 outlasts the
        // first and 350 the second.
        mouse = std::make_unique<TextBoxMouse>(&stage, &click, soundId(0), soundId(1), 500, 300,
                                               &services->speech, box.get(), nullptr);
        box->setMouseInterpreter(mouse.get());
        scene.getTopEnclosure()->addVisual(box.get());
    }
    void TearDown() override {
        // The box leaves the enclosure before it is freed, and the mouse goes before the box whose
        // address it was given. The base comes last because the mouse was also given the stage and
        // the speech service.
        scene.getTopEnclosure()->removeVisual(box.get());
        mouse.reset();
        box.reset();
        TextBoxes::TearDown();
    }
    // Runs whole cycles of 50 ms, so a time that is no multiple of 50 is rounded up.
    void wait(int32_t ms) {
        for (int32_t t = 0; t < ms; t += 50)
            cycle(50);
    }
    // True only for the box's own sound, so other speech, such as the help below, does not count.
    bool speaking() {
        return services->speech.isPlaying() && services->speech.soundId() == soundId(1);
    }

    std::unique_ptr<TextBoxVisual> box;
    std::unique_ptr<TextBoxMouse> mouse;
};

TEST_F(Reading, RestingOnTheBoxReadsItAfterTheDelay) {
    harness.move(10, 10);
    wait(300);
    harness.move(200, 200); // left before the delay: nothing
    wait(600);
    EXPECT_FALSE(speaking());

    harness.move(10, 10);
    wait(650);
    EXPECT_TRUE(speaking());
    EXPECT_TRUE(box->hasReadingLook());
    EXPECT_TRUE(mouse->isReading());
    harness.move(200, 200); // left after it began: it goes on
    wait(200);
    EXPECT_TRUE(speaking());
    wait(1000);
    EXPECT_FALSE(speaking());
    EXPECT_FALSE(box->hasReadingLook());
    EXPECT_TRUE(log.take().empty());
}

TEST_F(Reading, RequestedReadingPostsItsEventWhenTheSoundEnds) {
    const EMEvent done{54, 0, 0, 0};
    // The reading counts as begun at once, but its event waits for the end of the sound.
    mouse->readAloud(&done);
    EXPECT_TRUE(mouse->isReading());
    wait(500);
    EXPECT_TRUE(speaking());
    EXPECT_TRUE(log.take().empty());
    wait(800);
    EXPECT_FALSE(mouse->isReading());
    EXPECT_EQ(log.take(), std::vector<EMEvent>{done});
}

TEST_F(Reading, ReadingThatCannotStartGivesUpAndPostsAtOnce) {
    // Speech that is already playing is not interrupted. The request is dropped, but its event is
    // still posted, so whoever waits for it can go on.
    services->speech.play(MMSoundReference(soundId(2)), false); // help is speaking
    cycle();
    const EMEvent done{54, 0, 0, 0};
    mouse->readAloud(&done);
    wait(100);
    EXPECT_EQ(services->speech.soundId(), soundId(2));
    EXPECT_EQ(log.take(), std::vector<EMEvent>{done});

    services->speech.stop();
    // Lip syncing blocks a reading in the same way, even with the speech service idle.
    services->lipSyncing = true;
    mouse->readAloud(&done);
    wait(100);
    EXPECT_FALSE(speaking());
    EXPECT_EQ(log.take(), std::vector<EMEvent>{done});

    // Stopped readings post nothing.
    services->lipSyncing = false;
    mouse->readAloud(&done);
    wait(100);
    mouse->stopReading();
    // Longer than the 1300 ms within which the requested reading above ends, so an event still
    // pending would have shown up by now.
    wait(1500);
    EXPECT_TRUE(log.take().empty());
}

TEST_F(Reading, NotClickableOnlyRefusesAndAProgrammaticPressShowsItsLookForAWhile) {
    mouse->setClickable(false);
    harness.move(10, 10);
    harness.cycles(1);
    harness.click(10, 10);
    EXPECT_TRUE(log.take().empty());
    EXPECT_FALSE(box->hasPressedLook()); // no highlight font: no pressed look

    // click() ignores the clickable setting, which stops only the user's mouse. It posts without
    // waiting for a cycle, and the pressed state then runs out by itself, with no release.
    mouse->click();
    EXPECT_EQ(log.take(), (std::vector<EMEvent>{{50, 1, 0, 0}}));
    EXPECT_TRUE(mouse->isPressed());
    wait(350);
    EXPECT_FALSE(mouse->isPressed());
}

} // namespace
