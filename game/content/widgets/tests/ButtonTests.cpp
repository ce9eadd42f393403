/*
 * Builds button records, opens them as scripts and drives the buttons made from them with
 * simulated pointer input, then compares the picture shown, the events logged and the speech
 * channel with what is expected. Records are added before openScripts, and a button is made
 * afterwards by its record's place in the order of adding. Taking the log empties it, so a check
 * sees only what was posted since the one before.
 */
#include "game/content/testsupport/WidgetTestSupport.h"
#include "game/content/widgets/ButtonMolecule.h"
#include "game/content/widgets/ClickCallback.h"

using namespace widgettest;

namespace {

enum Look { NORMAL, HIGHLIGHTED, PRESSED };

class Buttons : public WidgetTest {
  protected:
    void SetUp() override {
        WidgetTest::SetUp();
        normal = addPicture(20, 20, 0x00000010).index();
        highlighted = addPicture(20, 20, 0x00000020).index();
        pressed = addPicture(20, 20, 0x00000030).index();
        const MMPictureReference hotPicture = addPicture(20, 20, 0x00000040, MM_COLOUR_KEY);
        hot = hotPicture.index();
        pictures.setPixel(hotPicture, 0, 0, 0xFF000000); // a transparent corner
        overlay = addPicture(40, 10, 0x00000050).index();
    }
    // A button at (10, 10): its looks, event {type, 5}.
    Record button(int32_t type) {
        return Record()
            .point(1, 10, 10)
            .i32(2, pictureId(normal))
            .i32(7, pictureId(hot))
            .i32(9, pictureId(highlighted))
            .i32(11, pictureId(pressed))
            .i32(5, type)
            .i32(6, 5);
    }
    std::unique_ptr<ButtonMolecule> make(int32_t index, bool actOnPress = false,
                                         int16_t layer = 10) {
        MMScriptHandle record;
        record.openWithKind(scriptId(index), 26);
        return std::make_unique<ButtonMolecule>(&scene, record, layer, actOnPress);
    }
    // The look is read from the picture shown; a picture that is neither the highlighted nor the
    // pressed one counts as NORMAL.
    Look look(const ButtonMolecule& b) const {
        const int16_t shown = b.getVisual()->getPicture().index();
        return shown == highlighted ? HIGHLIGHTED : shown == pressed ? PRESSED : NORMAL;
    }
    // The button covers (10, 10) to (30, 30), so (20, 20) is on it and (100, 100) off it, while
    // (10, 10) is exactly the transparent pixel (0, 0) of its hot picture. BUTTON_HELD makes a
    // move a drag. A name that matches nothing only runs the cycle.
    void step(const std::string& what) {
        if (what == "over")
            harness.move(20, 20);
        else if (what == "down")
            harness.press(20, 20);
        else if (what == "up")
            harness.release(20, 20);
        else if (what == "off")
            harness.move(100, 100, MMStageEvent::BUTTON_HELD);
        else if (what == "back")
            harness.move(20, 20, MMStageEvent::BUTTON_HELD);
        else if (what == "up outside")
            harness.release(100, 100);
        else if (what == "corner down")
            harness.press(10, 10);
        else if (what == "corner up")
            harness.release(10, 10);
        else if (what == "leave")
            harness.move(100, 100);
        harness.cycles(1);
    }

