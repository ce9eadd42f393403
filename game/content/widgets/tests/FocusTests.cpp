/*
 * Sends keys, characters and clicks to input grabbers and takes the application away and back,
 * then checks which molecule has the focus and which events were logged. The last focused molecule
 * is known to FocusableMolecule as a whole, not to a single grabber, so the order in which
 * grabbers are made and destroyed decides who gets the focus back.
 */
#include "game/content/testsupport/WidgetTestSupport.h"
#include "game/content/widgets/InputGrabberMolecule.h"

using namespace widgettest;

namespace {

class Focus : public WidgetTest {
  protected:
    // The caller owns the grabber returned. Its event always has the value 7, so tests tell
    // grabbers apart by type.
    InputGrabberMolecule* grabber(MMRect box, bool focus, int32_t type) {
        const EMEvent event{type, 7, 0, 0};
        return new InputGrabberMolecule(&scene, box, 999, focus, &event);
    }
    // The application goes away and comes back.
    void reactivate() {
        stage.focusLost();
        stage.applicationDeactivated();
        stage.applicationActivated();
    }
};

TEST_F(Focus, GrabberPostsForEveryButtonDownAndTypedCharacter) {
    std::unique_ptr<InputGrabberMolecule> g(grabber({0, 0, 320, 240}, true, 12));
    EXPECT_EQ(scene.getActiveMolecule(), g.get());
    for (uint8_t c : {uint8_t('a'), uint8_t('Z'), uint8_t('7'), uint8_t(0xE9)})
        harness.character(c), harness.cycles(1);
    harness.key(6); // Enter
    harness.cycles(1);
    harness.key(10); // Left
    harness.cycles(1);
    // Six inputs give four events: the characters post, 0xE9 included, while the Enter and Left
    // keys do not.
    EXPECT_EQ(log.take(), (std::vector<EMEvent>(4, {12, 7, 0, 0})));

    // BUTTON_PRESSED is what counts, with the left or the right button held: a double click
    // carries it twice and posts twice, and a drag with BUTTON_HELD alone posts nothing.
    struct Case {
        const char* name;
        std::vector<uint32_t> flags;
        int posts;
    } cases[] = {
        {"click",
         {MMStageEvent::BUTTON_HELD | MMStageEvent::BUTTON_PRESSED, MMStageEvent::BUTTON_RELEASED},
         1},
        {"double click",
         {MMStageEvent::BUTTON_HELD | MMStageEvent::BUTTON_PRESSED, MMStageEvent::BUTTON_RELEASED,
          MMStageEvent::BUTTON_HELD | MMStageEvent::BUTTON_PRESSED | MMStageEvent::DOUBLE_CLICK,
          MMStageEvent::BUTTON_RELEASED},
         2},
        {"right button",
         {MMStageEvent::RIGHT_HELD | MMStageEvent::BUTTON_PRESSED, MMStageEvent::BUTTON_RELEASED},
         1},
        {"moves and drags", {0, MMStageEvent::BUTTON_HELD, 0}, 0},
    };
    for (const Case& c : cases) {
        for (uint32_t flags : c.flags) {
            harness.move(50, 50, flags);
            harness.cycles(1);
        }
        EXPECT_EQ(log.take().size(), size_t(c.posts)) << c.name;
    }
}

TEST_F(Focus, GrabberWithoutEventLetsKeysGoOn) {
    InputGrabberMolecule g(&scene, {0, 0, 10, 10}, 1, true, nullptr);
    EXPECT_FALSE(g.handleKey({0, 'a', 0}));
    harness.click(5, 5);
    EXPECT_TRUE(log.take().empty());
}

TEST_F(Focus, ReactivationGivesTheFocusBackToTheLastFocusedMoleculeOnly) {
    std::unique_ptr<InputGrabberMolecule> first(grabber({0, 0, 10, 10}, true, 1));
    std::unique_ptr<InputGrabberMolecule> second(grabber({20, 0, 30, 10}, true, 2));
    EXPECT_EQ(FocusableMolecule::focused(), second.get());
    reactivate();
    EXPECT_EQ(scene.getActiveMolecule(), second.get());
    EXPECT_TRUE(second->isActive());
    EXPECT_FALSE(first->isActive());

    // Once the focused molecule is destroyed nobody is remembered, so the older grabber does not
    // inherit the focus at the next reactivation.
    second.reset();
    EXPECT_EQ(FocusableMolecule::focused(), nullptr);
    reactivate();
    EXPECT_FALSE(first->isActive());
}

TEST_F(Focus, ActivationNotifierPostsOncePerReactivation) {
    ApplicationActivationNotifier notifier(&scene, {57, 0, 3, 0});
    harness.cycles(2);
    // Making the notifier and running cycles posts nothing; only coming back does.
    EXPECT_TRUE(log.take().empty());
    reactivate();
    reactivate();
    EXPECT_EQ(log.take(), (std::vector<EMEvent>(2, {57, 0, 3, 0})));
}

} // namespace
