// The demo edition's scenery as the build made it: every environment's animations come to
// rest within 10 s at each label the game plays, its pictures exist, and every view, laid
// out by the program's screen layouts, runs its lanes and sprites.
#include "framework/mm/pictures/MMPictureLoader.h"
#include "framework/mm/resources/MMScriptHandle.h"
#include "framework/mm/stage/MMTopEnclosure.h"
#include "framework/mm/testsupport/MMFramePatches.h"
#include "game/content/characters/PauseNotifyAnimation.h"
#include "game/content/environment/EnvironmentList.h"
#include "game/content/environment/EnvironmentMolecule.h"
#include "game/content/testsupport/WidgetTestSupport.h"
#include "game/events/StageWorld.h"
#include "game/flow/program/ScreenLayout.h"

#include <climits>

namespace {

// The demo edition is edition 3, row 2 of the edition tables.
constexpr int16_t DEMO_EDITION = 2;

class DemoScenery : public ::testing::Test {
  protected:
    void SetUp() override {
        installViewLayouts<ScreenLayout>([] { return true; });
        harness.start(&scene);
        harness.cycles(2);
    }
    void TearDown() override {
        uninstallViewLayouts();
        harness.finish();
    }
    // Plays the label and runs 50 ms cycles until the animation rests, at most 10 s.
    bool restsWithinTenSeconds(PauseNotifyAnimation& animation, int32_t label) {
        animation.play(label);
        for (int i = 0; i < 200 && animation.isWatching(); ++i)
            harness.cycles(1, 50);
        return !animation.isWatching();
    }

