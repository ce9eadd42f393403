/*
 * Builds small trees of visuals, enclosures and molecules on a 64 by 48 stage and checks the
 * pixels of the finished frame, the region waiting to be redrawn and the target a hit test
 * returns. A change to a shown visual only adds rectangles to the draw region; the next harness
 * cycle redraws them and empties it. Tests therefore read dirty() before a cycle and pixel() after
 * one. The scene tests check the order of calls through a log that their molecules share. Visuals
 * put on the stage from a test's own stack are removed before the test ends.
 */
#include "framework/mm/pictures/WinMMOffscreenSurface.h"
#include "framework/mm/stage/MMChildEnclosure.h"
#include "framework/mm/stage/MMEnclosureVisual.h"
#include "framework/mm/stage/MMPictureMolecule.h"
#include "framework/mm/stage/MMPictureVisual.h"
#include "framework/mm/stage/MMSingleEventInterpreter.h"
#include "framework/mm/stage/MMTaskQueue.h"
#include "framework/mm/stage/MMTopEnclosure.h"
#include "framework/mm/testsupport/MMStageHarness.h"
#include "framework/mm/testsupport/MMStageTestSupport.h"
#include "framework/mm/testsupport/MMTestPictures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

// The stage comes first because the harness, the scene and the reference to the top enclosure are
// all made from it; it is also destroyed last.
struct Fixture : ::testing::Test {
    MMStage stage{nullptr, MMRect(0, 0, 64, 48), 32};
    MMStageHarness harness{stage};
    TestScene scene{&stage};
    MMTopEnclosure& top = *stage.getTopEnclosure();
    MMTestLog log;

    void SetUp() override {
        harness.start(&scene);
        harness.cycles(3); // scene open, first frame presented
    }
    // Runs while all members still exist, so a molecule deleted during the shutdown can still
    // write to log.
    void TearDown() override { harness.finish(); }
    // Copies the rectangles still waiting to be drawn. After SetUp the list is empty, so what a
    // test finds here comes from its own changes.
    std::vector<MMRect> dirty() const {
        const MMUpdateRegion& r = stage.getDrawRegion();
        return std::vector<MMRect>(r.rectangles, r.rectangles + r.count);
    }
    // Redraws the whole stage in one cycle, so that pixel checks do not depend on which changes
    // invalidated what.
    void redrawAll() {
        stage.invalidateRect(MMRect(0, 0, 64, 48));
        harness.cycles(1);
    }
};

using MMEnclosureTest = Fixture;

TEST_F(MMEnclosureTest, DrawsByLayerAndHitsFromTheTopDown) {
    // The areas overlap on purpose: (12, 12) lies in low and sameLayer, and (20, 20) in sameLayer
    // and high but just outside low, whose right and bottom edges at 20 are exclusive.
    SolidVisual low({0, 0, 20, 20}, 5, RED), sameLayer({10, 10, 30, 30}, 5, GREEN);
    SolidVisual high({15, 15, 25, 25}, 9, BLUE), hidden({0, 0, 64, 48}, 50, RED);
    MMStandardMouseInterpreter* none = nullptr;
    MMSingleEventInterpreter lowHits(&stage), sameHits(&stage);
    low.setMouseInterpreter(&lowHits);
    sameLayer.setMouseInterpreter(&sameHits);
    hidden.setState(0);
    // The highest layer is added first, so a frame drawn simply in the order of adding would come
    // out wrong.
    top.addVisual(&high);
    top.addVisual(&low);
    top.addVisual(&sameLayer);
    top.addVisual(&hidden);
    redrawAll();
    EXPECT_EQ(harness.pixel(5, 5), RED);
    EXPECT_EQ(harness.pixel(12, 12), GREEN); // equal layers: the later one on top
    EXPECT_EQ(harness.pixel(20, 20), BLUE);
    EXPECT_EQ(harness.pixel(40, 40), 0u); // hidden: never drawn
    EXPECT_EQ(top.hitTest({12, 12}).interpreter, &sameHits);
    EXPECT_EQ(top.hitTest({5, 5}).interpreter, &lowHits);
    // A visual without an interpreter still ends the hit test.
    MMMouseTarget onHigh = top.hitTest({20, 20});
    EXPECT_EQ(onHigh.interpreter, none);
    EXPECT_EQ(onHigh.enclosure, &top);
    // The hidden visual covers this point on the highest layer, yet it neither takes the hit nor
    // ends the search.
    EXPECT_EQ(top.hitTest({40, 40}).enclosure, nullptr);

    high.setLayer(1); // below the others now
    redrawAll();
    EXPECT_EQ(harness.pixel(20, 20), GREEN);
    for (MMVisual* v :
         {(MMVisual*)&high, (MMVisual*)&low, (MMVisual*)&sameLayer, (MMVisual*)&hidden})
        top.removeVisual(v);
}

