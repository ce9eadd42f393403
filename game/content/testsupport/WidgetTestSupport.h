// A headless stage for widget tests: a scene, test pictures (a picture font whose glyphs are
// consecutive pictures), fake sounds timed by the harness clock, script records written to a
// script file, fake game services with the speech channel, and a log of posted events.
#pragma once

#include "framework/mm/resources/MMScriptLoader.h"
#include "framework/mm/sound/MMGenericSoundChannel.h"
#include "framework/mm/sound/MMSoundManager.h"
#include "framework/mm/sound/MMSoundSource.h"
#include "framework/mm/stage/MMScene.h"
#include "framework/mm/stage/MMStage.h"
#include "framework/mm/stage/MMTopEnclosure.h"
#include "framework/mm/testsupport/FakeSoundCollection.h"
#include "framework/mm/testsupport/MMRecordWriter.h"
#include "framework/mm/testsupport/MMStageHarness.h"
#include "framework/mm/testsupport/MMTestPictures.h"
#include "framework/mm/writer/AnimationScriptWriter.h"
#include "framework/mm/writer/ResourceFileWriter.h"
#include "framework/mm/writer/ScriptFileWriter.h"
#include "framework/uu/testsupport/TempFolder.h"
#include "game/content/text/PictureFontList.h"
#include "game/content/text/TextLayout.h"
#include "game/content/widgets/WidgetServices.h"
#include "game/events/EMEventQueue.h"
#include "game/events/EMState.h"
#include "game/events/EMStateLevels.h"
#include "game/events/StageWorld.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

inline bool operator==(const EMEvent& a, const EMEvent& b) {
    return a.type == b.type && a.a == b.a && a.b == b.b && a.c == b.c;
}
inline std::ostream& operator<<(std::ostream& out, const EMEvent& e) {
    return out << "{" << e.type << ", " << e.a << ", " << e.b << ", " << e.c << "}";
}
inline std::ostream& operator<<(std::ostream& out, const TextLayout::Line& l) {
    return out << "{" << l.start << ", " << l.length << ", " << l.indent << ", " << l.width
               << (l.shortened ? ", shortened}" : "}");
}

namespace widgettest {

constexpr uint16_t SCRIPTS = 6;
constexpr uint16_t PICTURES = 5;
constexpr uint16_t SOUNDS = 4;
inline int32_t pictureId(int32_t index) {
    return PICTURES << 16 | index;
}
inline uint32_t scriptId(int32_t index) {
    return uint32_t{SCRIPTS} << 16 | uint32_t(index);
}

inline const MMStageHarness* gHarness = nullptr;
inline uint32_t harnessClock() {
    return gHarness->now();
}

using Record = MMRecordWriter;

class RecordingState : public EMState {
  public:
    RecordingState() : EMState(nullptr) {}
    void handleEvent(const EMEvent& event) override { events.push_back(event); }
    void enter() override {}
    void exit() override {}
    std::vector<EMEvent> events;
};

// Posted events, read after draining the current queue.
class EventLog {
  public:
    EventLog() {
        levels_.setInitialState(&state_);
        levels_.start();
    }
    std::vector<EMEvent> take() {
        while (!queue_.isEmpty())
            queue_.dispatchOne();
        return std::exchange(state_.events, {});
    }
    // The types of the posted events, in order.
    std::vector<int32_t> types() {
        std::vector<int32_t> out;
        for (const EMEvent& e : take())
            out.push_back(e.type);
        return out;
    }

  private:
    RecordingState state_;
    EMStateLevels levels_{nullptr};
    EMEventQueue queue_{&levels_};
};

class FakeServices : public WidgetServices {
  public:
    explicit FakeServices(MMSoundManager& manager) : speech(manager) {}
    MMGenericSoundChannel* speechChannel() override { return &speech; }
    bool isAnyonePerforming() override { return performing; }
    bool isAnyoneLipSyncing() override { return lipSyncing; }
    void noteUserActivity() override { ++activity; }
    bool isSpeechWanted() override { return speechWanted; }

    MMGenericSoundChannel speech;
    bool performing = false;
    bool lipSyncing = false;
    bool speechWanted = true;
    int activity = 0;
};

class TestScene : public MMScene {
  public:
    using MMScene::MMScene;
    void open() override {}
};

// Sounds: 0 is 250 ms, 1 is 1 s, 2 is 3 s.
class WidgetTest : public ::testing::Test {
  protected:
    static constexpr int32_t GLYPH_HEIGHT = 20;

