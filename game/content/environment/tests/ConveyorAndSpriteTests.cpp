// Conveyor pictures on their routes and sprites in their flights.
#include "game/content/environment/ConveyorVisual.h"
#include "game/content/environment/EnvironmentView.h"
#include "game/content/environment/SpriteVisual.h"
#include "game/content/environment/tests/EnvironmentFixture.h"

using namespace environmenttest;

namespace {

class ConveyorTest : public EnvironmentTest {
  protected:
    // A route record from start to end, the lane's first picture at firstX, speed 1/4 px/ms.
    int32_t addRoute(int16_t x0, int16_t x1, int16_t firstX, std::vector<int32_t> pictures,
                     int16_t overlap = 2) {
        Record route;
        route.point(0, x0, 50).point(1, x1, 50).point(2, firstX, 0).point(3, 1, 4);
        route.u16(4, uint16_t(overlap)).u16(5, 5);
        for (int32_t p : pictures)
            route.i32(6, p);
        return add(route);
    }
};

struct RouteCase {
    int16_t x0, x1, firstX;
    bool leader, reverse;
    int32_t step, first, end, left, layer;
};

TEST_F(ConveyorTest, StartsPicturesAlongTheirRoute) {
    const int32_t narrow = pictureId(addPicture(20, 10, 0xFFFF0000).index());
    const int32_t wide = pictureId(addPicture(30, 10, 0xFF00FF00).index());
    const int32_t rightward = addRoute(100, 300, 120, {narrow, wide});
    const int32_t leftward = addRoute(300, 100, 280, {narrow, wide});
    openScripts();
    const ConveyorRoute right(scriptId(rightward)), left(scriptId(leftward));
    // Speed 0.25: 20 px ahead of the start is 80 ms; a 20 px picture is seen from -40 ms
    // (its right edge at the start) to 840 ms (its left edge past the end); a follower of
    // 30 px stands (20 + 30 + 1) / 2 - 2 = 23 px (92 ms) ahead of its leader, or behind it.
    const RouteCase cases[] = {
        {100, 300, 120, false, false, 80, -40, 840, 110, 415},
        {100, 300, 120, true, false, 80 + 92, -60, 860, 143 - 15, 416},
        {100, 300, 120, true, true, 80 - 92, -60, 860, 97 - 15, 416},
        {300, 100, 280, false, false, 80, -40, 840, 280 - 10, 415},
        {300, 100, 280, true, false, 80 + 92, -60, 860, 257 - 15, 416},
    };
    for (const RouteCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.x0 << "->" << c.x1 << " leader " << c.leader << " reverse " << c.reverse);
        const ConveyorRoute& route = c.x1 > c.x0 ? right : left;
        ConveyorVisual lead(5, MMRect(0, 0, 640, 480));
        lead.startRoute(route, 0, nullptr, false);
        ConveyorVisual visual(5, MMRect(0, 0, 640, 480));
        visual.startRoute(route, c.leader ? 1 : 0, c.leader ? &lead : nullptr, c.reverse);
        EXPECT_EQ(visual.getStep(), c.step);
        EXPECT_EQ(visual.getFirstVisibleStep(), c.first);
        EXPECT_EQ(visual.getEndStep(), c.end);
        EXPECT_EQ(visual.getLayer(), c.layer);
        if (visual.isVisible())
            EXPECT_EQ(visual.getPosition(), (UUPoint{c.left, 45}));
        else
            EXPECT_EQ(visual.getBoundsRect(), MMRect());
    }
}

