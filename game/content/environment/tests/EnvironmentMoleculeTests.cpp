// The moving background: lanes, sprites, the choice of groups and the thread's steps.
#include "game/content/environment/EnvironmentMolecule.h"
#include "game/content/environment/EnvironmentView.h"
#include "game/content/environment/tests/EnvironmentFixture.h"

#include <set>

using namespace environmenttest;

namespace {

constexpr uint32_t RED = 0xFFFF0000, BLUE = 0xFF0000FF, GREEN = 0xFF00FF00;

class MoleculeTest : public EnvironmentTest {
  protected:
    int32_t picture(int32_t w, int32_t h, uint32_t colour) {
        return pictureId(addPicture(w, h, colour).index());
    }
    // A route along y = 50 at 0.25 px/ms.
    int32_t route(int16_t x0, int16_t x1, int16_t firstX, std::vector<int32_t> pictures) {
        Record r;
        r.point(0, x0, 50).point(1, x1, 50).point(2, firstX, 0).point(3, 1, 4).u16(4, 0).u16(5, 0);
        for (int32_t p : pictures)
            r.i32(6, p);
        return add(r);
    }
    int32_t group(int16_t weight, int32_t pictureId, int16_t y = 50) {
        return add(Record()
                       .point(0, 0, y)
                       .point(1, 200, y)
                       .point(2, 1, 4)
                       .point(3, 1, 4)
                       .u16(4, 2)
                       .four(5, weight, 0, 200, 0)
                       .i32(6, pictureId));
    }
    int32_t view(uint16_t sprites, std::vector<int32_t> routes1, std::vector<int32_t> routes2,
                 std::vector<int32_t> groups1, std::vector<int32_t> groups2) {
        Record r;
        r.u16(1, sprites);
        for (int32_t i : routes1)
            r.ref(2, i);
        for (int32_t i : routes2)
            r.ref(3, i);
        for (int32_t i : groups1)
            r.ref(4, i);
        for (int32_t i : groups2)
            r.ref(5, i);
        return add(r);
    }
    std::unique_ptr<EnvironmentMolecule> make(int32_t viewIndex) {
        openScripts();
        views.push_back(std::make_unique<EnvironmentView>(scriptId(viewIndex)));
        return std::make_unique<EnvironmentMolecule>(&scene, *views.back(), rectangleA, rectangleB);
    }

