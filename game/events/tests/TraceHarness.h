// A scene for state-machine tests on a headless stage: recording states and sets that append
// "enter A@0", "exit A", "enter S", "exit S" and "handle 65@A" to a trace, and reactions,
// keyed "A@65" (A handles 65), "enter A" or "exit A", that make requests:
// "open X 0" (X on level 0), "push X" (next level), "close X" and "post 65".
// States: A (id 0, the initial state), B, C, D, X, Y (ids 1 to 5); set S = {A, B} belongs to
// the context, set T = {C} to the scene, which keeps it past the context.
#pragma once

#include "framework/mm/stage/MMStage.h"
#include "framework/mm/testsupport/MMStageHarness.h"
#include "game/events/EMContext.h"
#include "game/events/EMScene.h"
#include "game/events/EMState.h"
#include "game/events/EMStateSet.h"

#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using Trace = std::vector<std::string>;
using Reactions = std::map<std::string, std::vector<std::string>>;

class TraceScene;

class RecordingState : public EMState {
  public:
    RecordingState(TraceScene* scene, std::string name);
    void handleEvent(const EMEvent& event) override;
    void enter() override;
    void exit() override;

    std::string name;
};

class RecordingSet : public EMStateSet {
  public:
    RecordingSet(EMStateLevels* levels, Trace& trace, std::string name)
        : EMStateSet(levels), trace(trace), name(std::move(name)) {}
    void enter() override { trace.push_back("enter " + name); }
    void exit() override { trace.push_back("exit " + name); }

    Trace& trace;
    std::string name;
};

inline const char* const STATE_NAMES[] = {"A", "B", "C", "D", "X", "Y"};

class TraceContext : public EMContext {
  public:
    TraceContext(TraceScene* scene, Trace& trace, std::unique_ptr<RecordingSet>& t);
};

class TraceScene : public EMScene {
  public:
    TraceScene(MMStage* stage, Trace& trace) : EMScene(stage), trace(trace) {}

    void open() override {
        EMScene::open();
        if (onOpen)
            onOpen();
    }
    void endWaitCursor() override { ++waitEnds; }
    // Reactions apply only while live.
    void react(const std::string& key) {
        auto found = reactions.find(key);
        if (!live || found == reactions.end())
            return;
        for (const std::string& action : found->second)
            run(action);
    }
    bool handles(const std::string& key) const { return live && reactions.count(key) != 0; }

    void run(const std::string& action) {
        std::istringstream words(action);
        std::string verb, name;
        int32_t level = 0;
        words >> verb >> name >> level;
        EMStateLevels& levels = getContext()->getLevels();
        if (verb == "open")
            levels.requestState(state(name), level);
        else if (verb == "push")
            levels.openOnNextLevel(state(name));
        else if (verb == "close")
            levels.close(state(name));
        else if (verb == "post")
            getContext()->getQueue().post({std::stoi(name), 0, 0, 0});
    }
    EMState* state(const std::string& name) {
        for (int32_t id = 0; id < 6; ++id)
            if (name == STATE_NAMES[id])
                return getContext()->getState(id);
        return nullptr;
    }

    Trace& trace;
    Reactions reactions;
    bool live = false;
    int waitEnds = 0;
    std::function<void()> onOpen;
    std::unique_ptr<RecordingSet> t;

  protected:
    std::unique_ptr<EMContext> createContext() override {
        return std::make_unique<TraceContext>(this, trace, t);
    }
};

inline RecordingState::RecordingState(TraceScene* scene, std::string name)
    : EMState(scene), name(std::move(name)) {}

inline void RecordingState::handleEvent(const EMEvent& event) {
    auto* scene = static_cast<TraceScene*>(getScene());
    const std::string key = name + "@" + std::to_string(event.type);
    if (!scene->handles(key))
        return EMState::handleEvent(event);
    scene->trace.push_back("handle " + std::to_string(event.type) + "@" + name);
    scene->react(key);
}

inline void RecordingState::enter() {
    auto* scene = static_cast<TraceScene*>(getScene());
    scene->trace.push_back("enter " + name + "@" +
                           std::to_string(getContext()->getLevels().getLevelOf(this)));
    scene->react("enter " + name);
}

inline void RecordingState::exit() {
    auto* scene = static_cast<TraceScene*>(getScene());
    // The context still answers while its last slice exits the states.
    scene->trace.push_back(getContext() != nullptr ? "exit " + name : "exit " + name + " unowned");
    scene->react("exit " + name);
}

inline TraceContext::TraceContext(TraceScene* scene, Trace& trace, std::unique_ptr<RecordingSet>& t)
    : EMContext(scene) {
    for (int32_t id = 0; id < 6; ++id)
        registerState(new RecordingState(scene, STATE_NAMES[id]), id);
    auto s = std::make_unique<RecordingSet>(&getLevels(), trace, "S");
    s->addState(getState(0));
    s->addState(getState(1));
    setOwnedSet(std::move(s));
    t = std::make_unique<RecordingSet>(&getLevels(), trace, "T");
    t->addState(getState(2));
}

// A headless stage driven by hand, with a trace scene on it.
struct TraceFixture {
    MMStage stage{nullptr, MMRect(0, 0, 64, 48), 32};
    MMStageHarness harness{stage};
    Trace trace;
    TraceScene* scene = new TraceScene(&stage, trace); // the stage deletes it

    TraceFixture() { harness.start(scene); }
    ~TraceFixture() { finish(); }
    // Opens the scene and runs the game thread's first slice; the stage's first frame
    // takes a second cycle.
    void open() { harness.cycles(2); }
    // One stage cycle: one slice of the game thread.
    void cycle() { harness.cycles(1); }
    void finish() {
        if (!finished)
            harness.finish();
        finished = true;
    }
    bool finished = false;
};
