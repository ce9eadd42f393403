// A screen-layout record with every widget kind: molecules by kind in row order, on the
// layer base, found again by their ids; a grabber without an event; the active edit field.
#include "framework/mm/stage/MMVisualMolecule.h"
#include "game/content/testsupport/WidgetTestSupport.h"
#include "game/content/widgets/ButtonMolecule.h"
#include "game/content/widgets/InputGrabberMolecule.h"
#include "game/content/widgets/OneLineTextEditMolecule.h"
#include "game/content/widgets/RadioButtonGroup.h"
#include "game/content/widgets/ScrollingListMolecule.h"
#include "game/content/widgets/TextBoxMolecule.h"
#include "game/flow/program/ScreenLayout.h"

using namespace widgettest;

namespace {

// Builds layout records row by row and loads them as a ScreenLayout. The helpers add a widget's
// record and return its index, which a test puts under the key of that widget's kind; make() comes
// last, once the rows are in place.
class ScreenLayoutTest : public WidgetTest {
  protected:
    void SetUp() override {
        WidgetTest::SetUp();
        const int32_t font = addFont("Text", addGlyphs(0x000000AA));
        fontList = addFontList({font});
        look = addPicture(20, 20, 0x00000010).index();
    }
    // A 20 x 20 button at x posting {code, value}.
    int32_t button(int16_t x, int32_t code, int32_t value) {
        // Key 4 is the button's own layer, 2: it reads back as 102 over a base of 100 and as 2
        // without a base. Keys 5 and 6 are the event code and value that the lookups compare.
        return add(
            Record().point(1, x, 100).i32(2, pictureId(look)).i32(4, 2).i32(5, code).i32(6, value));
    }
    int32_t textBox(int32_t id) {
        return add(Record().text(0, "Text").i32(1, 3).rect(2, 0, 150, 100, 180).i32(10, id));
    }
    // Fields are 30 high, so tops of 10 and 50 give 10 to 40 and 50 to 80 without overlap.
    int32_t editField(int32_t id, int16_t top) {
        return add(Record()
                       .i32(0, id)
                       .text(1, "Text")
                       .i32(2, 4)
                       .rect(3, 100, top, 200, int16_t(top + 30))
                       .u16(4, 32)
                       .i32(5, soundId(0)));
    }
    // The layout goes in after the rows it refers to; then the scripts are opened, and the font
    // list is made before the widgets that name its fonts.
    std::unique_ptr<ScreenLayout> make(const Record& layout) {
        const int32_t index = add(layout);
        openScripts();
        makeFontList(fontList);
        return std::make_unique<ScreenLayout>(&scene, scriptId(index));
    }
    int32_t fontList = 0;
    int16_t look = 0;
};

TEST_F(ScreenLayoutTest, EveryKindInRowOrderOnTheLayerBaseFoundByItsIds) {
    Record layout;
    layout.i32(0, 100);
    // The picture's own layer is 5, expected as 100 + 5 = 105 once the base is added.
    const int32_t picture = add(Record().i32(0, pictureId(look)).point(1, 300, 0).i32(2, 5));
    layout.ref(2, picture);
    for (int i = 0; i < 3; ++i)
        layout.ref(4, button(int16_t(30 * i), i == 2 ? 28 : 18, i)); // two alike: 18
    layout.ref(5, button(90, 18, 7));
    layout.ref(5, button(120, 26, 1));
    Record group;
    // The group names its button before that record exists: with n records so far the group
    // becomes n and the button n + 1. Adding anything between the two would make the reference
    // point at the wrong record.
    const int32_t groupIndex = add(group.ref(0, static_cast<int32_t>(records.size()) + 1));
    button(150, 12, 0);
    layout.ref(6, groupIndex);
    // The larger id comes first, so row order and id order cannot be confused below.
    layout.ref(7, textBox(9));
    layout.ref(7, textBox(4));
    const int32_t arrow = add(Record().point(1, 0, 200).i32(2, pictureId(look)));
    layout.ref(8, add(Record()
                          .ref(0, arrow)
                          .ref(1, arrow)
                          .rect(2, 300, 100, 400, 120)
                          .u16(3, 0)
                          .u16(4, 3)
                          .i32(10, 24)
                          .text(11, "Text")));
    layout.ref(9, editField(0, 10));
    layout.ref(9, editField(3, 50));
    const auto l = make(layout);

    EXPECT_EQ(l->getLayerBase(), 100);
    ASSERT_NE(l->getPicture(0), nullptr);
    EXPECT_EQ(l->getPicture(0)->getVisual()->getLayer(), 105);
    EXPECT_EQ(l->getPushButtonCount(), 3);
    EXPECT_EQ(l->getToggleButtonCount(), 2);
    ButtonMolecule* b = nullptr;
    // Indexes run on from push buttons to toggles: 0 to 2 are the push buttons, 3 and 4 the
    // toggles.
    ASSERT_TRUE(l->getButtonAt(3, b)); // the first toggle, from its own key-5 row
    EXPECT_EQ(b->getMouse()->getEventValue(), 7);
    EXPECT_EQ(b->getVisual()->getLayer(), 102);
    // One past the end, 3 + 2 = 5: the call fails and also clears the pointer left from the lookup
    // above.
    EXPECT_FALSE(l->getButtonAt(5, b));
    EXPECT_EQ(b, nullptr);
    ASSERT_TRUE(l->findButton(18, b)); // the push button that comes first
    EXPECT_EQ(b->getMouse()->getEventValue(), 0);
    // Code 18 is shared by three buttons with values 0, 1 and 7; the value singles out the toggle
    // at index 3.
    ASSERT_TRUE(l->findButtonWithValue(18, 7, b));
    EXPECT_EQ(b, [&] {
        ButtonMolecule* t;
        l->getButtonAt(3, t);
        return t;
    }());
    ASSERT_TRUE(l->findButtonWithValue(28, 2, b));
    // Code and value must match on the same button: 28 occurs only with value 2.
    EXPECT_FALSE(l->findButtonWithValue(28, 0, b));
    EXPECT_FALSE(l->findButton(99, b));

    RadioButtonGroup* g = nullptr;
    // A group is found by the code of a button in it. Code 18 belongs only to buttons outside the
    // group, so it finds none.
    EXPECT_TRUE(l->findRadioGroup(12, g));
    EXPECT_FALSE(l->findRadioGroup(18, g));
    TextBoxMolecule *first = nullptr, *box = nullptr;
    ASSERT_TRUE(l->getFirstTextBox(first));
    ASSERT_TRUE(l->findTextBox(4, box));
    EXPECT_NE(box, first);
    EXPECT_TRUE(l->findTextBox(9, box));
    EXPECT_EQ(box, first);
    EXPECT_FALSE(l->findTextBox(0, box));
    ScrollingListMolecule* list = nullptr;
    EXPECT_TRUE(l->findScrollingList(24, list));
    EXPECT_FALSE(l->findScrollingList(5, list));

    OneLineTextEditMolecule* edit = nullptr;
    int32_t id = 0;
    EXPECT_FALSE(l->getActiveEditFieldId(id));
    // The failed call overwrites the 0 set above with -1, because 0 is a real field id here.
    EXPECT_EQ(id, -1);
    ASSERT_TRUE(l->findEditField(3, edit));
    edit->activate();
    EXPECT_TRUE(l->getActiveEditFieldId(id));
    EXPECT_EQ(id, 3);
    // Lookup goes by id, not position: there are two fields, but their ids are 0 and 3.
    EXPECT_FALSE(l->findEditField(1, edit));
    EXPECT_EQ(l->getInputGrabber(), nullptr);
}

TEST_F(ScreenLayoutTest, WithoutABaseWidgetsKeepTheirLayersAndAGrabberWithoutAnEventPostsNothing) {
    Record layout;
    layout.ref(3, add(Record().rect(0, 0, 0, 320, 240).i32(1, 900)));
    layout.ref(4, button(10, 18, 0));
    const auto l = make(layout);
    ASSERT_NE(l->getInputGrabber(), nullptr);
    // The layout has no key 0, so nothing is added: 900 stays 900, and the button below stays on
    // 2.
    EXPECT_EQ(l->getInputGrabber()->getVisual()->getLayer(), 900);
    ButtonMolecule* b = nullptr;
    ASSERT_TRUE(l->getButtonAt(0, b));
    EXPECT_EQ(b->getVisual()->getLayer(), 2);
    // The point is inside the button's 10 to 30 by 100 to 120, so without the grabber its event 18
    // would be posted.
    harness.click(15, 105); // the grabber lies over the button and takes the click
    harness.character('x');
    cycle();
    EXPECT_TRUE(log.take().empty());
}

TEST_F(ScreenLayoutTest, AGrabberWithAnEventPostsItForClicksAndTypedKeysAndMayTakeTheFocus) {
    Record layout;
    layout.ref(3, add(Record().rect(0, 0, 0, 320, 240).i32(1, 10).i32(2, 1).u16(4, 0)));
    const auto l = make(layout);
    ASSERT_NE(l->getInputGrabber(), nullptr);
    // Nothing in the test activates the grabber; it is active as soon as the layout is built.
    EXPECT_TRUE(l->getInputGrabber()->isActive());
    harness.click(50, 50);
    harness.character('x');
    cycle();
    // Parentheses make this two equal events, one for the click and one for the key. Key 2 of the
    // grabber's record supplies the code, 1.
    EXPECT_EQ(log.take(), (std::vector<EMEvent>(2, {1, -1, 0, 0})));
}

TEST_F(ScreenLayoutTest, AKindWithoutRowsIsEmptyAndDestroyingLeavesNothingToFind) {
    Record layout;
    layout.ref(4, button(10, 18, 0));
    layout.ref(4, add(Record())); // a button of an empty record still makes a molecule
    const auto l = make(layout);
    EXPECT_EQ(l->getPictureCount(), 0);
    EXPECT_EQ(l->getTextBoxCount(), 0);
    TextBoxMolecule* box = nullptr;
    EXPECT_FALSE(l->getFirstTextBox(box));
    l->destroyMolecules(); // no game display here: the molecules stay with the scene
    ButtonMolecule* b = nullptr;
    // Index 0 held a button until the molecules were destroyed; now the lookup fails and the count
    // is back to 0.
    EXPECT_FALSE(l->getButtonAt(0, b));
    EXPECT_EQ(l->getPushButtonCount(), 0);
}

} // namespace