    MMRect rectangleA{0, 100, 320, 240};
    MMRect rectangleB{0, 0, 160, 100};
    std::vector<std::unique_ptr<EnvironmentView>> views;
};

TEST_F(MoleculeTest, OneRoutePerListMakesLanesOneAndThree) {
    const int32_t p = picture(20, 10, RED);
    const int32_t r = route(0, 300, 40, {p});
    const int32_t v = view(0, {r}, {r}, {}, {});
    const int before = visualCount();
    auto molecule = make(v);
    EXPECT_NE(molecule->getLaneVisual(1, 0), nullptr);
    EXPECT_EQ(molecule->getLaneVisual(2, 0), nullptr);
    EXPECT_NE(molecule->getLaneVisual(3, 3), nullptr);
    EXPECT_EQ(molecule->getLaneVisual(4, 0), nullptr);
    EXPECT_EQ(visualCount(), before + 8);
    // Visual 0 starts at the first-start point and is the tail; each further one a touching
    // distance (20 px, 80 ms) ahead.
    EXPECT_EQ(molecule->getLaneTail(1), molecule->getLaneVisual(1, 0));
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(molecule->getLaneVisual(1, i)->getStep(), 160 + 80 * i);
    molecule.reset();
    EXPECT_EQ(visualCount(), before);
}

TEST_F(MoleculeTest, RouteThatCannotCarryPicturesMakesNoLane) {
    const int32_t noPictures = route(0, 300, 40, {});
    const int32_t v = view(0, {noPictures}, {}, {}, {});
    auto molecule = make(v);
    EXPECT_EQ(molecule->getLaneVisual(1, 0), nullptr);
    molecule->step(1000);
}

TEST_F(MoleculeTest, PicturesThatLeaveComeBackBehindTheTail) {
    const int32_t r = route(0, 300, 40, {picture(20, 10, RED), picture(20, 10, GREEN)});
    auto molecule = make(view(0, {r}, {}, {}, {}));
    // The front picture (step 400) leaves at end step (300 + 10) / 0.25 = 1240.
    ConveyorVisual* front = molecule->getLaneVisual(1, 3);
    ConveyorVisual* tail = molecule->getLaneTail(1);
    molecule->step(1240 - 400);
    EXPECT_EQ(molecule->getLaneTail(1), front);
    EXPECT_EQ(front->getStep(), tail->getStep() - 80);
    EXPECT_TRUE(front->getLayer() == 410 || front->getLayer() == 411);
}

// After a long stop the tail itself has passed its end: the lane starts again from the
// beginning.
TEST_F(MoleculeTest, StepAfterALongStopStartsTheLaneAgain) {
    const int32_t r = route(0, 300, 40, {picture(20, 10, RED)});
    auto molecule = make(view(0, {r}, {}, {}, {}));
    molecule->step(600000);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(molecule->getLaneVisual(1, i)->getStep(), 160 + 80 * i);
}

// Groups are drawn by weight among those no sprite shows: two sprites never show one group,
// a group of weight 0 is never chosen, and a sprite finds none while every group is shown.
TEST_F(MoleculeTest, SpritesShowFreeGroupsByWeight) {
    const int32_t p = picture(10, 10, BLUE);
    const int32_t g1 = group(1, p), g2 = group(0, p), g3 = group(3, p);
    auto molecule = make(view(3, {}, {}, {g1, g2, g3}, {}));
    const auto& groups = views.back()->getSpriteGroups(1);
    std::set<const SpriteGroup*> chosen;
    bool idleSeen = false;
    for (int i = 0; i < 200; ++i) {
        std::set<const SpriteGroup*> shown;
        for (const auto& sprite : molecule->getSprites(1)) {
            if (!sprite->showsGroup()) {
                idleSeen = true;
                continue;
            }
            EXPECT_TRUE(shown.insert(sprite->getGroup()).second) << "at step " << i;
            chosen.insert(sprite->getGroup());
        }
        molecule->step(50);
    }
    EXPECT_TRUE(idleSeen);
    EXPECT_EQ(chosen, (std::set<const SpriteGroup*>{groups[0].get(), groups[2].get()}));
    EXPECT_TRUE(molecule->getSprites(2).size() == 3);
    for (const auto& sprite : molecule->getSprites(2))
        EXPECT_EQ(sprite->getGroup(), nullptr);
}

TEST_F(MoleculeTest, SeededChoiceIsRepeatable) {
    const int32_t p = picture(10, 10, BLUE);
    const int32_t v = view(1, {}, {}, {group(1, p), group(1, p), group(1, p), group(1, p)}, {});
    auto picks = [&] {
        world.random.seed(99);
        auto molecule = make(v);
        const auto& groups = views.back()->getSpriteGroups(1);
        std::vector<int> indexes;
        for (int i = 0; i < 40; ++i) {
            for (size_t k = 0; k < groups.size(); ++k)
                if (groups[k].get() == molecule->getSprites(1)[0]->getGroup())
                    indexes.push_back(int(k));
            molecule->step(500);
        }
        return indexes;
    };
    const std::vector<int> first = picks();
    EXPECT_EQ(first, picks());
    EXPECT_GT(std::set<int>(first.begin(), first.end()).size(), 1u);
}

// The thread steps by the application clock: its first step after a start takes no time, and
// after a stop the next start's first step covers the whole pause.
TEST_F(MoleculeTest, ThreadStepsByTheTimeThatPassed) {
    const int32_t r = route(0, 30000, 40, {picture(20, 10, RED)});
    auto molecule = make(view(0, {r}, {}, {}, {}));
    ConveyorVisual* visual = molecule->getLaneVisual(1, 0);
    molecule->startThread();
    EXPECT_TRUE(molecule->isThreadQueued());
    cycle(0);
    cycle(50);
    EXPECT_EQ(visual->getStep(), 160);
    cycle(50);
    EXPECT_EQ(visual->getStep(), 210);
    molecule->stopThread();
    for (int i = 0; i < 10; ++i)
        cycle(100);
    EXPECT_EQ(visual->getStep(), 210);
    molecule->startThread();
    cycle(0);
    cycle(50);
    EXPECT_EQ(visual->getStep(), 210 + 1050);
}

// A view drawn on the stage: the conveyor picture cut at rectangle B's right edge, the
// sprite in rectangle A, the background left as it was elsewhere.
TEST_F(MoleculeTest, ViewFrameShowsLanesClippedAndSprites) {
    const int32_t r = route(100, 300, 120, {picture(20, 10, RED)});
    const int32_t g = add(Record()
                              .point(0, 100, 150)
                              .point(1, 300, 150)
                              .point(2, 1, 4)
                              .point(3, 1, 4)
                              .u16(4, 0)
                              .four(5, 1, 0, 0, 0)
                              .i32(6, picture(10, 10, BLUE)));
    rectangleB = MMRect(0, 0, 120, 100);
    auto molecule = make(view(1, {r}, {}, {}, {g}));
    cycle();
    // Lane 1, visual 0 at x 110 to 130, clipped at 120.
    EXPECT_EQ(harness.pixel(112, 50), RED);
    EXPECT_NE(harness.pixel(125, 50), RED);
    // The sprite waits at its start point, 10 x 10 around (100, 150).
    EXPECT_EQ(harness.pixel(100, 150), BLUE);
    molecule->step(400); // 100 px on
    cycle();
    EXPECT_EQ(harness.pixel(200, 150), BLUE);
}

} // namespace
