#include "game/content/testsupport/WidgetTestSupport.h"
#include "game/content/text/PictureFont.h"
#include "game/content/text/TextLayout.h"

using namespace widgettest;

namespace {

using Line = TextLayout::Line;
using Lines = std::vector<Line>;

// "Ten": every glyph 10 wide but the full stop, 4, so that its ellipsis "..." is 12 wide;
// "Wide": every glyph 20 wide.
class Layouts : public WidgetTest {
  protected:
    void SetUp() override {
        WidgetTest::SetUp();
        const int32_t ten = addFont("Ten", addGlyphs(0x000000AA, {{'.', 4}}));
        std::vector<std::pair<char, int32_t>> wide;
        for (int ch = 32; ch <= 126; ++ch)
            wide.push_back({char(ch), 20});
        const int32_t wideFont = addFont("Wide", addGlyphs(0x000000CC, wide));
        const int32_t list = addFontList({ten, wideFont});
        openScripts();
        makeFontList(list);
    }
    static TextLayout layout(int32_t alignment = TextLayout::LEFT, const char* sample = nullptr) {
        return TextLayout(FindPictureFont("Ten"), FindPictureFont("Wide"), nullptr, alignment,
                          sample);
    }
};

TEST_F(Layouts, LinesFitTheirFontAndWhatDoesNotFitIsShortened) {
    using L = TextLayout;
    struct Case {
        const char* name;
        const char* text;
        int32_t width;
        size_t most;
        Lines lines;
        int32_t alignment = L::LEFT;
        const char* sample = nullptr;
    } cases[] = {
        {"none", nullptr, 100, 3, {}},
        {"one line", "ab cd", 100, 3, {{0, 5, 0, 50}}},
        {"line feeds", "ab\n\ncd", 100, 5, {{0, 2, 0, 20}, {3, 0, 0, 0}, {4, 2, 0, 20}}},
        // The last line that fits takes the rest and is cut before the ellipsis.
        {"long name on one line", "Maximiliana Bartholomew", 150, 1, {{0, 13, 0, 130, true}}},
        {"no blank before the ellipsis",
         "Maximiliana Bartholomew",
         132,
         1,
         {{0, 11, 0, 110, true}}},
        {"long name on two lines",
         "Maximiliana Bartholomew-Feathers",
         150,
         2,
         {{0, 11, 0, 110}, {12, 13, 0, 130, true}}},
        {"word wider than its line", "Bartholomew-Feathers ab", 100, 3, {{0, 8, 0, 80, true}}},
        {"a paragraph more than the lines", "ab\ncd", 100, 1, {{0, 2, 0, 20, true}}},
        {"a box lower than a line shows one", "ab cd", 100, 0, {{0, 5, 0, 50}}},
        {"centred and shortened", "abcdefghij", 64, 1, {{0, 5, 1, 50, true}}, L::CENTRED},
        {"right", "abc", 37, 1, {{0, 3, 7, 30}}, L::RIGHT},
        {"hanging indent",
         "1. ab cd ef",
         60,
         3,
         {{0, 5, 0, 44}, {6, 2, 24, 20}, {9, 2, 24, 20}},
         L::HANGING,
         "1. "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(layout(c.alignment, c.sample).lines(c.text, c.width, c.most), c.lines) << c.name;
}

// The pressed look is laid out with its own, wider font: the text takes more lines in it.
TEST_F(Layouts, EachLookIsLaidOutWithItsOwnFont) {
    const TextLayout box = layout();
    EXPECT_EQ(box.lines("ab cd", 60, 3), (Lines{{0, 5, 0, 50}}));
    EXPECT_EQ(box.lines("ab cd", 60, 3, TextLayout::PRESSED),
              (Lines{{0, 2, 0, 40}, {3, 2, 0, 40}}));
    EXPECT_TRUE(box.lines("ab cd", 60, 3, TextLayout::READING).empty()); // no reading font
    EXPECT_EQ(box.lineCount("ab cd", 60, 3), 2u);
}

TEST_F(Layouts, OneLineIsWholeWhenItFitsElseShortened) {
    const TextLayout box = layout();
    EXPECT_EQ(box.line("Robin", 50), (Line{0, 5, 0, 50}));
    EXPECT_EQ(box.line("Maximiliana", 60), (Line{0, 4, 0, 40, true}));
    // Not even the ellipsis fits: nothing of the text is shown.
    EXPECT_EQ(box.line("Maximiliana", 10), (Line{0, 0, 0, 0, true}));
    EXPECT_EQ(box.line(nullptr, 60), Line{});
}

// Lines start and end within the first 32,767 bytes, which is all a line can reach.
TEST_F(Layouts, ATextPastTheLinesReachIsCut) {
    const TextLayout box = layout();
    std::string paragraphs;
    while (paragraphs.size() < 40000)
        paragraphs += "ab\n";
    const Lines lines = box.lines(paragraphs.c_str(), 100, 20000);
    ASSERT_EQ(lines.size(), 10923u);
    EXPECT_EQ(lines[10921], (Line{32763, 2, 0, 20}));
    EXPECT_EQ(lines.back(), (Line{32766, 1, 0, 10}));
    const std::string word(40000, 'x');
    EXPECT_EQ(box.lines(word.c_str(), 100, 3), (Lines{{0, 8, 0, 80, true}}));
    EXPECT_EQ(box.line(word.c_str(), 100), (Line{0, 8, 0, 80, true}));
}

} // namespace
