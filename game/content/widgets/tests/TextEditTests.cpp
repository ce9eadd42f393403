#include "game/content/testsupport/WidgetTestSupport.h"
#include "game/content/widgets/ButtonMolecule.h"
#include "game/content/widgets/OneLineTextEditMolecule.h"
#include "game/content/widgets/TextBoxVisual.h"

using namespace widgettest;

namespace {

// Glyphs 10 x 20; a caret 2 x 24. The box (10, 10)-(110, 40) gives the text area
// (12, 15)-(106, 35), the caret's top at 13.
class TextEdit : public WidgetTest {
  protected:
    void SetUp() override {
        WidgetTest::SetUp();
        const int32_t glyphs = addGlyphs(0x000000AA);
        caret = addPicture(2, 24, 0x000000CC).index();
        frame = addPicture(104, 34, 0x000000DD).index();
        const int32_t font = addFont("Edit", glyphs, pictureId(caret));
        list = addFontList({font});
        framePicture = add(Record().i32(0, pictureId(frame)).point(1, 8, 8).i32(2, -1));
    }
    Record field(uint16_t maximum) {
        return Record()
            .i32(0, 77)
            .text(1, "Edit")
            .i32(2, 0)
            .rect(3, 10, 10, 110, 40)
            .u16(4, maximum)
            .i32(5, soundId(0))
            .ref(7, framePicture)
            .i32(8, 30)
            .i32(9, 4);
    }
    std::unique_ptr<OneLineTextEditMolecule> make(const Record& r) {
        const int32_t index = add(r);
        openScripts();
        makeFontList(list);
        return std::make_unique<OneLineTextEditMolecule>(&scene, scriptId(index), 20);
    }
    // Whether the field refused a key: its sound plays and, where it has the focus, its frame
    // blinks, back on once the blink is over.
    bool refused(const OneLineTextEditMolecule& edit) {
        cycle();
        const bool playing = edit.getRefusalSound()->isPlaying();
        const bool blinked = !edit.getFocusFrame()->isShown();
        for (int i = 0; i < 10; ++i)
            cycle(50);
        EXPECT_EQ(edit.getFocusFrame()->isShown(), edit.isActive());
        EXPECT_EQ(blinked, playing && edit.isActive());
        return playing;
    }