TEST_F(ConveyorTest, LeavesItsRouteAtTheEndStepAndAlternatesLayers) {
    const int32_t picture = pictureId(addPicture(20, 10, 0xFFFF0000).index());
    const int32_t index = addRoute(100, 300, 120, {picture});
    openScripts();
    const ConveyorRoute route(scriptId(index));
    ConveyorVisual a(5, MMRect(0, 0, 640, 480)), b(5, MMRect(0, 0, 640, 480)),
        c(5, MMRect(0, 0, 640, 480));
    a.startRoute(route, 0, nullptr, false);
    b.startRoute(route, 0, &a, false);
    c.startRoute(route, 0, &b, false);
    EXPECT_EQ(a.getLayer(), 415);
    EXPECT_EQ(b.getLayer(), 416);
    EXPECT_EQ(c.getLayer(), 415);
    a.advance(a.getEndStep() - a.getStep() - 1);
    EXPECT_FALSE(a.getBoundsRect().isEmpty());
    a.advance(1);
    EXPECT_EQ(a.getStep(), a.getEndStep());
    EXPECT_EQ(a.getBoundsRect(), MMRect());
    EXPECT_FALSE(a.containsPoint(a.getPosition().x + 1, 50));
}

// A route without pictures or with a speed of 0 carries nothing; a group without step
// pictures for every step, with a speed of 0 or a start at its end is never chosen.
TEST_F(ConveyorTest, RecordsWithoutADefinedFlightAreUnusable) {
    const int32_t good = addRoute(0, 100, 10, {pictureId(0)});
    const int32_t empty = addRoute(0, 100, 10, {});
    const int32_t still = add(Record().point(0, 0, 0).point(1, 9, 0).point(3, 0, 4).i32(6, 1));
    const int32_t stopped = add(Record().point(0, 0, 0).point(1, 9, 0).point(3, 1, 0).i32(6, 1));
    auto group = [&](int16_t weight, int16_t endX, int16_t speed, int stepPictures) {
        Record r;
        r.point(0, 0, 0)
            .point(1, endX, 0)
            .point(2, speed, 4)
            .point(3, 1, 4)
            .u16(5, uint16_t(weight));
        if (stepPictures == 0)
            r.i32(6, pictureId(0));
        for (int i = 0; i < stepPictures; ++i)
            r.i32(7, pictureId(0));
        return add(r);
    };
    const int32_t groups[] = {group(1, 50, 1, 0), group(1, 50, 1, 5), group(0, 50, 1, 0),
                              group(1, 0, 1, 0),  group(1, 50, 0, 0), group(1, 50, 1, 4)};
    openScripts();
    EXPECT_TRUE(ConveyorRoute(scriptId(good)).isUsable());
    EXPECT_FALSE(ConveyorRoute(scriptId(empty)).isUsable());
    EXPECT_FALSE(ConveyorRoute(scriptId(still)).isUsable());
    EXPECT_FALSE(ConveyorRoute(scriptId(stopped)).isUsable());
    const bool usable[] = {true, true, false, false, false, false};
    for (size_t i = 0; i < std::size(groups); ++i)
        EXPECT_EQ(SpriteGroup(scriptId(groups[i])).isUsable(), usable[i]) << "group " << i;
}

TEST_F(ConveyorTest, StepPicturesFollowTheFirstUsersJourneyStep) {
    Record r;
    r.point(0, 0, 0).point(1, 50, 0).point(2, 1, 4).point(3, 1, 4).u16(5, 1);
    for (int i = 0; i < 5; ++i)
        r.i32(7, pictureId(10 + i));
    const int32_t index = add(r);
    openScripts();
    const SpriteGroup group(scriptId(index));
    EXPECT_TRUE(group.stepPictures);
    EXPECT_EQ(group.getPicture(3), pictureId(10)); // nobody signed in: entry 0
    signIn(3);
    EXPECT_EQ(group.getPicture(0), pictureId(13));
    users->getFirstSignedInUser()->mapPosition[GAME_MODE_TRADITIONAL].step = 9;
    EXPECT_EQ(group.getPicture(0), -1);
}

