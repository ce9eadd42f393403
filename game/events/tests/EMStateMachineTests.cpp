/*
 * Checks the state levels, their sets, the event queue and the game thread by comparing what
 * happens with exact traces. The table drives one test: it opens a scene, builds a stack one cycle
 * at a time, clears the trace, switches the reactions on and lets one event run through a cycle,
 * so that the requests under test come from inside the states' own handlers. The tests after it
 * cover what a row cannot express, such as events posted before the first slice, a context whose
 * thread never ran, and levels and queue used without a scene.
 */
#include "framework/mm/stage/MMTaskQueue.h"
#include "game/events/EMEventType.h"
#include "game/events/EMGameThread.h"
#include "game/events/tests/TraceHarness.h"

#include <gtest/gtest.h>

namespace {

// A stack built before the event (requests from outside, one applied per cycle), the
// reactions that hold while the event is handled, the event (0: none), whether the scene
// then closes, and the trace from the event on.
struct Row {
    const char* name;
    std::vector<std::string> stack;
    // A key with an empty list still counts: the state handles the event and requests nothing.
    // Without a key the event goes to EMState::handleEvent and no "handle" entry is written.
    Reactions reactions;
    int32_t event;
    bool shutDown;
    Trace expected;
};

// In the keys 16 is EVENT_CANCEL, 18 EVENT_OK, 58 EVENT_STATE_TIMER and 65 EVENT_PERFORMANCE_DONE.
// Code 53 stops at the top state, 54 goes on down. After "push B", "push C", "close B" the levels
// 0 and 2 are taken, so a push lands on 3. Five states fill the stack and a sixth is refused. Sets
// are judged on the outcome of the pass: with X opened over A while B is pushed, S keeps a current
// member and is neither left nor entered again.
const Row ROWS[] = {
    {"InputGoesToTheTopStateOnly", {"push B"}, {{"A@16", {}}}, EVENT_CANCEL, false, {}},
    {"InputHandledByTheTopState", {"push B"}, {{"B@18", {}}}, EVENT_OK, false, {"handle 18@B"}},
    {"NotificationFallsThroughToLevel0",
     {"push B"},
     {{"A@65", {}}},
     EVENT_PERFORMANCE_DONE,
     false,
     {"handle 65@A"}},
    {"FirstNotificationCodeFallsThrough", {"push B"}, {{"A@54", {}}}, 54, false, {"handle 54@A"}},
    {"LastInputCodeDoesNot", {"push B"}, {{"A@53", {}}}, 53, false, {}},
    {"NotificationHandledAboveStops",
     {"push B"},
     {{"A@65", {}}, {"B@65", {}}},
     EVENT_PERFORMANCE_DONE,
     false,
     {"handle 65@B"}},
    {"FallThroughSkipsAnEmptyLevel",
     {"push B", "push C", "close B"},
     {{"A@58", {}}},
     EVENT_STATE_TIMER,
     false,
     {"handle 58@A"}},
    {"PushAfterAGapGoesAboveTheTop",
     {"push B", "push C", "close B"},
     {{"C@18", {"push D"}}},
     EVENT_OK,
     false,
     {"handle 18@C", "enter D@3"}},
    {"ReplacingAMemberByAMemberKeepsTheSet",
     {},
     {{"A@18", {"open B 0"}}},
     EVENT_OK,
     false,
     {"handle 18@A", "exit A", "enter B@0"}},
    {"ReplacingAMemberByANonMemberExitsTheSetAfterTheState",
     {},
     {{"A@18", {"open X 0"}}},
     EVENT_OK,
     false,
     {"handle 18@A", "exit A", "exit S", "enter X@0"}},
    {"MemberReplacedWhileAnotherIsPushedEntersTheSetOnce",
     {},
     {{"A@18", {"open X 0", "push B"}}},
     EVENT_OK,
     false,
     {"handle 18@A", "exit A", "enter X@0", "enter B@1"}},
    {"SetEnteredBeforeTheStateThatMakesItCurrent",
     {},
     {{"A@18", {"push C"}}},
     EVENT_OK,
     false,
     {"handle 18@A", "enter T", "enter C@1"}},
    {"FirstRequestForALevelWins",
     {},
     {{"A@18", {"open B 0", "open X 0"}}},
     EVENT_OK,
     false,
     {"handle 18@A", "exit A", "enter B@0"}},
    {"StateCurrentElsewhereIsRefused",
     {"push B"},
     {{"B@18", {"open A 2", "push A"}}},
     EVENT_OK,
     false,
     {"handle 18@B"}},
    {"ClosingANonCurrentStateIsRefused",
     {},
     {{"A@18", {"close C"}}},
     EVENT_OK,
     false,
     {"handle 18@A"}},
    {"PushOnAFullStackIsRefused",
     {"push B", "push C", "push D", "push X"},
     {{"X@18", {"push Y"}}},
     EVENT_OK,
     false,
     {"handle 18@X"}},
    {"CloseDuringAnEvent",
     {"push B"},
     {{"B@16", {"close B"}}},
     EVENT_CANCEL,
     false,
     {"handle 16@B", "exit B"}},
    {"OwnLevelFromEnterIgnoredHigherLevelAppliedInTheSamePass",
     {},
     {{"A@18", {"open X 0"}}, {"enter X", {"open Y 0", "push C"}}},
     EVENT_OK,
     false,
     {"handle 18@A", "exit A", "exit S", "enter X@0", "enter T", "enter C@1"}},
    {"ChangesApplyBeforeTheNextEvent",
     {},
     {{"A@18", {"push C", "post 18"}}, {"C@18", {}}},
     EVENT_OK,
     false,
     {"handle 18@A", "enter T", "enter C@1", "handle 18@C"}},
    {"ShutDownExitsEveryStateAndSet",
     {"push C"},
     {},
     0,
     true,
     {"exit A", "exit S", "exit C", "exit T"}},
    {"ShutDownWithAPendingMemberStillExitsTheSet",
     {},
     {{"A@18", {"push C"}}, {"enter C", {"open B 0"}}},
     EVENT_OK,
     true,
     {"handle 18@A", "enter T", "enter C@1", "exit A", "exit S", "exit C", "exit T"}},
};

// googletest finds this by argument-dependent lookup and prints the name when a row fails, instead
// of the bytes of the struct.
void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

class EMStateMachineTrace : public testing::TestWithParam<Row> {};

TEST_P(EMStateMachineTrace, Traces) {
    const Row& row = GetParam();
    TraceFixture f;
    f.open();
    ASSERT_EQ(f.trace, (Trace{"enter S", "enter A@0"}));
    for (const std::string& action : row.stack) {
        // Reactions are still off here, so building the stack triggers none. The cycle after each
        // action applies it before the next one, which may depend on it: "push C" goes to level 2
        // only once B holds level 1.
        f.scene->run(action);
        f.cycle();
    }
    f.trace.clear();
    f.scene->reactions = row.reactions;
    f.scene->live = true;
    if (row.event != 0) {
        // Only the type matters to RecordingState. One cycle is enough even for a row that posts a
        // second event from its handler.
        EMEventQueue::postToCurrent({row.event, 0, 0, 0});
        f.cycle();
    }
    // The exits then belong to the expected trace, so this comes before the comparison.
    if (row.shutDown)
        f.finish();
    EXPECT_EQ(f.trace, row.expected);
    // The fixture's destructor still exits the states of a row that did not shut down; with live
    // off, no reaction runs during that.
    f.scene->live = false;
}

// The row names become test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Table, EMStateMachineTrace, testing::ValuesIn(ROWS),
                         [](const testing::TestParamInfo<Row>& info) { return info.param.name; });