TEST_F(MMEnclosureTest, ChangesInvalidateOldAndNewBoundsOnlyWhenShown) {
    SolidVisual v({0, 0, 10, 10}, 1, RED);
    top.addVisual(&v);
    // Adding a shown visual is itself a change and invalidates its bounds.
    EXPECT_EQ(dirty(), (std::vector<MMRect>{{0, 0, 10, 10}}));
    harness.cycles(1);
    // A move to the place where it already is must cost no redraw.
    v.moveTo({0, 0});
    EXPECT_TRUE(dirty().empty());
    v.moveTo({20, 0});
    EXPECT_EQ(dirty(), (std::vector<MMRect>{{0, 0, 10, 10}, {20, 0, 30, 10}}));
    harness.cycles(1);
    // Hiding invalidates the area the visual leaves, 20 to 30 across. The move that follows adds
    // nothing, so the region keeps this one rectangle.
    v.setState(0);
    v.moveTo({30, 30}); // hidden: nothing
    EXPECT_EQ(dirty(), (std::vector<MMRect>{{20, 0, 30, 10}}));
    harness.cycles(1);
    // Only the new place is invalidated: the old one was already repainted when the visual was
    // hidden.
    v.setState(1);
    EXPECT_EQ(dirty(), (std::vector<MMRect>{{30, 30, 40, 40}}));
    harness.cycles(1);
    v.setRectangle({60, 40, 80, 60}); // clipped to the stage
    EXPECT_EQ(dirty(), (std::vector<MMRect>{{30, 30, 40, 40}, {60, 40, 64, 48}}));
    // The removal invalidates the visible part again, (60, 40)-(64, 48), which is already in the
    // region, so the count stays at two.
    top.removeVisual(&v);
    EXPECT_EQ(dirty().size(), 2u);
}

TEST_F(MMEnclosureTest, NestedEnclosuresOffsetClipAndHit) {
    // Outer child at (10, 10) showing (0, 0)-(30, 20) of its space; inner child inside it
    // at (5, 5) of the outer's space.
    auto* outer = new MMChildEnclosure;
    outer->setOffset({10, 10});
    MMEnclosureVisual outerVisual(outer);
    outerVisual.setRectangle({10, 10, 40, 30});
    auto* inner = new MMChildEnclosure;
    inner->setOffset({5, 5});
    MMEnclosureVisual innerVisual(inner);
    innerVisual.setRectangle({5, 5, 15, 15});
    SolidVisual big({-100, -100, 100, 100}, 1, GREEN); // clipped by both enclosures
    SolidVisual dot({2, 2, 4, 4}, 2, BLUE);
    MMSingleEventInterpreter dotHits(&stage), bigHits(&stage);
    dot.setMouseInterpreter(&dotHits);
    big.setMouseInterpreter(&bigHits);
    inner->addVisual(&big);
    inner->addVisual(&dot);
    outer->addVisual(&innerVisual);
    top.addVisual(&outerVisual);
    // The tree was put together before it was hung into the top enclosure, so the surface had to
    // be handed down through both levels when outerVisual was added.
    EXPECT_EQ(inner->getSurface(), stage.getOffscreenSurface());
    EXPECT_TRUE(inner->isNestedIn(&top));
    EXPECT_FALSE(top.isNestedIn(inner));
    redrawAll();
    // inner origin in stage space: (15, 15); its visible area (15, 15)-(25, 25).
    EXPECT_EQ(harness.pixel(14, 15), 0u);
    EXPECT_EQ(harness.pixel(15, 15), GREEN);
    EXPECT_EQ(harness.pixel(24, 24), GREEN);
    EXPECT_EQ(harness.pixel(25, 24), 0u);
    // The dot starts at (2, 2) in inner's space; with the offsets 10 and 5 added that is (17, 17)
    // on the stage.
    EXPECT_EQ(harness.pixel(17, 17), BLUE);

    MMMouseTarget hit = top.hitTest({17, 18});
    EXPECT_EQ(hit.interpreter, &dotHits);
    // The target names the innermost enclosure, because the interpreter's coordinates are relative
    // to that one.
    EXPECT_EQ(hit.enclosure, inner);
    UUPoint local{17, 18};
    inner->globalToLocalPoint(local);
    // Both offsets are taken off: 17 - 10 - 5 = 2 and 18 - 10 - 5 = 3.
    EXPECT_EQ(local, (UUPoint{2, 3}));
    inner->localToGlobalPoint(local);
    EXPECT_EQ(local, (UUPoint{17, 18}));
    EXPECT_EQ(top.hitTest({20, 20}).interpreter, &bigHits);
    // The point is still inside outer's rectangle, which ends at 40. An enclosure with nothing of
    // its own at the point gives no target.
    EXPECT_EQ(top.hitTest({26, 20}).enclosure, nullptr); // outside inner's rectangle

    harness.cycles(1);
    inner->invalidateRect({-50, -50, -40, -40}); // outside: never reaches the stage
    EXPECT_TRUE(dirty().empty());
    dot.moveTo({8, 0});
    // Both rectangles arrive in stage space. The new one is (8, 0)-(10, 2) plus 15 each way, which
    // ends exactly at inner's clip edge of 25.
    EXPECT_EQ(dirty(), (std::vector<MMRect>{{17, 17, 19, 19}, {23, 15, 25, 17}}));
    inner->removeVisual(&big);
    inner->removeVisual(&dot);
    outer->removeVisual(&innerVisual);
    top.removeVisual(&outerVisual);
}

