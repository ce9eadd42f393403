/*
 * Drives a text pop-up built from test records, by simulated mouse input and by direct calls. The
 * fixture writes the pictures, font and records first and builds the widget from them last; the
 * tests then check where its panel and lines lie, when it counts as open, and which text each line
 * holds after a list of scores is shown.
 */
#include "game/content/testsupport/WidgetTestSupport.h"
#include "game/content/widgets/TextPopUpMolecule.h"

using namespace widgettest;

namespace {

// A tab (40 x 20 at (10, 200)) that opens into a board (100 x 120 at (10, 100)); lines in
// (15, 105)-(105, 210): 10 lines of 10 pixels, the last 5 pixels without one.
class PopUp : public WidgetTest {
  protected:
    void SetUp() override {
        WidgetTest::SetUp();
        const int32_t font = addFont("Scores", addGlyphs(0x000000AA));
        const int32_t fontList = addFontList({font});
        tab = addPicture(40, 20, 0x00000011).index();
        board = addPicture(100, 120, 0x00000022).index();
        const int32_t closed = add(Record().i32(0, pictureId(tab)).point(1, 10, 200).i32(2, 3));
        const int32_t opened = add(Record().i32(0, pictureId(board)).point(1, 10, 100));
        const int32_t record = add(Record()
                                       .text(0, "Scores")
                                       .i32(1, soundId(0))
                                       .i32(2, soundId(1))
                                       .ref(3, closed)
                                       .ref(7, opened)
                                       .rect(8, 15, 105, 105, 210));
        // The pop-up is built last, since it is given the id of a record that must exist by then.
        openScripts();
        makeFontList(fontList);
        popUp = std::make_unique<TextPopUpMolecule>(&scene, scriptId(record), 10);
    }
    void TearDown() override {
        // The pop-up holds on to things of the scene it was given, so it goes before the base
        // class tears its own fixture down.
        popUp.reset();
        WidgetTest::TearDown();
    }
    // A null text is turned into an empty string, so the tests can compare all lines with one
    // list.
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (int32_t i = 0; i < TextPopUpMolecule::LINES; ++i) {
            const char* text = popUp->getLine(i)->getText();
            out.push_back(text != nullptr ? text : "");
        }
        return out;
    }

    int16_t tab = 0, board = 0;
    std::unique_ptr<TextPopUpMolecule> popUp;
};

TEST_F(PopUp, BuildsTenLinesOverTheClosedPanel) {
    // 13 equals the 10 passed to the constructor plus the 3 in the closed panel's record; the
    // lines lie one layer higher.
    EXPECT_EQ(popUp->getPanel()->getLayer(), 13);
    EXPECT_EQ(popUp->getLine(0)->getLayer(), 14);
    EXPECT_EQ(popUp->getLine(0)->getRectangle(), MMRect(15, 105, 105, 115));
    EXPECT_EQ(popUp->getLine(9)->getRectangle(), MMRect(15, 195, 105, 205));
    EXPECT_FALSE(popUp->isOpen());
    // Before any input or scores the lines are shown although the pop-up is closed; the tests
    // below find them hidden after a release or a new list.
    EXPECT_TRUE(popUp->getLine(0)->isShown());
}

TEST_F(PopUp, OpensWhileTheButtonIsHeld) {
    // The point lies on the tab, which covers x 10 to 50 and y 200 to 220. Each input is followed
    // by a cycle before its effect is checked.
    harness.move(20, 210);
    harness.cycles(1);
    harness.press(20, 210);
    harness.cycles(1);
    EXPECT_TRUE(popUp->isOpen());
    EXPECT_EQ(popUp->getPanel()->getPosition(), (UUPoint{10, 100}));
    EXPECT_TRUE(popUp->getLine(3)->isShown());
    harness.move(300, 10, MMStageEvent::BUTTON_HELD); // captured: stays open
    harness.cycles(1);
    EXPECT_TRUE(popUp->isOpen());
    harness.release(300, 10);
    harness.cycles(1);
    EXPECT_FALSE(popUp->isOpen());
    EXPECT_EQ(popUp->getPanel()->getPosition(), (UUPoint{10, 200}));
    EXPECT_FALSE(popUp->getLine(3)->isShown());
}

TEST_F(PopUp, HighScoresListTheTenBestAndLeaveEmptyPlacesEmpty) {
    std::vector<HighScore> users;
    for (int i = 0; i < 12; ++i)
        users.push_back({"u" + std::to_string(i), 100 + i});
    // u5 rises from 105 to 111 and ties with u11; the later entry comes first. With twelve users,
    // u1 (101) and u0 (100) fall off the end.
    users[5].score = 111; // as high as u11, and earlier in the list
    popUp->showHighScores(users);
    EXPECT_EQ(texts(), (std::vector<std::string>{"111 u11\n", "111 u5\n", "110 u10\n", "109 u9\n",
                                                 "108 u8\n", "107 u7\n", "106 u6\n", "104 u4\n",
                                                 "103 u3\n", "102 u2\n"}));
    // Three users after ten: the other seven lines must lose their earlier text.
    popUp->showHighScores({{"a", 5}, {"b", 7}, {"c", 6}});
    EXPECT_EQ(texts(),
              (std::vector<std::string>{"7 b\n", "6 c\n", "5 a\n", "", "", "", "", "", "", ""}));
    EXPECT_FALSE(popUp->isOpen());
    EXPECT_FALSE(popUp->getLine(0)->isShown());

    // A new list leaves an open pop-up open, just as it left the closed one closed above.
    popUp->open();
    popUp->showHighScores({{"d", 1}});
    EXPECT_TRUE(popUp->isOpen());
    EXPECT_EQ(texts()[0], "1 d\n");
}

} // namespace