    int16_t normal = 0, highlighted = 0, pressed = 0, hot = 0, overlay = 0;
};

// A release outside leaves the button highlighted although the pointer is at (100, 100); only the
// next move without a held button turns it normal, which is why "drag off and release" and
// "released outside, then moved" end differently.
TEST_F(Buttons, MouseSequences) {
    struct Case {
        const char* name;
        bool actOnPress;
        std::vector<std::string> steps;
        size_t events;
        Look look;
    } cases[] = {
        {"hover", false, {"over"}, 0, HIGHLIGHTED},
        {"held down", false, {"over", "down"}, 0, PRESSED},
        {"click", false, {"over", "down", "up"}, 1, HIGHLIGHTED},
        {"click on press", true, {"over", "down"}, 1, PRESSED},
        {"double click", false, {"over", "down", "up", "down", "up"}, 2, HIGHLIGHTED},
        {"drag off and release", false, {"over", "down", "off", "up outside"}, 0, HIGHLIGHTED},
        {"drag off and back", false, {"over", "down", "off", "back", "up"}, 1, HIGHLIGHTED},
        {"released outside, then moved", false, {"over", "down", "up outside", "leave"}, 0, NORMAL},
        {"transparent pixel", false, {"corner down", "corner up"}, 0, NORMAL},
        {"left", false, {"over", "leave"}, 0, NORMAL},
    };
    add(button(40));
    openScripts();
    for (const Case& c : cases) {
        auto b = make(0, c.actOnPress);
        for (const std::string& s : c.steps)
            step(s);
        const std::vector<EMEvent> events = log.take();
        EXPECT_EQ(events.size(), c.events) << c.name;
        if (!events.empty()) {
            EXPECT_EQ(events[0], (EMEvent{40, 5, 0, 0})) << c.name;
        }
        EXPECT_EQ(look(*b), c.look) << c.name;
        // Cases such as "held down" end in the middle of a click. The pointer leaves with no
        // button held and the log is emptied, so that the next case starts from a normal look and
        // a count of zero.
        step("leave");
        log.take();
    }
}

TEST_F(Buttons, ParentChainGivesWhatTheRecordLeavesOutUpTo99Records) {
    const int32_t parent = add(button(41));
    add(Record().ref(0, parent).point(1, 100, 100));
    // 150 records, each naming the next as its parent; the last gives the event type.
    const int32_t chain = static_cast<int32_t>(records.size());
    for (int32_t i = 0; i < 149; ++i)
        add(Record().ref(0, chain + i + 1).point(1, 200, 0).i32(2, pictureId(normal)).i32(5, 3));
    add(Record().i32(5, 42));
    openScripts();

    // Record 1 gives only its parent and a position. Its own (100, 100) wins over the parent's
    // (10, 10), while the pictures, the type 41 and the value 5 come from the parent, so a click
    // at (110, 110) hits and posts {41, 5}.
    auto child = make(1);
    EXPECT_EQ(child->getVisual()->getPosition(), (UUPoint{100, 100}));
    harness.click(110, 110);
    EXPECT_EQ(log.take(), (std::vector<EMEvent>{{41, 5, 0, 0}}));

    auto deep = make(chain);
    EXPECT_EQ(deep->getMouse()->getEventType(), 3); // record 150's type 42 lies beyond the 99th
}

// The button has a sound in field 18, and its event comes only once that sound has ended. The
// second press and release fall into the sound and add no event, so one event is logged after 20
// cycles of 20 ms, or 400 ms. The last round has no release: with actOnPress the press alone is
// enough.
TEST_F(Buttons, EventOfTheReleaseSoundWaitsForItsEnd) {
    add(button(43).i32(18, soundId(0)));
    openScripts();
    auto b = make(0, true);
    step("over");
    step("down");
    EXPECT_TRUE(log.take().empty());
    step("up");
    step("down"); // ignored while the sound plays
    step("up");
    for (int i = 0; i < 20; ++i)
        cycle(20);
    EXPECT_EQ(log.take(), (std::vector<EMEvent>{{43, 5, 0, 0}}));
    step("down");
    for (int i = 0; i < 20; ++i)
        cycle(20);
    EXPECT_EQ(log.take().size(), 1u);
}

// Visual and mouse are built by hand here because make passes no callback. Type 95 reaches the
// callback with the record's value 5 and posts nothing to the event queue.
TEST_F(Buttons, TypesFrom90OnOnlyTellTheCallback) {
    struct Values : ClickCallback {
        void clicked(int32_t value) override { values.push_back(value); }
        std::vector<int32_t> values;
    } callback;
    add(button(95));
    openScripts();
    MMScriptHandle record;
    record.openWithKind(scriptId(0), 26);
    ButtonVisual visual(record, 1);
    ButtonMouse mouse(&stage, &visual, record, false, &callback);
    visual.setMouseInterpreter(&mouse);
    scene.getTopEnclosure()->addVisual(&visual);
    harness.move(20, 20);
    harness.cycles(1);
    harness.click(20, 20);
    // The visual is a local of this test, so the enclosure has to let go of it before the test
    // ends.
    scene.getTopEnclosure()->removeVisual(&visual);
    EXPECT_EQ(callback.values, std::vector<int32_t>{5});
    EXPECT_TRUE(log.take().empty());
}

// Ten cycles of 200 ms are 2 s, too short for the help's delay, and twenty are 4 s, long enough.
// Leaving in between starts the delay afresh.
TEST_F(Buttons, HelpSpeaksOnceAfterTheDelayUnlessThePointerLeaves) {
    add(button(40).i32(20, soundId(2)).u16(21, 3));
    add(button(40).i32(20, soundId(2)));
    openScripts();
    auto b = make(0);
    step("over");
    for (int i = 0; i < 10; ++i)
        cycle(200);
    step("leave");
    EXPECT_FALSE(services->speech.isPlaying());

    step("over");
    for (int i = 0; i < 20; ++i)
        cycle(200);
    EXPECT_TRUE(services->speech.isPlaying());
    EXPECT_EQ(services->speech.soundId(), soundId(2));
    EXPECT_EQ(services->activity, 1);
    // The pointer stays on the button for another 4 s after the speech is stopped, which shows
    // that one hover speaks only once.
    services->speech.stop();
    for (int i = 0; i < 20; ++i)
        cycle(200);
    EXPECT_FALSE(services->speech.isPlaying());
    step("leave");

    services->performing = true;
    step("over");
    for (int i = 0; i < 20; ++i)
        cycle(200);
    EXPECT_FALSE(services->speech.isPlaying());
    step("leave");

    // Both records put their button at (10, 10), so the first button goes before the second is
    // hovered.
    b.reset();
    services->performing = false;
    auto quiet = make(1); // a help sound without a delay: no help
    step("over");
    for (int i = 0; i < 20; ++i)
        cycle(200);
    EXPECT_FALSE(services->speech.isPlaying());
}

TEST_F(Buttons, SelectedOverlayGrowsTheBoundsAndDisabledButtonsTakeNoHits) {
    add(button(40).i32(13, pictureId(overlay)).point(14, -10, 20));
    openScripts();
    auto b = make(0);
    EXPECT_EQ(b->getVisual()->getBoundsRect(), MMRect(10, 10, 30, 30));
    b->setSelected(true);
    // The overlay of 40 x 10 lies at (-10, 20) from the button's (10, 10), which is (0, 30) to
    // (40, 40). Joined with the button's (10, 10) to (30, 30) this gives (0, 10) to (40, 40).
    EXPECT_EQ(b->getVisual()->getBoundsRect(), MMRect(0, 10, 40, 40));
    b->setEnabled(false);
    harness.click(20, 20);
    EXPECT_TRUE(log.take().empty());
    b->setEnabled(true);
    step("over");
    harness.click(20, 20);
    EXPECT_EQ(log.take().size(), 1u);
}

} // namespace
