// Environments and the environment list: records, entering and leaving, the map progress
// and the destination animation.
#include "game/content/characters/PauseNotifyAnimation.h"
#include "game/content/environment/Environment.h"
#include "game/content/environment/EnvironmentList.h"
#include "game/content/environment/EnvironmentMolecule.h"
#include "game/content/environment/tests/EnvironmentFixture.h"

using namespace environmenttest;

namespace {

const EMEvent MAP_DONE{66, 0, 0, 0};
const EMEvent ARRIVED{64, 1, 0, 0};

class EnvironmentListTest : public EnvironmentTest {
  protected:
    // An environment record with two views, the map and destination animations, prizes and
    // the labels given for list 14.
    int32_t environment(uint16_t id, std::vector<int32_t> labels = {},
                        std::vector<int32_t> prizes = {11, 12, 13},
                        std::vector<int32_t> cabinets = {21, 22, 23, 24}) {
        const int32_t p = pictureId(addPicture(8, 8, 0xFF00FF00).index());
        const int32_t map = addAnimation(restingAnimation({1, 51, 52, 53, 54, 55, 60, 61}, p));
        const int32_t destination = addAnimation(restingAnimation({1}, p, 300));
        const int32_t still = add(Record().i32(0, p).point(1, 0, 0).i32(2, 0));
        const int32_t view0 = add(Record().ref(0, still).u16(1, 0));
        const int32_t view1 = add(Record().ref(0, still).u16(1, 0));
        Record r;
        r.u16(0, id).ref(1, still).ref(2, map).ref(3, destination);
        r.i32(4, 104).i32(5, 105).i32(6, 106).ref(7, still).ref(8, view0);
        r.rect(9, 0, 100, 320, 240).rect(10, 0, 0, 320, 100);
        r.ref(11, view0).ref(11, view1);
        for (int32_t v : prizes)
            r.i32(12, v);
        for (int32_t v : cabinets)
            r.i32(13, v);
        for (int32_t v : labels)
            r.i32(14, v);
        return add(r);
    }
    EnvironmentList& list(std::vector<int32_t> environments, int32_t warp = 0) {
        Record r;
        r.ref(0, warp).u16(1, 7);
        for (int32_t e : environments)
            r.ref(3, e);
        const int32_t index = add(r);
        openScripts();
        made = std::make_unique<EnvironmentList>(scriptId(index));
        return *made;
    }
    // Runs cycles of 20 ms, at most limit, until the condition holds.
    template <class F> bool runUntil(F condition, int limit = 200) {
        for (int i = 0; i < limit && !condition(); ++i)
            cycle(20);
        return condition();
    }
    std::unique_ptr<EnvironmentList> made;
};

TEST_F(EnvironmentListTest, ReadsEveryEnvironmentInJourneyOrder) {
    const int32_t a = environment(7), b = environment(9, {}, {31}, {41});
    EnvironmentList& environments = list({a, b, a});
    ASSERT_EQ(environments.getCount(), 3);
    EXPECT_EQ(environments.getEnvironment(1)->getId(), 9);
    EXPECT_EQ(environments.getEnvironment(2)->getIndex(), 2);
    EXPECT_EQ(environments.getEnvironment(3), nullptr);
    EXPECT_EQ(environments.getEnvironment(-1), nullptr);
    const Environment& first = *environments.getEnvironment(0);
    EXPECT_EQ(first.getWarpAnimationId(), int32_t(scriptId(0)));
    EXPECT_EQ(first.getWarpAnimationLayer(), 7);
    EXPECT_GE(first.getStillPictureRecord(), 0);
    EXPECT_EQ(first.getViewCount(), 2);
    EXPECT_EQ(first.getRectangleA(), MMRect(0, 100, 320, 240));
    MMPictureReference out;
    first.getArrivalPicture(out);
    EXPECT_EQ(out.getId(), -1); // 105 names no registered collection
}

// Prizes pair list 12 with list 13: entries of list 13 beyond list 12 are not read, and a
// prize without a cabinet picture is left out.
TEST_F(EnvironmentListTest, PrizesComeInPairs) {
    const int32_t p = pictureId(0);
    const int32_t a = environment(1, {}, {p, p, p}, {p, p, p, p});
    const int32_t b = environment(2, {}, {p, p, p}, {p});
    EnvironmentList& environments = list({a, b});
    EXPECT_EQ(environments.getEnvironment(0)->getPrizeCount(), 3);
    EXPECT_EQ(environments.getEnvironment(1)->getPrizeCount(), 1);
    MMPictureReference out(p);
    environments.getPrizeCabinetPicture(out, 0, 3);
    EXPECT_TRUE(out.isEmpty());
    environments.getPrizePicture(out, 0, 2);
    EXPECT_EQ(out.getId(), p);
    environments.getPrizePicture(out, 5, 0);
    EXPECT_TRUE(out.isEmpty());
}

TEST_F(EnvironmentListTest, MapLabelsDefaultToFiftyOnePlusPosition) {
    const int32_t a = environment(1, {61, 62, 63});
    const int32_t b = environment(2);
    EnvironmentList& environments = list({a, b});
    const std::vector<int32_t> three = {1, 61, 62, 63, 54, 55}, none = {1, 51, 52, 53, 54, 55};
    for (int32_t position = 0; position < 6; ++position) {
        EXPECT_EQ(environments.getEnvironment(0)->getMapLabel(position), three[size_t(position)]);
        EXPECT_EQ(environments.getEnvironment(1)->getMapLabel(position), none[size_t(position)]);
    }
}

TEST_F(EnvironmentListTest, EnterBuildsTheViewAndLeaveLetsItGo) {
    EnvironmentList& environments = list({environment(1), environment(2)});
    environments.leaveCurrent(); // nothing entered: nothing happens
    const int molecules = moleculeCount();
    environments.enterEnvironment(&scene, 1, 1);
    Environment* entered = environments.getEnvironment(1);
    EXPECT_EQ(Environment::getCurrent(), entered);
    EXPECT_EQ(gLayoutsMade, 1);
    EXPECT_EQ(entered->getViewIndex(), 1);
    ASSERT_NE(entered->getBackground(), nullptr);
    EXPECT_FALSE(entered->isAmbientRunning());
    EXPECT_FALSE(entered->getBackground()->isThreadQueued());
    entered->startAmbientAnimation();
    EXPECT_TRUE(entered->getBackground()->isThreadQueued());
    entered->stopAmbientAnimation();
    EXPECT_FALSE(entered->isAmbientRunning());
    entered->startAmbientAnimation();
    // Entering again replaces layout and background; a view it lacks stands for view 0.
    entered->enter(&scene, 9);
    EXPECT_EQ(entered->getViewIndex(), 0);
    EXPECT_EQ(gLayoutsMade, 2);
    EXPECT_EQ(gLayoutsDestroyed, 1);
    EXPECT_EQ(moleculeCount(), molecules + 1);
    environments.leaveCurrent();
    EXPECT_EQ(Environment::getCurrent(), nullptr);
    EXPECT_EQ(gLayoutsDestroyed, 2);
    EXPECT_EQ(moleculeCount(), molecules);
    EXPECT_FALSE(entered->isAmbientRunning());
}

// Once the stage display has closed, the scene has disposed of its molecules: leaving only
// forgets the background and the destination animation.
TEST_F(EnvironmentListTest, LeavingAfterTheDisplayClosedOnlyForgets) {
    signIn();
    EnvironmentList& environments = list({environment(1)});
    Environment& environment = *environments.getEnvironment(0);
    environments.enterEnvironment(&scene, 0, 0);
    environment.playDestinationAnimation(&scene, &ARRIVED);
    const int molecules = moleculeCount();
    gDisplayOpen = false;
    environments.leaveCurrent();
    EXPECT_EQ(moleculeCount(), molecules);
    EXPECT_EQ(environment.getBackground(), nullptr);
    EXPECT_EQ(environment.getDestinationAnimation(), nullptr);
    made.reset();
}

// A scene that closed before the environment was left has deleted the molecules itself:
// they are forgotten, and a map move without its animation posts at once.
TEST_F(EnvironmentListTest, MoleculesTheSceneDeletedAreOnlyForgotten) {
    signIn(1);
    EnvironmentList& environments = list({environment(1)});
    Environment& environment = *environments.getEnvironment(0);
    environments.enterEnvironment(&scene, 0, 0);
    environment.createMapProgressAnimation(&scene);
    environment.playDestinationAnimation(&scene, &ARRIVED);
    scene.close();
    EXPECT_EQ(moleculeCount(), 0);
    users->getFirstSignedInUser()->mapPosition[GAME_MODE_TRADITIONAL].step = 2;
    environment.moveMapProgress(&MAP_DONE);
    EXPECT_EQ(log.take(), std::vector<EMEvent>{MAP_DONE});
    environment.destroyMapProgressAnimation();
    environments.leaveCurrent();
    EXPECT_EQ(environment.getBackground(), nullptr);
    EXPECT_EQ(environment.getDestinationAnimation(), nullptr);
}

struct MapCase {
    int16_t from, to;
    int32_t position, label;
};

// From the step the animation was made at to the user's new step: step 0 after 4 is the
// arrival. The event is posted once, when the animation has paused there.
TEST_F(EnvironmentListTest, MapProgressMovesToTheUsersStep) {
    const MapCase cases[] = {{1, 2, 2, 52}, {4, 0, 5, 55}, {0, 1, 1, 51}};
    User& user = signIn();
    EnvironmentList& environments = list({environment(1)});
    Environment& environment = *environments.getEnvironment(0);
    for (const MapCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        user.mapPosition[GAME_MODE_TRADITIONAL].step = c.from;
        environment.createMapProgressAnimation(&scene);
        EXPECT_EQ(environment.getDisplayedMapPosition(), c.from);
        runUntil([&] { return !environment.getMapProgressAnimation()->isWatching(); });
        log.take();
        user.mapPosition[GAME_MODE_TRADITIONAL].step = c.to;
        environment.moveMapProgress(&MAP_DONE);
        EXPECT_EQ(environment.getDisplayedMapPosition(), c.position);
        EXPECT_TRUE(environment.isMapMoving());
        EXPECT_TRUE(log.take().empty());
        // The label's frame places channel 0 at x = label.
        EXPECT_TRUE(runUntil([&] { return !environment.isMapMoving(); }));
        EXPECT_EQ(environment.getMapProgressAnimation()->getChannelVisual(0)->getPosition().x,
                  c.label);
        EXPECT_EQ(log.take(), std::vector<EMEvent>{MAP_DONE});
        cycle(500);
        EXPECT_TRUE(log.take().empty());
        environment.destroyMapProgressAnimation();
        EXPECT_EQ(environment.getMapProgressAnimation(), nullptr);
    }
}

// A move to where the map already stands posts at once; one without an event still moves.
TEST_F(EnvironmentListTest, MapProgressWithoutAWayOrAnEvent) {
    User& user = signIn(3);
    EnvironmentList& environments = list({environment(1)});
    Environment& environment = *environments.getEnvironment(0);
    environment.createMapProgressAnimation(&scene);
    environment.moveMapProgress(&MAP_DONE);
    EXPECT_FALSE(environment.isMapMoving());
    EXPECT_EQ(log.take(), std::vector<EMEvent>{MAP_DONE});
    user.mapPosition[GAME_MODE_TRADITIONAL].step = 4;
    environment.moveMapProgress(nullptr);
    EXPECT_TRUE(environment.isMapMoving());
    EXPECT_EQ(environment.getDisplayedMapPosition(), 4);
    EXPECT_TRUE(runUntil([&] { return !environment.isMapMoving(); }));
    EXPECT_TRUE(log.take().empty());
    environment.destroyMapProgressAnimation();
    // Without a map-progress animation the event still comes.
    environment.moveMapProgress(&MAP_DONE);
    EXPECT_EQ(log.take(), std::vector<EMEvent>{MAP_DONE});
}

TEST_F(EnvironmentListTest, DestinationAnimationPostsWhenItRests) {
    EnvironmentList& environments = list({environment(1)});
    environments.enterEnvironment(&scene, 0, 0);
    Environment& environment = *environments.getEnvironment(0);
    environment.playDestinationAnimation(&scene, &ARRIVED);
    cycle(100);
    EXPECT_TRUE(log.take().empty());
    EXPECT_TRUE(runUntil([&] { return !environment.getDestinationAnimation()->isWatching(); }));
    EXPECT_EQ(log.take(), std::vector<EMEvent>{ARRIVED});
    environment.destroyDestinationAnimation();
    EXPECT_EQ(environment.getDestinationAnimation(), nullptr);
    environments.leaveCurrent();
}

// A position outside the list or the five steps (an older or damaged users file) is reset.
TEST_F(EnvironmentListTest, MapPositionsOutsideTheListAreReset) {
    User& user = signIn();
    EnvironmentList& environments = list({environment(1), environment(2)});
    struct Case {
        int16_t destination, step;
        bool kept;
    } cases[] = {{1, 4, true}, {2, 0, false}, {-1, 0, false}, {0, 5, false}, {0, -1, false}};
    for (const Case& c : cases) {
        user.mapPosition[GAME_MODE_CHALLENGE] = {c.destination, c.step};
        EXPECT_EQ(environments.checkMapPosition(user, GAME_MODE_CHALLENGE), c.kept);
        const User::MapPosition expected =
            c.kept ? User::MapPosition{c.destination, c.step} : User::MapPosition{0, 0};
        EXPECT_EQ(user.mapPosition[GAME_MODE_CHALLENGE].destination, expected.destination);
        EXPECT_EQ(user.mapPosition[GAME_MODE_CHALLENGE].step, expected.step);
    }
}

} // namespace