TEST_F(MMEnclosureTest, ReplacingTheTopSurfaceInvalidatesTheWholeStage) {
    WinMMOffscreenSurface* other = MMCreateOffscreenSurface(32, MMRect(0, 0, 64, 48), AFPalette());
    top.setSurfaceIfChanged(other);
    EXPECT_EQ(dirty(), (std::vector<MMRect>{{0, 0, 64, 48}}));
    // The stage's own surface goes back in before the other one is deleted, or the top enclosure
    // would be left with a dangling pointer.
    top.setSurfaceIfChanged(stage.getOffscreenSurface());
    other->release();
    delete other;
}

using MMPictureVisualTest = Fixture;

TEST_F(MMPictureVisualTest, HitsOnlyOpaquePixelsOfTheMirroredPicture) {
    MMTestPictures pictures(77);
    // The transparency byte: 0 opaque, 255 fully transparent.
    MMPictureReference sprite = pictures.add(4, 2, 0x00FF0000, MM_BLENDED);
    // The two special pixels sit side by side in the top left corner, so mirroring in x or in y
    // moves them to places the cases can tell apart.
    pictures.setPixel(sprite, 0, 0, 0xFF00FF00);
    pictures.setPixel(sprite, 1, 0, 0x0100FF00); // almost opaque: still no hit
    MMPictureVisual visual({10, 20}, sprite, 1);
    EXPECT_EQ(visual.getBoundsRect(), MMRect(10, 20, 14, 22));
    EXPECT_FALSE(visual.isOpaque());
    struct Case {
        bool mirrorX, mirrorY;
        int32_t x, y;
        bool hit;
    };
    // Mirrored in x, the column is 3 - (x - 10): x = 13 reads column 0 and x = 12 column 1, both
    // no hit, while x = 10 reads the opaque column 3. Mirrored in y, y = 21 reads row 0. The last
    // two cases lie one pixel outside the right and left edges.
    const Case cases[] = {
        {false, false, 10, 20, false}, {false, false, 11, 20, false}, {false, false, 12, 20, true},
        {false, false, 10, 21, true},  {true, false, 13, 20, false},  {true, false, 12, 20, false},
        {true, false, 10, 20, true},   {false, true, 10, 21, false},  {false, true, 10, 20, true},
        {false, false, 14, 20, false}, {false, false, 9, 20, false},
    };
    for (const Case& c : cases) {
        visual.setMirrored(c.mirrorX, c.mirrorY);
        EXPECT_EQ(visual.containsPoint(c.x, c.y), c.hit) << c.mirrorX << c.mirrorY << c.x << c.y;
    }
    // A visual without a picture has an empty rectangle and is never hit, so it can exist before
    // its picture is chosen.
    MMPictureVisual empty({0, 0}, 1);
    EXPECT_EQ(empty.getBoundsRect(), MMRect());
    EXPECT_FALSE(empty.containsPoint(0, 0));
}

