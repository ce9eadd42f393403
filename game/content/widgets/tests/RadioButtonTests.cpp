/*
 * Checks that a radio group keeps its selection right through calls by index and by value, through
 * clicks and through disabling, and that a held arrow button repeats its clicks on time. A test
 * adds its records first, then opens the scripts, then builds the widgets on the script ids. Input
 * goes in through the harness, and the results are read from the widgets, the event log or a
 * counting callback.
 */
#include "game/content/testsupport/WidgetTestSupport.h"
#include "game/content/widgets/RadioButtonGroup.h"

using namespace widgettest;

namespace {

class Radio : public WidgetTest {
  protected:
    void SetUp() override {
        WidgetTest::SetUp();
        look = addPicture(20, 20, 0x00000010).index();
        overlay = addPicture(20, 20, 0x00000020).index();
    }
    // Buttons with values 1 to count, 30 pixels apart, posting event 60; returns the group.
    int32_t addGroup(int count) {
        Record group;
        // The group is added before its buttons, so it must name indexes that are not there yet:
        // with n records present it becomes n and its buttons n + 1 onwards. After a group of four
        // at 0, a group of one takes 5 and its button 6.
        const int32_t first = static_cast<int32_t>(records.size()) + 1;
        for (int i = 0; i < count; ++i)
            group.ref(0, first + i);
        const int32_t index = add(group);
        for (int i = 0; i < count; ++i)
            add(Record()
                    .point(1, int16_t(30 * i), 0)
                    .i32(2, pictureId(look))
                    .i32(13, pictureId(overlay))
                    .i32(5, 60)
                    .i32(6, i + 1));
        return index;
    }
    std::vector<bool> selectedLooks(const RadioButtonGroup& g) {
        std::vector<bool> out;
        for (int16_t i = 0; i < g.count(); ++i)
            out.push_back(g.getVisual(i)->isSelected());
        return out;
    }
    int16_t look = 0, overlay = 0;
};

TEST_F(Radio, SelectionByIndexValueAndClick) {
    const int32_t g4 = addGroup(4);
    openScripts();
    RadioButtonGroup group(&scene, scriptId(g4), 5);
    EXPECT_EQ(group.getSelected(), -1);
    // Values start at 1 and indexes at 0, so value 3 selects index 2.
    group.selectValue(3);
    EXPECT_EQ(group.getSelected(), 2);
    EXPECT_EQ(selectedLooks(group), (std::vector<bool>{false, false, true, false}));
    // A value that no button has clears the selection.
    group.selectValue(9);
    EXPECT_EQ(group.getSelected(), -1);
    EXPECT_EQ(selectedLooks(group), (std::vector<bool>(4, false)));
    group.select(7);
    EXPECT_EQ(group.getSelected(), -1);

    harness.move(35, 5);
    harness.cycles(1);
    harness.click(35, 5);
    harness.click(35, 5); // the selected one again: selected, posted again
    EXPECT_EQ(group.getSelected(), 1);
    EXPECT_EQ(log.take(), (std::vector<EMEvent>(2, {60, 2, 0, 0})));
}

TEST_F(Radio, DisablingTheSelectedButtonMovesTheSelectionToTheNearestEnabledOne) {
    const int32_t g4 = addGroup(4);
    const int32_t g1 = addGroup(1);
    openScripts();
    RadioButtonGroup group(&scene, scriptId(g4), 5);
    // setButtonEnabled takes a value, where getSelected gives an index: with value 1 off,
    // disabling the selected value 2 (index 1) leaves index 2 as the nearest enabled button.
    group.setButtonEnabled(1, false);
    group.selectValue(2);
    group.setButtonEnabled(2, false);
    EXPECT_EQ(group.getSelected(), 2);
    group.setButtonEnabled(4, false);
    group.setButtonEnabled(3, false); // index 2: 1 and 3 are disabled, then 0 too
    EXPECT_EQ(group.getSelected(), 2);

    RadioButtonGroup single(&scene, scriptId(g1), 5);
    single.select(0);
    // With no other button to go to, the selection stays on the disabled one.
    single.setButtonEnabled(1, false);
    EXPECT_EQ(single.getSelected(), 0);
    EXPECT_FALSE(single.getVisual(0)->isEnabled());
}

class Repeats : public Radio {
  protected:
    struct Count : ClickCallback {
        void clicked(int32_t) override { ++clicks; }
        int clicks = 0;
    };
    // Holds the button for heldMs in 50 ms cycles, then releases it; the clicks after each
    // 100 ms and at the end.
    std::vector<int> hold(int32_t delay, int32_t interval, int32_t heldMs) {
        add(Record().point(1, 0, 0).i32(2, pictureId(look)));
        openScripts();
        MMScriptHandle record;
        record.openWithKind(scriptId(0), 26);
        ButtonVisual visual(record, 1);
        Count count;
        ListBoxButtonMouse mouse(&stage, &visual, record, false, &count, delay, interval);
        visual.setMouseInterpreter(&mouse);
        scene.getTopEnclosure()->addVisual(&visual);
        harness.move(5, 5);
        harness.cycles(1);
        harness.press(5, 5);
        harness.cycles(1);
        std::vector<int> seen;
        for (int32_t t = 50; t <= heldMs; t += 50) {
            harness.cycles(1, 50);
            if (t % 100 == 0)
                seen.push_back(count.clicks);
        }
        // The release inside the button adds the last click: after a delay of 500, the repeats
        // from 500 to 1000 ms make six and the release the seventh.
        harness.release(5, 5);
        harness.cycles(1);
        seen.push_back(count.clicks);
        // The visual is a local, so the enclosure must let go of it before this method returns.
        scene.getTopEnclosure()->removeVisual(&visual);
        return seen;
    }
};

TEST_F(Repeats, HeldArrowRepeatsAfterTheDelayAtTheInterval) {
    EXPECT_EQ(hold(500, 100, 1000), (std::vector<int>{0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(Repeats, NoRepeatWithoutADelay) {
    // A delay of 0 turns repeating off; the one click comes from the release.
    EXPECT_EQ(hold(0, 100, 300), (std::vector<int>{0, 0, 0, 1}));
}

} // namespace
