/*
 * Checks a scrolling list built from a script record: which rows its window shows, when its arrows
 * are enabled, how selection moves the window, what clicks post, and what is drawn. The fixture
 * adds the pictures, fonts and records; make() then opens the scripts, makes the fonts and fills
 * the list, in that order. The tests drive the list by calls or by mouse positions and check row
 * rectangles, posted events and single pixels.
 */
#include "game/content/testsupport/WidgetTestSupport.h"
#include "game/content/widgets/ScrollingListMolecule.h"

using namespace widgettest;

namespace {

// Rows (10, 10)-(250, 40) downwards in three slots, posting 24; arrows at (0, 200) and
// (30, 200) repeating after 500 ms every 100 ms.
class Lists : public WidgetTest {
  protected:
    void SetUp() override {
        WidgetTest::SetUp();
        glyphs = addGlyphs(0x000000AA);
        const int32_t font = addFont("Row", glyphs);
        fontList = addFontList({font});
        arrow = addPicture(20, 20, 0x00000011).index();
        plate = addPicture(200, 30, 0x00000022).index();
        gauge = addPicture(10, 50, 0x00000033).index();
        back = addPicture(40, 60, 0x00000044).index();
        // The arrows are added before the list because its record refers to them by index. Their
        // order there is the one getArrow() uses: 0 is next, 1 is previous.
        const int32_t next =
            add(Record().point(1, 0, 200).i32(2, pictureId(arrow)).point(13, 500, 100));
        const int32_t previous =
            add(Record().point(1, 30, 200).i32(2, pictureId(arrow)).point(13, 500, 100));
        listRecord = add(Record()
                             .ref(0, next)
                             .ref(1, previous)
                             .rect(2, 10, 10, 250, 40)
                             .u16(3, 0)
                             .u16(4, 3)
                             .i32(5, pictureId(plate))
                             .i32(6, pictureId(plate))
                             .i32(10, 24)
                             .text(11, "Row")
                             .text(12, "Row"));
    }
    std::unique_ptr<ScrollingListMolecule> make(int rows) {
        openScripts();
        makeFontList(fontList);
        auto list = std::make_unique<ScrollingListMolecule>(&scene, scriptId(listRecord), 5);
        // Values start at 100, so a test that mixes up a row's value with its index fails: row 4
        // has value 104.
        for (int i = 0; i < rows; ++i)
            list->addTextRow(("row " + std::to_string(i)).c_str(), 100 + i);
        return list;
    }
    // The top of each row's rectangle, or -1 for a hidden row. Rows are 30 high, so the three
    // slots have their tops at 10, 40 and 70.
    std::vector<int32_t> shownRows(const ScrollingListMolecule& list) {
        std::vector<int32_t> out;
        for (int16_t i = 0; i < list.rowCount(); ++i)
            out.push_back(list.getRowVisual(i)->isShown() ? list.getRowVisual(i)->getRectangle().top
                                                          : -1);
        return out;
    }
    bool enabled(const ScrollingListMolecule& list, int32_t arrowIndex) {
        return list.getArrow(arrowIndex)->isEnabled();
    }