// Visuals below opaque pictures draw only what those leave visible; the frame is the one
// every shown visual drawn in turn over the whole region gives, for full and partial
// redraws over pictures of every mode, mirrored, hidden and clipped at the edges.
TEST_F(MMPictureVisualTest, DrawingOnlyWhatOpaquePicturesLeaveGivesTheSameFrame) {
    MMTestPictures pictures(79);
    // A fixed seed gives the same pictures on each run, so a mismatch can be reproduced.
    std::mt19937 random(79);
    struct Shown {
        int32_t x, y, width, height, mode;
        bool mirrored, shown;
    };
    // Listed from bottom to top. The first entry is opaque and fills the stage, so the first full
    // redraw sets every pixel and the comparison surface needs no clearing. Entries reaching past
    // the edges test clipping, and the hidden opaque one must not count as covering anything.
    const Shown table[] = {
        {0, 0, 64, 48, MM_OPAQUE, false, true},    {3, 2, 20, 15, MM_BLENDED, false, true},
        {10, 5, 17, 13, MM_OPAQUE, true, true},    {20, 1, 30, 9, MM_PREMULTIPLIED, false, true},
        {-5, 20, 30, 21, MM_OPAQUE, false, true},  {15, 25, 9, 9, MM_COLOUR_KEY, false, true},
        {40, 30, 40, 30, MM_OPAQUE, false, false}, {30, 10, 25, 25, MM_BLENDED, true, true},
        {33, 12, 7, 31, MM_OPAQUE, false, true},   {1, 1, 62, 46, MM_COLOUR_KEY, false, true},
        {50, -3, 20, 12, MM_OPAQUE, false, true},
    };
    std::vector<MMPictureReference> references;
    std::vector<std::unique_ptr<MMPictureVisual>> visuals;
    for (const Shown& v : table) {
        MMPictureReference picture = pictures.add(v.width, v.height, 0, v.mode);
        for (int32_t y = 0; y < v.height; ++y)
            for (int32_t x = 0; x < v.width; ++x) {
                // Both ends of the range and their neighbours, plus a middle value. Opaque
                // pictures get these bytes too, so code that decided by the bytes instead of the
                // mode would show up.
                static const uint32_t transparencies[] = {0, 255, 1, 128, 254};
                const uint32_t t = transparencies[random() % 5] << 24;
                pictures.setPixel(picture, x, y, t | (random() & 0xFFFFFF));
            }
        // The layer is taken from the size before the new visual goes in, so entry 0 gets layer 1
        // and entry 10 gets layer 11.
        visuals.push_back(std::make_unique<MMPictureVisual>(UUPoint{v.x, v.y}, picture,
                                                            int32_t(visuals.size() + 1)));
        visuals.back()->setMirrored(v.mirrored, false);
        visuals.back()->setState(v.shown ? 1 : 0);
        top.addVisual(visuals.back().get());
        references.push_back(picture);
    }
    SolidVisual solid({12, 12, 40, 30}, 5, GREEN); // covers nothing: no picture
    top.addVisual(&solid);
    // An opaque picture in a class that draws in its own way (here: not at all) hides nothing.
    struct OwnDrawing : MMPictureVisual {
        using MMPictureVisual::MMPictureVisual;
        void draw(MMSurface*) override {}
    } own({8, 8}, pictures.add(40, 30, RED), 90);
    // It lies above all others and spans (8, 8)-(48, 38). If it were counted as a cover,
    // everything under it would be missing from the frame.
    top.addVisual(&own);
    WinMMOffscreenSurface* expected =
        MMCreateOffscreenSurface(32, MMRect(0, 0, 64, 48), AFPalette());
    // One full redraw, then three separate rectangles cutting through several pictures, then a
    // single pixel together with a strip at the bottom.
    const std::vector<std::vector<MMRect>> regions = {
        {{0, 0, 64, 48}},
        {{5, 5, 18, 40}, {30, 0, 64, 11}, {25, 20, 45, 47}},
        {{11, 6, 12, 7}, {0, 40, 64, 48}},
    };
    // The comparison surface keeps its content between rounds, just as the stage does, so pixels
    // outside the region are compared as well.
    for (const std::vector<MMRect>& rectangles : regions) {
        // A lower picture changes, so that anything left undrawn would show.
        pictures.setPixel(references[1], 8, 4, random() & 0x00FFFFFF);
        MMUpdateRegion region;
        for (const MMRect& r : rectangles) {
            region.addRect(r);
            stage.invalidateRect(r);
        }
        harness.cycles(1);
        expected->beginAccess();
        // This is the plain way to draw: each shown visual paints the whole region in list order,
        // without leaving out what gets covered later.
        for (MMVisual* visual : top.getVisuals())
            if (visual->isShown())
                visual->redrawRegion(expected, region);
        expected->endAccess();
        MMBitmap drawn;
        ASSERT_TRUE(expected->getClippedBitmap(drawn));
        for (int32_t y = 0; y < 48; ++y)
            for (int32_t x = 0; x < 64; ++x) {
                uint32_t value;
                // Copies the four bytes out, which avoids reading them through a pointer of
                // another type.
                std::memcpy(&value, drawn.pixelAddress(x, y), 4);
                ASSERT_EQ(harness.pixel(x, y), value) << x << "," << y;
            }
    }
    delete expected;
    top.removeVisual(&own);
    top.removeVisual(&solid);
    for (auto& visual : visuals)
        top.removeVisual(visual.get());
}

