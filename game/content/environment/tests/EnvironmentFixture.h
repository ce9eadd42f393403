// A headless stage for the environment tests, on the widget tests' stage, records and event
// log: animation scripts beside the records, plain pictures, a seeded game random generator,
// a user list with one signed-in user, and view layouts that count what is made and let go.
#pragma once

#include "framework/mm/stage/MMTopEnclosure.h"
#include "framework/mm/writer/AnimationScriptWriter.h"
#include "framework/uu/UURandom.h"
#include "game/content/environment/ViewLayout.h"
#include "game/content/questions/GameWide.h"
#include "game/content/questions/User.h"
#include "game/content/questions/UserList.h"
#include "game/content/widgets/tests/WidgetTestSupport.h"

#include <map>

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
        GameWide::random = &random;
        gLayoutsMade = gLayoutsDestroyed = 0;
        gDisplayOpen = true;
        ViewLayouts::maker = [](MMBaseScene*, uint32_t id) -> std::unique_ptr<ViewLayout> {
            return std::make_unique<CountingLayout>(id);
        };
        ViewLayouts::displayOpen = [] { return gDisplayOpen; };
    }
    void TearDown() override {
        uninstallViewLayouts();
        GameWide::userList = nullptr;
        users.reset();
        GameWide::random = nullptr;
        WidgetTest::TearDown();
    }

    // Adds an animation script; returns its index.
    int32_t addAnimation(const AnimationScriptWriter& script) {
        const int32_t index = add(Record());
        animations.emplace(index, script.rows());
        return index;
    }
    // Writes records and animations into the script file and opens it.
    void openAll() {
        ScriptFileWriter file(widgettest::SCRIPTS);
        for (size_t i = 0; i < records.size(); ++i) {
            auto at = animations.find(int32_t(i));
            file.addScript(at != animations.end() ? at->second : records[i].rows());
        }
        ASSERT_TRUE(writeResourceFile(folder.file("environment.mms"), file.write()));
        loader.reset();
        loader.reset(MMOpenScriptFile(folder.path(), "environment.mms"));
        ASSERT_NE(loader, nullptr);
    }
    // A signed-in user at the Traditional step.
    User& signIn(int16_t step = 0) {
        users = std::make_unique<UserList>();
        GameWide::userList = users.get();
        EXPECT_TRUE(users->signIn("Ann"));
        User& user = *users->getFirstSignedInUser();
        user.mapPosition[GAME_MODE_TRADITIONAL] = {0, step};
        return user;
    }
    // An animation of one channel whose labels each show the picture for ms and then rest.
    static AnimationScriptWriter restingAnimation(std::vector<int16_t> labels, int32_t picture,
                                                  int16_t ms = 100) {
        AnimationScriptWriter script;
        script.header("scenery", 1, 0, false);
        for (int16_t label : labels) {
            script.frame(label, ms);
            script.place(0, 1, label, 0);
            script.picture(picture);
            script.frame(0, 0);
        }
        return script;
    }
    // The visuals of the top enclosure.
    int visualCount() const { return stage.getTopEnclosure()->getVisuals().count(); }
    int moleculeCount() const { return scene.getMolecules().count(); }

    UURandom random{4711};
    std::map<int32_t, ScriptRowsWriter> animations;
    std::unique_ptr<UserList> users;
};

} // namespace environmenttest
