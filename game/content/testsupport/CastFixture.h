// A headless stage with a cast made from writer-built scripts: pictures and sounds held in
// memory (the speech with known mouth levels), a seeded random generator, the sound
// channels on the harness's clock and an event queue that records what is posted.
//
// Scripts (collection 6): 0 the body animation (seven channels, the mouth on channel 6;
// label 1 rests, labels 2, 3, 10 and 11 play 100 ms and pause), 1 and 2 other animations
// (labels 1 and 2, 100 ms each), 3 the edition table, then the records the tests add.
// Pictures (collection 5): 0 to 4 the mouth shapes, 5 the body, 6 the other animations.
// Sounds (collection 4): 0 a 250 ms sound, 1 a 1 s speech with mouth levels, 2 a 1 s sound,
// 3 an empty sound with mouth levels.
#pragma once

#include "framework/mm/animation/MMAnimationThread.h"
#include "framework/mm/resources/MMScriptLoader.h"
#include "framework/mm/sound/MMLogicalSoundChannel.h"
#include "framework/mm/stage/MMStage.h"
#include "framework/mm/testsupport/FakeSoundCollection.h"
#include "framework/mm/testsupport/MMRecordWriter.h"
#include "framework/mm/testsupport/MMStageHarness.h"
#include "framework/mm/testsupport/MMStageTestSupport.h"
#include "framework/mm/testsupport/MMTestPictures.h"
#include "framework/mm/writer/AnimationScriptWriter.h"
#include "framework/mm/writer/ScriptFileWriter.h"
#include "framework/uu/testsupport/TempFolder.h"
#include "game/content/characters/IntroAndTimeout.h"
#include "game/events/EMEventQueue.h"
#include "game/events/EMState.h"
#include "game/events/EMStateLevels.h"
#include "game/events/StageWorld.h"
#include "platform/sound/NullSoundDevice.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

constexpr uint16_t kScripts = 6, kPictures = 5, kSounds = 4;
constexpr int32_t kBodyScript = 0, kOtherScript = 1, kThirdScript = 2, kEditionTable = 3;
constexpr int32_t kBodyPicture = 5, kOtherPicture = 6;
constexpr int32_t kShortSound = kSounds << 16 | 0, kSpeech = kSounds << 16 | 1,
                  kLongSound = kSounds << 16 | 2, kEmptySpeech = kSounds << 16 | 3;
constexpr uint32_t kMouthColours[] = {0xFF100000, 0xFF200000, 0xFF300000, 0xFF400000, 0xFF500000};

inline int32_t pictureId(int32_t index) {
    return kPictures << 16 | index;
}
inline uint32_t scriptId(int32_t index) {
    return uint32_t{kScripts} << 16 | uint32_t(index);
}

using RecordWriter = MMRecordWriter;

// The top state: keeps every event it is given.
class EventRecorder : public EMState {
  public:
    EventRecorder() : EMState(nullptr) {}
    void handleEvent(const EMEvent& event) override { events.push_back(event); }
    void enter() override {}
    void exit() override {}
    std::vector<EMEvent> events;
};

inline bool operator==(const EMEvent& a, const EMEvent& b) {
    return a.type == b.type && a.a == b.a && a.b == b.b && a.c == b.c;
}

inline const MMStageHarness* gCastHarness = nullptr;
inline uint32_t castClock() {
    return gCastHarness->now();
}