TEST_F(MMPictureVisualTest, PictureMoleculeDrawsHidesAndSwapsItsPicture) {
    MMTestPictures pictures(78);
    MMPictureReference blue = pictures.add(8, 8, BLUE), red = pictures.add(8, 8, RED);
    // The one reference is held by the local variable blue; the visual adds the second.
    EXPECT_EQ(pictures.referencesTo(0), 1);
    auto* molecule = new MMPictureMolecule(&scene, new MMPictureVisual({4, 4}, blue, 1));
    auto* visual = static_cast<MMPictureVisual*>(molecule->getVisual());
    EXPECT_EQ(pictures.referencesTo(0), 2);
    EXPECT_TRUE(visual->isOpaque());
    harness.cycles(1);
    EXPECT_EQ(harness.pixel(4, 4), BLUE);
    EXPECT_EQ(harness.pixel(11, 11), BLUE);
    EXPECT_EQ(harness.pixel(12, 12), 0u);
    visual->setPicture(blue); // the same picture: nothing to redraw
    EXPECT_TRUE(dirty().empty());
    visual->setMirrored(true, false);
    visual->setPicture(red);
    // Mirroring and swapping happen before the same cycle, yet the region lists the bounds once.
    EXPECT_EQ(dirty(), (std::vector<MMRect>{{4, 4, 12, 12}}));
    harness.cycles(1);
    EXPECT_EQ(harness.pixel(4, 4), RED);
    // The state is passed on to the visual, which hides and invalidates its place.
    molecule->setState(0);
    EXPECT_EQ(visual->getState(), 0);
    EXPECT_EQ(dirty(), (std::vector<MMRect>{{4, 4, 12, 12}}));
    delete molecule;
    // Deleting the molecule deletes its visual too, which gives back the red picture. Blue was
    // given back at the swap, so just the two local references remain.
    EXPECT_EQ(pictures.referencesTo(0), 1);
    EXPECT_EQ(pictures.referencesTo(1), 1);
}

using MMSceneTest = Fixture;

// Writes each call to the shared log before passing it to the base class, so the log shows the
// order in which calls arrive, including those made from inside other calls.
struct NotedMolecule : MMMolecule {
    MMTestLog& log;
    std::string tag;
    std::function<void()> onDelete;
    NotedMolecule(MMBaseScene* s, MMTestLog& l, std::string t)
        : MMMolecule(s), log(l), tag(std::move(t)) {}
    // Logs before running onDelete, so a molecule deleted from there appears after this one.
    ~NotedMolecule() override {
        log.push_back("delete " + tag);
        if (onDelete)
            onDelete();
    }
    void markActive() override {
        log.push_back("active " + tag);
        MMMolecule::markActive();
    }
    void markInactive() override {
        log.push_back("inactive " + tag);
        MMMolecule::markInactive();
    }
    void cycleEnded() override { log.push_back("cycle " + tag); }
    void setState(int32_t s) override {
        log.push_back("state " + tag);
        MMMolecule::setState(s);
    }
    bool handleKey(const MMStageKey& k) override {
        log.push_back("key " + std::to_string(k.keyCode));
        return true;
    }
};