class SpriteTest : public EnvironmentTest {
  protected:
    // A group from (0, 100) to (200, 100), fractions a/b at the start and c/d at the end.
    const SpriteGroup& group(int16_t a, int16_t b, int16_t c, int16_t d, int16_t delay = 0) {
        const int32_t picture = pictureId(addPicture(20, 10, 0xFF0000FF).index());
        const int32_t index = add(Record()
                                      .point(0, 0, 100)
                                      .point(1, 200, 100)
                                      .point(2, a, b)
                                      .point(3, c, d)
                                      .u16(4, 3)
                                      .four(5, 1, delay, delay, 0)
                                      .i32(6, picture));
        openScripts();
        groups.push_back(std::make_unique<SpriteGroup>(scriptId(index)));
        return *groups.back();
    }
    std::vector<std::unique_ptr<SpriteGroup>> groups;
};

struct FlightCase {
    const char* name;
    int16_t a, b, c, d;
    int32_t t;
    MMRect area, destination, shown, source;
};

TEST_F(SpriteTest, PositionSizeAndVisiblePartAlongTheFlight) {
    const MMRect stage(0, 0, 320, 240);
    const FlightCase cases[] = {
        // Equal fractions keep the picture's size and speed: 100 px after 400 ms at 0.25.
        {"steady", 1, 4, 1, 4, 400, stage, {90, 95, 110, 105}, {90, 95, 110, 105}, {0, 0, 20, 10}},
        // Slowing from 0.5 to 0.25: full size at the start, half size at the end point.
        {"shrinks, start",
         1,
         2,
         1,
         4,
         0,
         stage,
         {-10, 95, 10, 105},
         {0, 95, 10, 105},
         {10, 0, 20, 10}},
        {"shrinks, end",
         1,
         2,
         1,
         4,
         533,
         stage,
         {195, 98, 205, 103},
         {195, 98, 205, 103},
         {0, 0, 20, 10}},
        // Speeding up from 0.25 to 0.5: half size at the start.
        {"grows, start", 1, 4, 1, 2, 0, stage, {-5, 98, 5, 103}, {0, 98, 5, 103}, {10, 0, 20, 10}},
        // Wholly outside the area: nothing shown.
        {"outside", 1, 4, 1, 4, 0, {50, 50, 150, 150}, {-10, 95, 10, 105}, {}, {10, -95, 10, -95}},
    };
    for (const FlightCase& c : cases) {
        SCOPED_TRACE(c.name);
        records.clear();
        groups.clear();
        const SpriteGroup& g = group(c.a, c.b, c.c, c.d);
        SpriteVisual sprite;
        sprite.setup(&g, c.area);
        EXPECT_EQ(sprite.getTime(), 0);
        EXPECT_EQ(sprite.getLayer(), 413);
        sprite.computePosition(c.t);
        EXPECT_EQ(sprite.getDestinationRect(), c.destination);
        EXPECT_EQ(sprite.getShownRect(), c.shown);
        EXPECT_EQ(sprite.getSourceRect(), c.source);
    }
}

// The visible part ends when the picture has left the area: at 0.25 px/ms its left edge
// reaches x 320 after 1320 ms; the halving finds that within 10 ms.
TEST_F(SpriteTest, FlightEndsWhenThePictureHasLeftTheArea) {
    const SpriteGroup& g = group(1, 4, 1, 4, 30);
    SpriteVisual sprite;
    sprite.setup(&g, MMRect(0, 0, 320, 240));
    EXPECT_EQ(sprite.getTime(), -30);
    EXPECT_NEAR(sprite.getEndTime(), 1320, 10);
    EXPECT_TRUE(sprite.showsGroup());
    sprite.advance(30 + 400);
    EXPECT_EQ(sprite.getShownRect(), MMRect(90, 95, 110, 105));
    sprite.advance(sprite.getEndTime() - sprite.getTime());
    EXPECT_FALSE(sprite.showsGroup());
    sprite.setup(nullptr, MMRect(0, 0, 320, 240));
    EXPECT_EQ(sprite.getBoundsRect(), MMRect());
    EXPECT_FALSE(sprite.showsGroup());
}

} // namespace