    int16_t caret = 0, frame = 0;
    int32_t list = 0, framePicture = 0;
};

TEST_F(TextEdit, Keys) {
    struct Case {
        const char* text;
        int16_t caret;
        MMStageKey key;
        const char* after;
        int16_t caretAfter;
        bool handled;
        bool refused;
    } cases[] = {
        {"abc", 3, {0, 'd', 0}, "abcd", 4, true, false},
        {"abc", 1, {0, 'X', 0}, "aXbc", 2, true, false},
        {"abcdefgh", 8, {0, 'i', 0}, "abcdefgh", 8, true, true},
        {"abc", 3, {0, 127, 0}, "abc", 3, false, false},
        {"abc", 3, {0, 0xE9, 0}, "abc\xE9", 4, true, false}, // every letter of the code page
        {"abc", 1, {MMStageKey::UNHELD_CHARACTER, 0, 0}, "abc", 1, true, true},
        {"abc", 3, {0, 9, 0}, "abc", 3, false, false},
        {"abc", 1, {1, 0, 0}, "ac", 1, true, false}, // Delete
        {"abc", 3, {1, 0, 0}, "abc", 3, true, true},
        {"abc", 1, {2, 0, 0}, "bc", 0, true, false}, // Backspace
        {"abc", 0, {2, 0, 0}, "abc", 0, true, true},
        {"abc", 0, {10, 0, 0}, "abc", 0, true, true}, // Left
        {"abc", 2, {10, 0, 0}, "abc", 1, true, false},
        {"abc", 3, {11, 0, 0}, "abc", 3, true, true}, // Right
        {"abc", 0, {14, 0, 0}, "abc", 0, true, true}, // Home
        {"abc", 2, {14, 0, 0}, "abc", 0, true, false},
        {"abc", 3, {15, 0, 0}, "abc", 3, true, true}, // End
        {"abc", 0, {15, 0, 0}, "abc", 3, true, false},
        {"abc", 0, {12, 0, 0}, "abc", 0, false, false}, // Up: not ours
    };
    auto edit = make(field(8).u16(10, 1));
    for (const Case& c : cases) {
        edit->setText(c.text);
        while (edit->getCaretPosition() > c.caret)
            edit->handleKey({10, 0, 0});
        refused(*edit);
        EXPECT_EQ(edit->handleKey(c.key), c.handled) << c.text << " key " << c.key.keyCode;
        EXPECT_STREQ(edit->getText(), c.after) << c.text << " key " << c.key.keyCode;
        EXPECT_EQ(edit->getCaretPosition(), c.caretAfter) << c.text << " key " << c.key.keyCode;
        EXPECT_EQ(refused(*edit), c.refused) << c.text << " key " << c.key.keyCode;
    }
    edit->setText("0123456789");
    EXPECT_STREQ(edit->getText(), "01234567");
    EXPECT_TRUE(refused(*edit));
}

// A character the code page lacks also shows the refusal line under the field for a
// while, drawn; a full field's refusal does not, nor does a field without the focus, and
// the line goes with the focus.
TEST_F(TextEdit, ACharacterTheCodePageLacksShowsTheRefusalLineAWhile) {
    const int32_t line =
        add(Record().text(0, "Edit").i32(1, 0).rect(2, 10, 44, 200, 64).i32(3, 0).text(4, "No"));
    auto edit = make(field(2).u16(10, 1).ref(12, line));
    const auto shown = [&] {
        cycle();
        return edit->getRefusalLine()->isShown();
    };
    edit->setText("ab");
    EXPECT_TRUE(edit->handleKey({0, 'c', 0}));
    EXPECT_FALSE(shown());
    EXPECT_TRUE(edit->handleKey({MMStageKey::UNHELD_CHARACTER, 0, 0}));
    EXPECT_TRUE(refused(*edit));
    EXPECT_TRUE(shown());
    EXPECT_EQ(harness.pixel(12, 50) & 0xFFFFFF, 0x0000AAu); // its text drawn
    cycle(OneLineTextEditMolecule::REFUSAL_LINE_MS - 1000); // the blink took some 500 ms
    EXPECT_TRUE(shown());
    cycle(1000);
    EXPECT_FALSE(shown());

    edit->handleKey({MMStageKey::UNHELD_CHARACTER, 0, 0});
    EXPECT_TRUE(shown());
    scene.setActiveMolecule(nullptr);
    EXPECT_FALSE(shown());
    edit->handleKey({MMStageKey::UNHELD_CHARACTER, 0, 0});
    EXPECT_FALSE(shown());
}

TEST_F(TextEdit, MaskShowsOneMaskCharacterPerCharacter) {
    auto edit = make(field(8).u16(11, 0x80 | '*'));
    edit->setText("abc");
    EXPECT_STREQ(edit->getText(), "abc");
    EXPECT_STREQ(edit->getDisplayText(), "***");
    EXPECT_EQ(edit->getTextVisual()->caretPoint(3), (UUPoint{12 + 30, 13}));
    EXPECT_EQ(edit->getCaret()->getPosition(), (UUPoint{12 + 30 - 1, 13}));
}

TEST_F(TextEdit, ClickPlacesTheCaretAtTheNearestBoundaryAndActivatesOnce) {
    auto edit = make(field(8));
    edit->setText("abc");
    // Boundaries at origin 12 - 5 + 10 i: 7, 17, 27, 37.
    struct Case {
        int32_t x;
        int16_t caret;
    } cases[] = {{0, 0}, {12, 0}, {22, 1}, {23, 2}, {37, 3}, {200, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(edit->getTextVisual()->indexAtPoint(c.x, 999), c.caret) << c.x;

    harness.click(23, 20);
    EXPECT_EQ(edit->getCaretPosition(), 2);
    EXPECT_TRUE(edit->isActive());
    EXPECT_TRUE(edit->getCaret()->isShown());
    EXPECT_TRUE(edit->getFocusFrame()->isShown());
    harness.click(40, 20);
    EXPECT_EQ(edit->getCaretPosition(), 3);
    EXPECT_EQ(log.take(), (std::vector<EMEvent>{{30, 4, 0, 0}}));
}

TEST_F(TextEdit, FocusMovesWithActivationAndComesBackOnReactivation) {
    auto edit = make(field(8).u16(10, 1));
    EXPECT_TRUE(edit->isActive());
    for (uint8_t c : {uint8_t('h'), uint8_t('i')})
        harness.character(c), cycle();
    EXPECT_STREQ(edit->getText(), "hi");
    scene.setActiveMolecule(nullptr);
    EXPECT_FALSE(edit->getCaret()->isShown());
    EXPECT_FALSE(edit->getFocusFrame()->isShown());
    stage.focusLost();
    stage.applicationActivated();
    EXPECT_TRUE(edit->isActive());
}

TEST_F(TextEdit, ScrollsToKeepTheCaretInTheTextArea) {
    auto edit = make(field(20));
    OneLineTextEditVisual& visual = *edit->getTextVisual();
    // An empty field stays put, although the caret is taller than the text.
    EXPECT_EQ(visual.getTextOrigin().x, 12);
    edit->setText("");
    EXPECT_EQ(visual.getTextOrigin().x, 12);

    for (char c : std::string("abcdefghijkl"))
        edit->insertCharacter(c);
    EXPECT_EQ(visual.caretPoint(12).x, visual.getTextArea().right - 1);
    // Scrolled so, it shows no part of a letter at its left edge: the first glyph drawn starts
    // at a character boundary inside the text area.
    cycle();
    int32_t inkFrom = -1;
    for (int32_t x = 10; x < 110 && inkFrom < 0; ++x)
        if ((harness.pixel(x, 25) & 0xFFFFFF) == 0x0000AA)
            inkFrom = x;
    EXPECT_GE(inkFrom, visual.getTextArea().left);
    EXPECT_EQ((inkFrom - visual.getTextOrigin().x) % 10, 0) << inkFrom;
    edit->handleKey({14, 0, 0});
    EXPECT_EQ(visual.getTextOrigin().x, visual.getTextArea().left);
}

TEST_F(TextEdit, CaretShowsAtOnceAfterAMoveAndBlinks) {
    auto edit = make(field(8).u16(10, 1));
    edit->setText("ab");
    EXPECT_TRUE(edit->getCaret()->isOn());
    std::vector<bool> phases;
    for (int i = 0; i < 4; ++i) {
        cycle(250);
        phases.push_back(edit->getCaret()->isOn());
    }
    edit->handleKey({10, 0, 0});
    EXPECT_TRUE(edit->getCaret()->isOn());
    // The first step turns it off; then every 500 ms it changes.
    EXPECT_EQ(phases, (std::vector<bool>{false, false, true, true}));
}

} // namespace