    void SetUp() override {
        gHarness = &harness;
        MMLogicalSoundChannel::useClock(&harnessClock);
        harness.start(&scene);
        harness.cycles(2);
        services = std::make_unique<FakeServices>(*stage.getSoundManager());
        world.widgetServices.lend(services.get());
    }
    void TearDown() override {
        world.widgetServices.lend(nullptr);
        world.fonts.lend(nullptr);
        fonts.reset();
        services.reset();
        harness.finish();
        loader.reset();
        MMLogicalSoundChannel::useClock(nullptr);
    }

    int32_t soundId(int16_t index) { return sounds.id(index); }

    // Adds a record; returns its script index.
    int32_t add(const Record& record) {
        records.push_back(record);
        return static_cast<int32_t>(records.size()) - 1;
    }
    // Adds an animation script (or any other rows); returns its script index.
    int32_t addAnimation(const AnimationScriptWriter& script) {
        const int32_t index = add(Record());
        animations.emplace(index, script.rows());
        return index;
    }
    // An animation of one channel whose labels each show the picture for ms and then rest.
    static AnimationScriptWriter restingAnimation(std::vector<int16_t> labels, int32_t picture,
                                                  int16_t ms = 100) {
        AnimationScriptWriter script;
        script.header("resting", 1, 0, false);
        for (int16_t label : labels) {
            script.frame(label, ms);
            script.place(0, 1, label, 0);
            script.picture(picture);
            script.frame(0, 0);
        }
        return script;
    }
    // Writes the records and animations into the script file and opens it.
    void openScripts() {
        ScriptFileWriter file(SCRIPTS);
        for (size_t i = 0; i < records.size(); ++i) {
            auto animation = animations.find(static_cast<int32_t>(i));
            file.addScript(animation != animations.end() ? animation->second : records[i].rows());
        }
        ASSERT_TRUE(writeResourceFile(folder.file("widgets.mms"), file.write()));
        loader.reset();
        loader.reset(MMOpenScriptFile(folder.path(), "widgets.mms"));
        ASSERT_NE(loader, nullptr);
    }

    // Glyphs for 32 to 126, each 10 wide and 20 high in the colour, except the widths given;
    // returns the picture index of the space glyph.
    int32_t addGlyphs(uint32_t colour, std::vector<std::pair<char, int32_t>> widths = {}) {
        const int32_t first = pictureCount;
        for (int ch = 32; ch <= 126; ++ch) {
            int32_t w = 10;
            for (auto [c, width] : widths)
                if (c == ch)
                    w = width;
            addPicture(w, GLYPH_HEIGHT, colour);
        }
        return first;
    }
    MMPictureReference addPicture(int32_t w, int32_t h, uint32_t colour, int32_t mode = MM_OPAQUE) {
        ++pictureCount;
        return pictures.add(w, h, colour, mode);
    }
    // A font record named name over the glyphs at first; returns the script index.
    int32_t addFont(const std::string& name, int32_t firstGlyph, int32_t caret = -1) {
        return add(Record()
                       .text(0, name)
                       .i32(1, pictureId(firstGlyph))
                       .i32(2, caret == -1 ? pictureId(firstGlyph) : caret)
                       .u16(3, 500));
    }
    // After openScripts: the game's font list from the record of these fonts.
    void makeFontList(int32_t listIndex) {
        fonts = std::make_unique<PictureFontList>(scriptId(listIndex));
        world.fonts.lend(fonts.get());
    }
    int32_t addFontList(std::vector<int32_t> fontIndexes) {
        Record list;
        for (int32_t f : fontIndexes)
            list.ref(0, f);
        return add(list);
    }
    // One cycle of ms (the sound poll included).
    void cycle(uint32_t ms = 0) { harness.cycles(1, ms); }

    MMTestPictures pictures{PICTURES};
    int32_t pictureCount = 0;
    FakeSoundCollection sounds{SOUNDS, {rampSound(5513), rampSound(22050), rampSound(66150)}};
    TempFolder folder;
    std::vector<Record> records;
    std::map<int32_t, ScriptRowsWriter> animations;
    std::unique_ptr<MMScriptLoader> loader;
    StageWorld world{1};
    MMStage stage{nullptr, MMRect(0, 0, 320, 240), 32};
    MMStageHarness harness{stage};
    TestScene scene{&stage};
    std::unique_ptr<FakeServices> services;
    std::unique_ptr<PictureFontList> fonts;
    EventLog log;
};

} // namespace widgettest