TEST_F(MMSceneTest, NotificationsReachEveryRegistrationInOrder) {
    auto* a = new NotedMolecule(&scene, log, "a");
    auto* b = new NotedMolecule(&scene, log, "b");
    scene.addNotification(a, MMBaseScene::CYCLE_ENDED);
    scene.addNotification(b, MMBaseScene::CYCLE_ENDED);
    // The same molecule may register twice and is then called twice, each time at its own place in
    // the order.
    scene.addNotification(a, MMBaseScene::CYCLE_ENDED);
    scene.addNotification(b, MMBaseScene::FRAME_PRESENTED);
    harness.cycles(1);
    EXPECT_EQ(log, (MMTestLog{"cycle a", "cycle b", "cycle a"}));
    log.clear();
    // Takes away one registration, the earliest: b now comes first and a's second entry remains.
    scene.removeNotification(a, MMBaseScene::CYCLE_ENDED);
    harness.cycles(1);
    EXPECT_EQ(log, (MMTestLog{"cycle b", "cycle a"}));
    scene.removeNotification(a, MMBaseScene::CYCLE_ENDED);
    scene.removeNotification(b, MMBaseScene::CYCLE_ENDED);
    scene.removeNotification(b, MMBaseScene::FRAME_PRESENTED);
    log.clear();
    // A new molecule starts in state 1, which is why this call changes nothing.
    a->changeState(1); // same state: no call
    a->changeState(0);
    EXPECT_EQ(log, (MMTestLog{"state a"}));
}

TEST_F(MMSceneTest, ClosingDeletesMoleculesThatDeleteEachOther) {
    auto* first = new NotedMolecule(&scene, log, "first");
    auto* second = new NotedMolecule(&scene, log, "second");
    // Deleting first takes second away while the scene is still closing, so close() must not rely
    // on a list it read beforehand, or second would be deleted twice.
    first->onDelete = [&] { delete second; };
    first->activate();
    scene.close();
    EXPECT_TRUE(scene.getMolecules().isEmpty());
    EXPECT_EQ(scene.getActiveMolecule(), nullptr);
    // The active molecule is marked inactive while it still exists, and only then do the deletions
    // start.
    EXPECT_EQ(log, (MMTestLog{"active first", "inactive first", "delete first", "delete second"}));
    scene.close(); // nothing left: nothing happens
}

TEST_F(MMSceneTest, ActiveMoleculeFollowsTheFocus) {
    auto* a = new NotedMolecule(&scene, log, "a");
    auto* b = new NotedMolecule(&scene, log, "b");
    // No focus yet: activating asks for it, and its arrival marks the molecule.
    EXPECT_FALSE(stage.controlHasFocus());
    a->activate();
    EXPECT_TRUE(stage.controlHasFocus());
    EXPECT_EQ(log, (MMTestLog{"active a"}));
    a->activate(); // again, with the focus: inactive, then active
    // The old active molecule is told first, so two molecules are never marked active at once.
    b->activate();
    EXPECT_EQ(log, (MMTestLog{"active a", "inactive a", "active a", "inactive a", "active b"}));
    // The key is only queued here; the cycle hands it to the active molecule, which is b.
    harness.key(6);
    harness.cycles(1);
    EXPECT_EQ(log.back(), "key 6");
    // Losing the focus forgets the active molecule; keys then go nowhere.
    stage.focusLost();
    EXPECT_EQ(scene.getActiveMolecule(), nullptr);
    EXPECT_FALSE(b->isActive());
    // A molecule deleted while active without being marked is forgotten too.
    stage.focusLost();
    // The test deletes these itself, so the scene has to drop them from its list to keep a later
    // close from deleting them again.
    delete a;
    delete b;
    EXPECT_EQ(scene.getActiveMolecule(), nullptr);
}

} // namespace