class CastTest : public ::testing::Test {
  protected:
    explicit CastTest(const MMRect& stageRect = MMRect(0, 0, 64, 48))
        : stage(nullptr, stageRect, 32) {
        for (uint32_t colour : kMouthColours)
            pictures.add(8, 8, colour);
        pictures.add(8, 8, 0xFF00FF00);
        pictures.add(8, 8, 0xFF0000FF);
        // One level per 40 ms: 0, then 200 (widest) for 400 ms, then 10, then 0.
        std::vector<int8_t> levels(25, 0);
        for (int i = 1; i <= 10; ++i)
            levels[size_t(i)] = int8_t(200 - 256);
        levels[11] = levels[12] = 10;
        sounds.lipSync[1] = levels;
        sounds.lipSync[3] = levels;
        addScript(bodyAnimation().rows());
        addScript(otherAnimation(kOtherPicture).rows());
        addScript(otherAnimation(kOtherPicture).rows());
        addScript(RecordWriter().rows()); // the edition table, written by setEdition
    }
    void SetUp() override {
        IntroAndTimeout::resetPlayedTable();
        gCastHarness = &harness;
        MMLogicalSoundChannel::useClock(&castClock);
        harness.start(&scene);
        harness.cycles(2);
        levels.setInitialState(&recorder);
    }
    void TearDown() override {
        world.speechChannel = nullptr;
        harness.finish();
        loader.reset();
        MMLogicalSoundChannel::useClock(nullptr);
    }

    // Adds a script and returns its index.
    int32_t addScript(const ScriptRowsWriter& rows) {
        scripts.push_back(rows);
        return int32_t(scripts.size()) - 1;
    }
    int32_t addRecord(const RecordWriter& record) { return addScript(record.rows()); }
    // The edition table's only row names the character list record.
    void setEdition(int32_t listRecord) {
        RecordWriter table;
        table.ref(0, listRecord);
        scripts[kEditionTable] = table.rows();
    }
    // Writes every script into the script file and opens it.
    void openScripts() {
        ScriptFileWriter file(kScripts);
        for (const ScriptRowsWriter& rows : scripts)
            file.addScript(rows);
        ASSERT_TRUE(writeResourceFile(folder.file("cast.mms"), file.write()));
        loader.reset();
        loader.reset(MMOpenScriptFile(folder.path(), "cast.mms"));
        ASSERT_NE(loader, nullptr);
    }

    // Runs cycles of ms each; the posted events reach the recorder.
    void run(int count, uint32_t ms = 10) {
        for (int i = 0; i < count; ++i) {
            harness.cycles(1, ms);
            while (!queue.isEmpty())
                queue.dispatchOne();
        }
    }
    // Runs cycles of 10 ms until the condition holds, at most limit of them.
    template <class F> bool runUntil(F condition, int limit = 500) {
        for (int i = 0; i < limit; ++i) {
            if (condition())
                return true;
            run(1);
        }
        return condition();
    }
    int countEvents(int32_t type) const {
        int n = 0;
        for (const EMEvent& e : recorder.events)
            n += e.type == type;
        return n;
    }

    static AnimationScriptWriter bodyAnimation() {
        AnimationScriptWriter script;
        script.header("body", 7, 0, false);
        script.frame(1, 0);
        for (int16_t channel = 0; channel < 7; ++channel) {
            script.place(channel, int16_t(channel + 1), 0, 0);
            script.picture(pictureId(channel == 6 ? 0 : kBodyPicture));
        }
        for (int16_t label : {2, 3, 10, 11}) {
            script.frame(label, 100);
            script.place(0, 1, label, 0);
            script.frame(0, 0);
        }
        return script;
    }
    static AnimationScriptWriter otherAnimation(int32_t picture) {
        AnimationScriptWriter script;
        script.header("other", 1, 0, false);
        for (int16_t label : {1, 2}) {
            script.frame(label, 100);
            script.place(0, 1, 30, 0);
            script.picture(pictureId(picture));
            script.frame(0, 0);
        }
        return script;
    }

    MMTestPictures pictures{kPictures};
    FakeSoundCollection sounds{kSounds,
                               {rampSound(5513), rampSound(22050), rampSound(22050), rampSound(0)}};
    std::vector<ScriptRowsWriter> scripts;
    TempFolder folder;
    std::unique_ptr<MMScriptLoader> loader;
    StageWorld world{12345};
    MMStage stage;
    MMStageHarness harness{stage};
    TestScene scene{&stage};
    EMStateLevels levels{nullptr};
    EventRecorder recorder;
    EMEventQueue queue{&levels};
};