// Both requests are applied in one cycle, yet each entry counts: 1 for A on opening, then B and X
// make 3.
TEST(EMStateMachine, EveryStateEntryEndsTheWaitCursor) {
    TraceFixture f;
    f.open();
    EXPECT_EQ(f.scene->waitEnds, 1);
    f.scene->run("push B");
    f.scene->run("open X 0");
    f.cycle();
    EXPECT_EQ(f.scene->waitEnds, 3);
}

// onOpen runs right after EMScene::open, when the context's queue is already current but the game
// thread has had no slice. A must be entered before it gets the event.
TEST(EMStateMachine, EventPostedBeforeTheFirstSliceIsHandledAfterTheInitialStateEntered) {
    TraceFixture f;
    f.scene->reactions = {{"A@65", {}}};
    f.scene->live = true;
    f.scene->onOpen = [] { EMEventQueue::postToCurrent({EVENT_PERFORMANCE_DONE, 0, 0, 0}); };
    f.open();
    EXPECT_EQ(f.trace, (Trace{"enter S", "enter A@0", "handle 65@A"}));
}

// The scene is opened directly and no cycle is run, so the initial state stays a mere request.
// Closing must still take the thread off the task queue and clear both current pointers, after
// which posting reports false.
TEST(EMStateMachine, ContextWhoseThreadNeverRanEntersAndExitsNothing) {
    MMStage stage(nullptr, MMRect(0, 0, 64, 48), 32);
    MMStageHarness harness(stage);
    Trace trace;
    TraceScene scene(&stage, trace);
    scene.open();
    ASSERT_NE(EMEventQueue::current(), nullptr);
    ASSERT_EQ(EMStateLevels::current(), &scene.getContext()->getLevels());
    scene.close();
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(EMEventQueue::current(), nullptr);
    EXPECT_EQ(EMStateLevels::current(), nullptr);
    EXPECT_EQ(stage.getTaskQueue()->count(), 0);
    EXPECT_FALSE(EMEventQueue::postToCurrent({EVENT_OK, 0, 0, 0}));
}