    const UUPath program{ZV_PROGRAM_DIR "/"};
    std::unique_ptr<MMScriptLoader> scripts{MMOpenScriptFile(program, "ZentrScr.MMS")};
    std::unique_ptr<MMPictureLoader> pictures{
        MMPictureLoader::open(program, "ZentrPic.MMP", false)};
    StageWorld world{2024};
    MMStage stage{nullptr, MMRect(0, 0, 640, 480), 32};
    MMStageHarness harness{stage};
    widgettest::TestScene scene{&stage};
};

// The world's list of the edition is the game's; deleting it leaves the entered environment.
TEST_F(DemoScenery, TheWorldsListIsTheGamesUntilDeleted) {
    ASSERT_TRUE(scripts && pictures);
    world.environments.make(
        static_cast<uint32_t>(EnvironmentList::editionListRecord(DEMO_EDITION)));
    ASSERT_NE(EnvironmentList::current(), nullptr);
    EXPECT_GE(EnvironmentList::current()->getCount(), 1);
    EnvironmentList::current()->enterEnvironment(&scene, 0, 0);
    world.environments.lend(nullptr);
    EXPECT_EQ(EnvironmentList::current(), nullptr);
    EXPECT_EQ(Environment::getCurrent(), nullptr);
}

TEST_F(DemoScenery, AnimationsRestAtEveryLabelPlayed) {
    ASSERT_TRUE(scripts && pictures);
    EnvironmentList list(static_cast<uint32_t>(EnvironmentList::editionListRecord(DEMO_EDITION)));
    ASSERT_GE(list.getCount(), 1);
    for (int16_t e = 0; e < list.getCount(); ++e) {
        Environment& environment = *list.getEnvironment(e);
        SCOPED_TRACE(testing::Message() << "environment " << e);
        PauseNotifyAnimation warp(&scene, uint32_t(environment.getWarpAnimationId()), nullptr, 1);
        EXPECT_TRUE(restsWithinTenSeconds(warp, 1));
        environment.createMapProgressAnimation(&scene);
        for (int32_t position = 0; position < Environment::POSITIONS; ++position)
            EXPECT_TRUE(restsWithinTenSeconds(*environment.getMapProgressAnimation(),
                                              environment.getMapLabel(position)))
                << "map position " << position;
        environment.destroyMapProgressAnimation();
        environment.playDestinationAnimation(&scene, nullptr);
        EXPECT_TRUE(restsWithinTenSeconds(*environment.getDestinationAnimation(), 1));
        environment.destroyDestinationAnimation();
    }
}

// Each map's way, position by position from the start to the arrival: its marker (blue)
// comes nearer to the destination (the red dot, the place the map's caption names) and
// ends on it, and every position shows its caption at the map's top.
TEST_F(DemoScenery, EveryMapsMarkerGoesToTheDestinationItsCaptionNames) {
    ASSERT_TRUE(scripts && pictures);
    EnvironmentList list(static_cast<uint32_t>(EnvironmentList::editionListRecord(DEMO_EDITION)));
    auto centre = [this](const MMRect& area, uint32_t rgb, int32_t radius) {
        return MMPatchCentre([this](int32_t x, int32_t y) { return harness.pixel(x, y); }, area,
                             rgb, radius);
    };
    for (int16_t e = 0; e < list.getCount(); ++e) {
        Environment& environment = *list.getEnvironment(e);
        SCOPED_TRACE(testing::Message() << "environment " << e);
        environment.createMapProgressAnimation(&scene);
        PauseNotifyAnimation& map = *environment.getMapProgressAnimation();
        int32_t last = INT32_MAX;
        UUPoint destination{-1, -1}; // found before the marker stands on it
        for (int32_t position = 0; position < Environment::POSITIONS; ++position) {
            SCOPED_TRACE(testing::Message() << "position " << position);
            ASSERT_TRUE(restsWithinTenSeconds(map, environment.getMapLabel(position)));
            harness.cycles(2);
            const MMRect area = map.getChannelVisual(0)->getBoundsRect();
            const UUPoint marker = centre(area, 0x2A60D0, 4);
            if (position == 0)
                destination = centre(area, 0xD04040, 6);
            ASSERT_GE(marker.x, 0);
            ASSERT_GE(destination.x, 0);
            const int32_t dx = marker.x - destination.x, dy = marker.y - destination.y;
            EXPECT_LT(dx * dx + dy * dy, last);
            last = dx * dx + dy * dy;
            const MMRect caption = map.getChannelVisual(2)->getBoundsRect();
            EXPECT_TRUE(map.getChannelVisual(2)->isShown());
            EXPECT_LE(caption.bottom, area.top + 36); // in the strip above the way
            EXPECT_GE(caption.top, area.top);
        }
        EXPECT_LT(last, 16); // the arrival stands on the destination
        environment.destroyMapProgressAnimation();
    }
}

TEST_F(DemoScenery, PicturesExistAndEveryViewMoves) {
    ASSERT_TRUE(scripts && pictures);
    EnvironmentList list(static_cast<uint32_t>(EnvironmentList::editionListRecord(DEMO_EDITION)));
    for (int16_t e = 0; e < list.getCount(); ++e) {
        Environment& environment = *list.getEnvironment(e);
        SCOPED_TRACE(testing::Message() << "environment " << e);
        MMPictureReference picture;
        for (auto get : {&Environment::getArrivalPicture, &Environment::getAwardListPicture,
                         &Environment::getDestinationPicture}) {
            (environment.*get)(picture);
            EXPECT_FALSE(picture.isEmpty());
        }
        // The van and the vending machine are picture records (field 0 the picture).
        for (const int32_t record :
             {environment.getVanPictureId(), environment.getVendingMachinePictureId()}) {
            ASSERT_GE(record, 0);
            const MMScriptHandle handle(static_cast<uint32_t>(record));
            ASSERT_GE(handle.findField(0, 0, 0), 0);
            EXPECT_FALSE(MMPictureReference(handle.getFieldInt(0, 0, 0)).isEmpty());
        }
        ASSERT_GE(environment.getPrizeCount(), 3);
        for (int32_t i = 0; i < environment.getPrizeCount(); ++i) {
            environment.getPrizeCabinetPicture(picture, i);
            EXPECT_FALSE(picture.isEmpty());
        }
        for (int32_t view = 0; view < environment.getViewCount(); ++view) {
            environment.enter(&scene, view);
            environment.startAmbientAnimation();
            EnvironmentMolecule& background = *environment.getBackground();
            const int32_t before = background.getLaneVisual(1, 0)->getStep();
            bool flying = false;
            // The longest delay of a group is 8 s.
            for (int i = 0; i < 200; ++i) {
                harness.cycles(1, 50);
                for (const auto& sprite : background.getSprites(2))
                    flying = flying || !sprite->getShownRect().isEmpty();
            }
            if (const char* folder = std::getenv("ZV_SCENERY_FRAMES"))
                harness.writePng((std::string(folder) + "/environment" + std::to_string(e) +
                                  "-view" + std::to_string(view) + ".png")
                                     .c_str());
            EXPECT_NE(background.getLaneVisual(1, 0)->getStep(), before) << "view " << view;
            EXPECT_NE(background.getLaneVisual(3, 0), nullptr);
            EXPECT_TRUE(flying) << "view " << view;
            environment.leave();
        }
    }
}

} // namespace
