// The projection screen: lowering with its event, reset, the picture sets and the caption.
#include "framework/mm/stage/MMVisualMolecule.h"
#include "game/content/characters/PauseNotifyAnimation.h"
#include "game/content/testsupport/WidgetTestSupport.h"
#include "game/content/widgets/ButtonMolecule.h"
#include "game/content/widgets/ProjectionScreen.h"
#include "game/content/widgets/TextBoxVisual.h"

using namespace widgettest;

namespace {

const EMEvent LOWERED{56, 0, 0, 0};

class ProjectionScreenTest : public WidgetTest {
  protected:
    // A screen whose label 1 (up) and 5 (lowering) each play 100 ms and rest, with the
    // given number of pictures and alternatives for each.
    std::unique_ptr<ProjectionScreen> make(int pictureCount, bool caption = false) {
        // All labels of the animation share this one frame, since the tests look at states and
        // timing and not at the animation's drawing.
        const int32_t frame = pictureId(addPicture(8, 8, 0xFF808080).index());
        const int32_t animation = addAnimation(restingAnimation({1, 5, 6}, frame));
        Record screen;
        screen.ref(0, animation).u16(1, 5).u16(2, 6);
        for (int i = 0; i < pictureCount; ++i) {
            own.push_back(pictureId(addPicture(4, 4, 0xFF000010 + uint32_t(i)).index()));
            screen.ref(3, add(Record().i32(0, own.back()).point(1, int16_t(10 * i), 0).i32(2, 1)));
        }
        // The alternatives of set n go into field 3 + n, thus fields 4 to 6, with the field
        // repeated once per picture in picture order. alternatives is indexed by the set number;
        // its entry 0 stays empty because set 0 means the pictures in own.
        for (uint16_t set = 1; set <= 3; ++set)
            for (int i = 0; i < pictureCount; ++i) {
                alternatives[set].push_back(pictureId(addPicture(4, 4, 0xFF000100 * set).index()));
                screen.i32(uint16_t(3 + set), alternatives[set].back());
            }
        int32_t fonts = -1;
        if (caption) {
            fonts = addFontList({addFont("Caption", addGlyphs(0x000000AA))});
            screen.ref(7, add(Record().text(0, "Caption").i32(1, 2).rect(2, 0, 0, 40, 20)));
        }
        const int32_t index = add(screen);
        openScripts();
        if (caption)
            makeFontList(fonts);
        return std::make_unique<ProjectionScreen>(&scene, scriptId(index));
    }
    // True only when each picture has state 1. A screen without pictures also gives true, so this
    // says nothing about such a screen.
    bool shown(const ProjectionScreen& screen) {
        for (int32_t i = 0; i < screen.getPictureCount(); ++i)
            if (screen.getPicture(i)->getState() != 1)
                return false;
        return true;
    }
    // Cycles of 20 ms until the animation rests, at most 50.
    void settle(const ProjectionScreen& screen) {
        // The limit of 50 cycles, or 1 s, is ample for a label of 100 ms. An animation that never
        // rests then fails the checks that follow and does not hang the test.
        for (int i = 0; i < 50 && screen.getAnimation()->isWatching(); ++i)
            cycle(20);
    }
    int32_t pictureOf(const ProjectionScreen& screen, int32_t i) {
        return static_cast<PictureVisual*>(screen.getPicture(i)->getVisual())->getPicture().getId();
    }
    std::vector<int32_t> own;
    std::vector<int32_t> alternatives[4];
};

// Follows the whole path: STARTING until the first label rests, UP, LOWERING from the call of
// lower, and DOWN when the lowering label rests. The event and the pictures both belong to that
// last change, so neither may be there after the first 20 ms of the 100 ms.
TEST_F(ProjectionScreenTest, LowerPostsOnceWhenDownAndThenShowsThePictures) {
    auto screen = make(2);
    EXPECT_EQ(screen->getState(), ProjectionScreen::STARTING);
    EXPECT_EQ(screen->getRaiseLabel(), 6);
    settle(*screen);
    EXPECT_EQ(screen->getState(), ProjectionScreen::UP);
    EXPECT_TRUE(log.take().empty());
    screen->lower(LOWERED);
    EXPECT_EQ(screen->getState(), ProjectionScreen::LOWERING);
    cycle(20);
    EXPECT_FALSE(shown(*screen));
    EXPECT_TRUE(log.take().empty());
    settle(*screen);
    EXPECT_EQ(screen->getState(), ProjectionScreen::DOWN);
    EXPECT_TRUE(shown(*screen));
    EXPECT_EQ(log.take(), std::vector<EMEvent>{LOWERED});
    // Another second of cycles shows that resting in the down position does not post again.
    for (int i = 0; i < 20; ++i)
        cycle(50);
    EXPECT_TRUE(log.take().empty());
}

TEST_F(ProjectionScreenTest, SecondLowerDropsTheFirstEvent) {
    auto screen = make(1);
    settle(*screen);
    screen->lower({56, 1, 0, 0});
    cycle(20);
    // This comes 20 ms into the first lowering, while its event is still waiting. The new event
    // takes its place, so {56, 1} is never posted.
    screen->lower({56, 2, 0, 0});
    settle(*screen);
    EXPECT_EQ(log.take(), (std::vector<EMEvent>{{56, 2, 0, 0}}));
}

TEST_F(ProjectionScreenTest, ResetWhileLoweringPostsNothingAndHides) {
    auto screen = make(2);
    settle(*screen);
    screen->lower(LOWERED);
    cycle(20);
    // The reset cuts the lowering off after 20 of its 100 ms. The state is UP at once, without a
    // cycle in between, and the second of cycles below would bring out an event or a picture left
    // over from the lowering.
    screen->reset();
    EXPECT_EQ(screen->getState(), ProjectionScreen::UP);
    for (int i = 0; i < 20; ++i)
        cycle(50);
    EXPECT_TRUE(log.take().empty());
    EXPECT_FALSE(screen->getPicture(0)->getState() == 1);
    EXPECT_EQ(screen->getState(), ProjectionScreen::UP);
}

// The sets are switched without settling first, so the choice does not depend on the screen being
// down. Each set replaces the pictures place by place: with set 2, picture 1 becomes
// alternatives[2][1].
TEST_F(ProjectionScreenTest, PictureSetsSwitchAndSetZeroRestores) {
    auto screen = make(2);
    for (int16_t set = 1; set <= 3; ++set) {
        screen->selectPictureSet(set);
        EXPECT_EQ(pictureOf(*screen, 0), alternatives[set][0]);
        EXPECT_EQ(pictureOf(*screen, 1), alternatives[set][1]);
    }
    screen->selectPictureSet(0);
    EXPECT_EQ(pictureOf(*screen, 0), own[0]);
    EXPECT_EQ(pictureOf(*screen, 1), own[1]);
    screen->selectPictureSet(4); // no such set: nothing changes
    EXPECT_EQ(pictureOf(*screen, 1), own[1]);
}

// The caption names whom it is given over the pictures, shown and hidden with them.
TEST_F(ProjectionScreenTest, TheCaptionShowsItsTextWithThePictures) {
    auto screen = make(1, true);
    ASSERT_NE(screen->getCaption(), nullptr);
    const auto* caption = static_cast<const TextBoxVisual*>(screen->getCaption()->getVisual());
    // The text is set while the caption is still hidden and has to be there when the lowering
    // shows it.
    screen->setCaption("Player #1");
    EXPECT_STREQ(caption->getText(), "Player #1");
    EXPECT_EQ(caption->getLayer(), 2);
    settle(*screen);
    EXPECT_FALSE(caption->isShown());
    screen->lower(LOWERED);
    settle(*screen);
    EXPECT_TRUE(caption->isShown());
    screen->reset();
    EXPECT_FALSE(caption->isShown());
}

// The event hangs on the animation coming to rest and not on a picture being shown, so whoever
// waits for it goes on even when the record names no pictures.
TEST_F(ProjectionScreenTest, ScreenWithoutPicturesStillPosts) {
    auto screen = make(0);
    settle(*screen);
    screen->lower(LOWERED);
    settle(*screen);
    EXPECT_EQ(log.take(), std::vector<EMEvent>{LOWERED});
}

} // namespace
