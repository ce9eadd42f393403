// A headless stage for the environment tests, on the widget tests' stage, records and event
// log: animation scripts beside the records, plain pictures, a seeded game random generator,
// a user list with one signed-in user, and view layouts that count what is made and let go.
#pragma once

#include "framework/mm/stage/MMTopEnclosure.h"
#include "game/content/environment/ViewLayout.h"
#include "game/content/questions/User.h"
#include "game/content/questions/UserList.h"
#include "game/content/testsupport/WidgetTestSupport.h"

namespace environmenttest {

using widgettest::pictureId;
using widgettest::Record;
using widgettest::scriptId;

// Layouts made and destroyed since the test began.
inline int gLayoutsMade = 0;
inline int gLayoutsDestroyed = 0;
inline uint32_t gLastLayoutId = 0;
inline bool gDisplayOpen = true;

class CountingLayout : public ViewLayout {
  public:
    explicit CountingLayout(uint32_t id) {
        ++gLayoutsMade;
        gLastLayoutId = id;
    }
    void destroyMolecules() override { ++gLayoutsDestroyed; }
};

class EnvironmentTest : public widgettest::WidgetTest {
  protected:
    void SetUp() override {
        WidgetTest::SetUp();
        world.random.seed(4711);
        gLayoutsMade = gLayoutsDestroyed = 0;
        gDisplayOpen = true;
        ViewLayouts::maker = [](MMBaseScene*, uint32_t id) -> std::unique_ptr<ViewLayout> {
            return std::make_unique<CountingLayout>(id);
        };
        ViewLayouts::displayOpen = [] { return gDisplayOpen; };
    }
    void TearDown() override {
        uninstallViewLayouts();
        world.users.lend(nullptr);
        users.reset();
        WidgetTest::TearDown();
    }

    // A signed-in user at the Traditional step.
    User& signIn(int16_t step = 0) {
        users = std::make_unique<UserList>();
        world.users.lend(users.get());
        EXPECT_TRUE(users->signIn("Ann"));
        User& user = *users->getFirstSignedInUser();
        user.mapPosition[GAME_MODE_TRADITIONAL] = {0, step};
        return user;
    }
    // The visuals of the top enclosure.
    int visualCount() const { return stage.getTopEnclosure()->getVisuals().count(); }
    int moleculeCount() const { return scene.getMolecules().count(); }

    std::unique_ptr<UserList> users;
};

} // namespace environmenttest