    int32_t glyphs = 0, fontList = 0, listRecord = 0;
    int16_t arrow = 0, plate = 0, gauge = 0, back = 0;
};

TEST_F(Lists, ScrollingKeepsTheWindowInTheRowsAndEnablesTheArrows) {
    auto list = make(5);
    EXPECT_EQ(shownRows(*list), (std::vector<int32_t>{10, 40, 70, -1, -1}));
    EXPECT_TRUE(enabled(*list, 0));
    EXPECT_FALSE(enabled(*list, 1));
    // The scroll stops at the last full window: 5 rows less 3 slots gives first row 2, and the
    // next arrow goes off.
    list->scrollBy(10);
    EXPECT_EQ(list->getFirstVisibleRow(), 2);
    EXPECT_EQ(shownRows(*list), (std::vector<int32_t>{-1, -1, 10, 40, 70}));
    EXPECT_FALSE(enabled(*list, 0));
    EXPECT_TRUE(enabled(*list, 1));
    // An arrow click scrolls by one row and posts no event.
    harness.click(35, 205); // previous
    EXPECT_EQ(list->getFirstVisibleRow(), 1);
    EXPECT_TRUE(log.take().empty());

    list->removeAllRows();
    harness.click(5, 205); // next, on an empty list
    EXPECT_EQ(list->getFirstVisibleRow(), -1);
    EXPECT_FALSE(enabled(*list, 0));

    auto two = make(2);
    EXPECT_EQ(two->getFirstVisibleRow(), -1); // n - v is negative
    // With fewer rows than slots the rows still fill the slots from the top, and neither arrow has
    // anywhere to go.
    EXPECT_EQ(shownRows(*two), (std::vector<int32_t>{10, 40}));
    EXPECT_FALSE(enabled(*two, 0));
    EXPECT_FALSE(enabled(*two, 1));
}

TEST_F(Lists, SelectingScrollsTheRowIntoView) {
    auto list = make(10);
    // The window moves just far enough: row 4 lands in the last of the three slots, so the first
    // row is 4 - 2 = 2.
    list->selectRow(4);
    EXPECT_EQ(list->getFirstVisibleRow(), 2);
    EXPECT_STREQ(list->getSelectedText(), "row 4");
    list->selectRow(0);
    EXPECT_EQ(list->getFirstVisibleRow(), 0);
    EXPECT_FALSE(list->getRowVisual(4)->isSelected());
    list->selectValue(107);
    EXPECT_EQ(list->getSelectedValue(), 107);
    // A value that no row has clears the selection instead of keeping the old one.
    list->selectValue(55);
    EXPECT_EQ(list->getSelectedValue(), -1);
    EXPECT_EQ(list->getSelectedText(), nullptr);
    for (int16_t i = 0; i < list->rowCount(); ++i)
        EXPECT_FALSE(list->getRowVisual(i)->isSelected());
    list->selectRow(-1);
    EXPECT_EQ(list->getSelectedValue(), -1);
    EXPECT_EQ(list->getRowVisual(10), nullptr);
    EXPECT_EQ(list->getRowVisual(-1), nullptr);
}

TEST_F(Lists, ClickingARowPostsItsValueAndHoldingRepeatsOnlyAtTheInterval) {
    auto list = make(5);
    harness.click(20, 45);
    EXPECT_EQ(list->getSelectedValue(), 101);
    EXPECT_EQ(log.take(), (std::vector<EMEvent>{{24, 101, 0, 0}}));

    // Row 0 has value 100. Repeats fall at 500, 600 and 700 ms and the release adds one more,
    // which makes the four events below.
    harness.press(20, 15);
    harness.cycles(1);
    for (int i = 0; i < 10; ++i)
        harness.cycles(1, 50); // 500 ms: the first repeat
    for (int i = 0; i < 4; ++i)
        harness.cycles(1, 50); // two more
    harness.release(20, 15);
    harness.cycles(1);
    EXPECT_EQ(log.take(), (std::vector<EMEvent>(4, {24, 100, 0, 0})));
}

TEST_F(Lists, RowsDrawTheirPlateTextAndGauge) {
    auto list = make(1);
    // The gauge rectangle is relative to the picture. In the row (10, 40)-(250, 70) the picture's
    // left is 10 + (240 - 40) / 2 = 110 and its top 40 + (30 - 60) / 2 = 25, so the gauge starts
    // at (115, 30).
    list->addPictureRow(MMPictureReference(pictureId(back)), MMPictureReference(pictureId(back)), 7,
                        MMPictureReference(pictureId(gauge)), MMRect(5, 5, 15, 55));
    // Reports a count only for 7, the number given to the picture row.
    struct Progress : PackProgressSource {
        bool seenCount(uint32_t pack, int32_t& done, int32_t& total) const override {
            done = 37, total = 100;
            return pack == 7;
        }
    } progress;
    list->addTextRow("a long text that runs past the plate", 8);
    list->showPackProgress(&progress);
    // The full stops of the ellipsis in a colour of their own.
    const MMPictureReference dot(pictureId(glyphs + '.' - 32));
    for (int32_t y = 0; y < GLYPH_HEIGHT; ++y)
        for (int32_t x = 0; x < 10; ++x)
            pictures.setPixel(dot, x, y, 0xFF0000BB);
    harness.cycles(2);
    // The plate 200 wide centred in the 240-pixel row starts 20 in; the text 16 in, shortened
    // to end with its ellipsis (three full stops) before 16 pixels before the plate's end
    // (214): "a long text t...".
    EXPECT_NE(harness.pixel(10 + 19, 12) & 0xFF, 0x22u);
    EXPECT_EQ(harness.pixel(10 + 20, 12) & 0xFF, 0x22u);
    EXPECT_EQ(harness.pixel(10 + 16, 20) & 0xFF, 0xAAu);
    EXPECT_EQ(harness.pixel(10 + 15, 20) & 0xFF, 0u);
    EXPECT_EQ(harness.pixel(10 + 100, 20) & 0xFF, 0x22u);
    // Fifteen glyphs of 10 fill x 26 to 175 and the three full stops 176 to 205. A sixteenth glyph
    // would push the end to 216, past 214.
    EXPECT_EQ(harness.pixel(175, 85) & 0xFF, 0xAAu);
    EXPECT_EQ(harness.pixel(176, 85) & 0xFF, 0xBBu);
    EXPECT_EQ(harness.pixel(205, 85) & 0xFF, 0xBBu);
    EXPECT_EQ(harness.pixel(206, 85) & 0xFF, 0x22u);
    // The picture row in slot 1 (40 to 70): its 40 x 60 picture centred at (110, 25); the
    // gauge rectangle (115, 30)-(125, 80) filled 37 / 100 of 50: the bottom 18 pixels.
    EXPECT_EQ(harness.pixel(120, 80 - 18) & 0xFF, 0x33u);
    EXPECT_EQ(harness.pixel(120, 80 - 19) & 0xFF, 0x44u);
    // Without a source the gauge is not drawn: y 65, filled before, shows the picture again.
    list->showPackProgress(nullptr);
    list->getRowVisual(1)->invalidate();
    harness.cycles(1);
    EXPECT_EQ(harness.pixel(120, 65) & 0xFF, 0x44u);
}

} // namespace