// Logs the a word of every event it gets.
struct Collector : EMState {
    std::vector<int32_t> got;
    Collector() : EMState(nullptr) {}
    void handleEvent(const EMEvent& event) override { got.push_back(event.a); }
    void enter() override {}
    void exit() override {}
};

// The first pass has no state to deliver to, so the event must stay queued. The second applies the
// requested state and then hands it the same event, recognised by its a word, 7.
TEST(EMGameThread, EventsWaitForAStateAndChangesApplyWithoutEvents) {
    MMStage stage(nullptr, MMRect(0, 0, 64, 48), 32);
    MMStageHarness harness(stage);
    stage.threadStart();
    EMStateLevels levels(nullptr);
    EMEventQueue queue(&levels);
    EMGameThread thread(&stage, &queue, &levels);
    EXPECT_EQ(thread.getPriority(), 29000);
    EXPECT_STREQ(thread.getName(), "EMGameThread");
    thread.start();
    queue.post({EVENT_OK, 7, 0, 0});
    stage.getTaskQueue()->runPass();
    EXPECT_EQ(queue.count(), 1);
    Collector collector;
    levels.requestState(&collector, 0);
    stage.getTaskQueue()->runPass();
    EXPECT_EQ(levels.getTopState(), &collector);
    EXPECT_EQ(collector.got, (std::vector<int32_t>{7}));
    thread.stop();
    stage.threadFinish();
}

// Each type is also posted as the a word, which is what Collector logs. Of the seven, 80, 84 and
// 88 go, while 79 and 89 just outside the range stay, as do 18 and -1.
TEST(EMEventQueue, RemoveTypesKeepsTheOrderOfTheOthers) {
    EMStateLevels levels(nullptr);
    EMEventQueue queue(&levels);
    for (int32_t type : {79, 80, 18, 84, 88, 89, -1})
        queue.post({type, type, 0, 0});
    queue.removeTypes(EVENT_MATCHMAKING, EVENT_PEER_LEFT_SETUP);
    Collector collector;
    levels.setInitialState(&collector);
    while (queue.hasDispatchableEvent())
        queue.dispatchOne();
    EXPECT_EQ(collector.got, (std::vector<int32_t>{79, 18, 89, -1}));
}

} // namespace
