/*
 * Drives a stage in a window from the test thread with injected mouse, key and text input, and
 * checks the presented frames and what the stage thread recorded. The scene's button command and
 * keyboard molecule write into one shared record, so its counters are atomic and its key list has
 * a lock. A typical test starts the stage, waits for the red button to be presented, injects input
 * and pumps the main thread until the effect shows. Deleting the window ends the stage and the
 * scene. The last tests do without the fixture, for a stage whose window cannot be made and for
 * the static key and button lookups.
 */
#include "framework/af/AFWindow.h"
#include "framework/mm/stage/MMLightweightThread.h"
#include "framework/mm/stage/MMSingleEventInterpreter.h"
#include "framework/mm/stage/MMStage.h"
#include "framework/mm/stage/MMStageControl.h"
#include "framework/mm/stage/MMStageWindow.h"
#include "framework/mm/testsupport/MMStageTestSupport.h"
#include "framework/mm/testsupport/MainThreadPump.h"
#include "platform/kernel/Threads.h"
#include "platform/sound/NullSoundDevice.h"
#include "platform/window/Display.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

namespace {

// Has to happen before a test opens the display, hence the static initializer. A driver already
// set in the environment stays.
const bool headless = (setenv("SDL_VIDEODRIVER", "dummy", 0), true);

AFWindowClassDescription stageWindowClass{
    CS_DBLCLKS,  0, 0, 0, nullptr, nullptr, 0, nullptr, nullptr, nullptr, "MMTestStageWindowClass",
    AFWindowProc};

// The stage sits at (20, 10) of a 128 x 80 window.
constexpr int32_t LEFT = 20, TOP = 10;

// What the stage thread saw, for the test thread to read.
struct Seen {
    // Guards the key list only. The numbers beside it are atomics and need no lock.
    std::mutex lock;
    std::vector<MMStageKey> keys;
    std::atomic<int> clicks{0};
    // The value 99 stands until the first cycle ends and the keyboard molecule stores the real
    // type.
    std::atomic<uint32_t> mouseType{99};
    std::atomic<int> cycles{0};
    // Neither atomic nor locked, so a test must set it before it injects the click that makes the
    // stage thread read it.
    std::function<void(MMStage*)> onClick; // run on the stage thread
    // Copies the list under the lock and leaves it in place, so repeated calls see it grow and the
    // caller can compare its copy without holding the lock.
    std::vector<MMStageKey> takeKeys() {
        std::lock_guard held(lock);
        return keys;
    }
};

// Counts a click and turns the clicked button blue.
struct ClickCommand : MMCommand {
    Seen& seen;
    // Refers to the scene's pointer, so clones colour whatever button the scene holds at the time
    // they execute.
    SolidVisual*& button;
    ClickCommand(MMStage* stage, Seen& s, SolidVisual*& b)
        : MMCommand("click", stage), seen(s), button(b) {}
    MMCommand* clone() const override { return new ClickCommand(getOwner(), seen, button); }
    void execute() override {
        // The hook runs ahead of the colour change and the count, so once a test sees the click
        // counted, the hook has returned.
        if (seen.onClick)
            seen.onClick(getOwner());
        button->colour = BLUE;
        // The new colour reaches the screen only if the visual is marked for redrawing, so this
        // follows the assignment.
        button->invalidate();
        ++seen.clicks;
    }
};

// Takes the keyboard focus on opening, records keys and the mouse state each cycle.
struct Keyboard : MMMolecule {
    Seen& seen;
    Keyboard(MMBaseScene* scene, Seen& s) : MMMolecule(scene), seen(s) {
        // The scene keeps this molecule on its notification list, so the destructor takes it off
        // again with the same arguments.
        scene->addNotification(this, MMBaseScene::CYCLE_ENDED);
    }
    ~Keyboard() override { getScene()->removeNotification(this, MMBaseScene::CYCLE_ENDED); }
    bool handleKey(const MMStageKey& key) override {
        // Runs on the stage thread while the test thread may be copying the list.
        std::lock_guard held(seen.lock);
        seen.keys.push_back(key);
        return true;
    }
    void cycleEnded() override {
        seen.mouseType = getStage()->getMouseState().type;
        // Raised after the mouse type is stored, so a test that sees a new count also sees a type
        // at least that recent.
        ++seen.cycles;
    }
};

struct WindowScene : MMScene {
    Seen& seen;
    SolidVisual* button = nullptr;
    WindowScene(MMStage* stage, Seen& s) : MMScene(stage), seen(s) {}
    void open() override {
        new MMVisualMolecule(this, new SolidVisual({0, 0, 64, 48}, 0, GREY));
        // Covers (0, 0) to (19, 19): the tests read (5, 5) for the button and (40, 40) for the
        // grey behind it.
        auto* molecule = new MMVisualMolecule(this, new SolidVisual({0, 0, 20, 20}, 1, RED));
        // The cast holds because the molecule was built with a SolidVisual on the line above.
        button = static_cast<SolidVisual*>(molecule->getVisual());
        interpreter =
            new MMSingleEventInterpreter(getStage(), new ClickCommand(getStage(), seen, button));
        button->setMouseInterpreter(interpreter);
        (new Keyboard(this, seen))->activate();
    }
    void close() override {
        // The hook comes first, so a test can end its own threads before the scene is taken down.
        if (onClose)
            onClose();
        MMScene::close();
        // Deleted after the base class's close, since the button was given this pointer. Nulling
        // it lets close run twice.
        delete interpreter;
        interpreter = nullptr;
    }
    MMSingleEventInterpreter* interpreter = nullptr;
    std::function<void()> onClose; // run on the stage thread
};

class MMStageWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        NullSoundDevice::install();
        window =
            new MMStageWindow(AFWindowCreation{&stageWindowClass, {0, 0, 128, 80}, WS_POPUP, 0});
        stage = new MMStage(window, MMRect(LEFT, TOP, LEFT + 64, TOP + 48), 32);
        scene = new WindowScene(stage, seen);
    }
    void TearDown() override {
        // A test that has already deleted the window sets the pointer to null, which makes this
        // delete do nothing.
        delete window; // stops and deletes the stage and its scene
        NullSoundDevice::uninstall();
    }

    // Takes stage coordinates: (5, 5) is row 15, column 25, so index 15 * 128 + 25 = 1945. The
    // failure value is wider than the 24 bits of a colour and so matches none, which lets a wait
    // simply go on until a frame can be read.
    uint32_t presented(int32_t x, int32_t y) {
        PresentedFrame frame;
        if (!ReadPresentedFrame(window->getHandle(), &frame) || frame.width < LEFT + 64)
            return 0xDEADBEEF;
        // The colour bytes only: the fourth byte is whatever the frame held.
        return frame.pixels[size_t(y + TOP) * frame.width + (x + LEFT)] & 0xFFFFFF;
    }
    // Gives 0 when no frame can be read, so a test takes its reference count only after a frame
    // has been seen.
    unsigned presentCount() {
        PresentedFrame frame;
        return ReadPresentedFrame(window->getHandle(), &frame) ? frame.presentCount : 0;
    }

    MMStageWindow* window = nullptr;
    MMStage* stage = nullptr;
    WindowScene* scene = nullptr;
    Seen seen;
};

TEST_F(MMStageWindowTest, ShowsTheSceneTakesAClickAndStops) {
    EXPECT_FALSE(window->canClose()); // no stage control yet
    stage->start(scene);
    ASSERT_TRUE(pumpUntil([&] { return presented(5, 5) == (RED & 0xFFFFFF); }));
    EXPECT_EQ(presented(40, 40), GREY & 0xFFFFFF);
    EXPECT_TRUE(window->canClose());
    HWND top = window->getHandle();
    InjectMouseMove(top, LEFT + 5, TOP + 5);
    InjectMouseButton(top, InjectedButton::Left, true, LEFT + 5, TOP + 5);
    InjectMouseButton(top, InjectedButton::Left, false, LEFT + 5, TOP + 5);
    // The command counts before the blue frame is out, so both are awaited.
    ASSERT_TRUE(
        pumpUntil([&] { return seen.clicks == 1 && presented(5, 5) == (BLUE & 0xFFFFFF); }));
}

TEST_F(MMStageWindowTest, CyclesThatChangeNothingPresentNothing) {
    stage->start(scene);
    ASSERT_TRUE(pumpUntil([&] { return presented(5, 5) == (RED & 0xFFFFFF); }));
    // The first frame may be presented while the window is still hidden, and showing it
    // presents the whole frame once more: the count is taken once the window is up.
    const int firstCycles = seen.cycles;
    ASSERT_TRUE(pumpUntil([&] { return seen.cycles >= firstCycles + 5; }));
    const unsigned shown = presentCount();
    const int cycles = seen.cycles;
    // Fifty further cycles give a needless present the chance to show up in the count.
    ASSERT_TRUE(pumpUntil([&] { return seen.cycles >= cycles + 50; }));
    EXPECT_EQ(presentCount(), shown);
    // The click turns the button blue: that change is presented.
    HWND top = window->getHandle();
    InjectMouseButton(top, InjectedButton::Left, true, LEFT + 5, TOP + 5);
    InjectMouseButton(top, InjectedButton::Left, false, LEFT + 5, TOP + 5);
    ASSERT_TRUE(pumpUntil([&] { return presented(5, 5) == (BLUE & 0xFFFFFF); }));
    EXPECT_GT(presentCount(), shown);
}

TEST_F(MMStageWindowTest, KeysGoThroughTheKeyTableAndTypedCharactersFollow) {
    stage->start(scene);
    ASSERT_TRUE(pumpUntil([&] { return presented(5, 5) == (RED & 0xFFFFFF); }));
    HWND top = window->getHandle();
    // SDL's key codes and its bits for the left Shift and left Ctrl keys.
    constexpr int TAB = 9, HOME = 0x4000004A, SHIFT = 0x0001, CTRL = 0x0040;
    for (auto [key, modifiers] : {std::pair{TAB, 0}, {TAB, SHIFT}, {HOME, CTRL | SHIFT}}) {
        InjectKey(top, key, true, modifiers);
        InjectKey(top, key, false, modifiers);
    }
    InjectText(top, "a\xC3\x89\xC5\x81"); // a, E-acute, and L-stroke, which Windows-1252 lacks
    // Four entries are enough to go on; the pump after it, whose condition is never true, uses up
    // its whole limit so that the remaining entries, and any surplus ones, arrive before the
    // comparison.
    ASSERT_TRUE(pumpUntil([&] { return seen.takeKeys().size() >= 4; }));
    pumpUntil([] { return false; }, 50);
    std::vector<MMStageKey> keys = seen.takeKeys();
    // Plain Tab gives key 3 and its character is dropped, while Shift+Tab gives key 4 followed by
    // character 9. Ctrl+Shift+Home gives 28 with no character. The typed letters come as
    // characters: E-acute is 0xC9 in Windows-1252, and L-stroke arrives as the unheld marker.
    std::vector<MMStageKey> expected{{3, 0, 0},
                                     {4, 0, 0},
                                     {0, 9, 0},
                                     {28, 0, 0},
                                     {0, 'a', 0},
                                     {0, 0xC9, 0},
                                     {MMStageKey::UNHELD_CHARACTER, 0, 0}};
    EXPECT_EQ(keys, expected);
}

TEST_F(MMStageWindowTest, LeavingTheStageIsNoticedByTheTimer) {
    stage->start(scene);
    ASSERT_TRUE(pumpUntil([&] { return presented(5, 5) == (RED & 0xFFFFFF); }));
    HWND top = window->getHandle();
    InjectMouseMove(top, LEFT + 30, TOP + 30);
    ASSERT_TRUE(pumpUntil([&] { return seen.mouseType == MMStageEvent::MOUSE; }));
    // Taken before the move is injected, so the measured time cannot come out shorter than the
    // real delay.
    const auto left = std::chrono::steady_clock::now();
    InjectMouseMove(top, 5, 5); // over the window, outside the stage
    ASSERT_TRUE(pumpUntil([&] { return seen.mouseType == MMStageEvent::MOUSE_LEFT; }));
    // Only a lower bound: a leave reported directly by the move would arrive well before 400 ms.
    EXPECT_GE(std::chrono::steady_clock::now() - left, std::chrono::milliseconds(400));
}

// Sleeps through its first slice, as a long cycle would.
struct LongSlice : MMLightweightThread {
    std::atomic<int>& state;
    LongSlice(MMStage* stage, std::atomic<int>& s) : MMLightweightThread("long", stage), state(s) {}
    bool runBody() override {
        // The state is 1 during the sleep and 2 after it. Later slices, including the last one
        // that stop gives, find it nonzero and do not sleep again.
        if (state == 0) {
            state = 1;
            Sleep(300);
            state = 2;
        }
        waitFor(10);
        return true;
    }
};

TEST_F(MMStageWindowTest, StopWaitsForTheCycleInProgress) {
    std::atomic<int> slice{0};
    std::atomic<int> sliceWhenClosed{-1};
    LongSlice* thread = nullptr;
    // Runs on the stage thread during the window's deletion. The state is read before stop, so it
    // shows how far the slice had come when the scene closed.
    scene->onClose = [&] {
        sliceWhenClosed = slice.load();
        thread->stop();
        delete thread;
    };
    stage->start(scene);
    ASSERT_TRUE(pumpUntil([&] { return presented(5, 5) == (RED & 0xFFFFFF); }));
    // The click's command, on the stage thread, starts the long slice.
    seen.onClick = [&](MMStage* s) {
        thread = new LongSlice(s, slice);
        thread->start();
    };
    HWND top = window->getHandle();
    // The press alone executes the command; no release is needed.
    InjectMouseButton(top, InjectedButton::Left, true, LEFT + 5, TOP + 5);
    // At 1 the slice is inside its 300 ms sleep, so the deletion that follows meets a cycle in
    // progress.
    ASSERT_TRUE(pumpUntil([&] { return slice == 1; }));
    delete window; // sends the stop message until the stage takes it between cycles
    // Keeps TearDown from deleting the window a second time.
    window = nullptr;
    // A value of 1 would mean that the scene was closed in the middle of the slice.
    EXPECT_EQ(sliceWhenClosed, 2);
}

// Counts its runs.
struct CountCommand : MMCommand {
    std::atomic<int>& runs;
    CountCommand(MMStage* stage, std::atomic<int>& r) : MMCommand("count", stage), runs(r) {}
    MMCommand* clone() const override { return new CountCommand(getOwner(), runs); }
    void execute() override { ++runs; }
};

TEST_F(MMStageWindowTest, MenuCommandsFromTheMainThreadReachTheCommandSetOnTheStageThread) {
    std::atomic<int> runs{0};
    // The command set is shared with the stage thread, so the test changes it under the stage
    // lock.
    stage->getStageLock().enter();
    stage->getCommandSet().add(5, new CountCommand(stage, runs));
    stage->getStageLock().leave();
    stage->start(scene);
    // The window can close once the stage has its control, which is also when commands have
    // somewhere to go.
    ASSERT_TRUE(pumpUntil([&] { return window->canClose(); }));
    // The result tells whether the id was found. The command itself executes later on the stage
    // thread, so its run is awaited separately.
    EXPECT_TRUE(window->handleWindowCommand(5));
    EXPECT_FALSE(window->handleWindowCommand(6)); // not in the set
    ASSERT_TRUE(pumpUntil([&] { return runs == 1; }));
}

TEST_F(MMStageWindowTest, StoppingAStageThatNeverStartedReturns) {
    EXPECT_FALSE(window->canClose());
    // TearDown deletes the window, which stops the stage.
}

TEST(MMStageControl, AStageWhoseControlHasNoWindowStops) {
    NullSoundDevice::install();
    // A class that cannot be registered: neither the stage window nor, inside
    // it, the control's window can be made.
    AFWindowClassDescription broken = stageWindowClass;
    broken.className = "MMTestUnregistrableClass";
    // With no window procedure the class cannot be registered, so creating a window of it fails
    // and the handle stays null.
    broken.windowProcedure = nullptr;
    auto* window = new MMStageWindow(AFWindowCreation{&broken, {0, 0, 128, 80}, WS_POPUP, 0});
    ASSERT_EQ(window->getHandle(), nullptr);
    // Tells when the stage thread has made its control.
    struct NoticingStage : MMStage {
        using MMStage::MMStage;
        // The flag is set after the base class has finished, so the test thread never looks while
        // the control is still being made. It is atomic because the two run on different threads.
        MMStageControl* createControl(MMStageWindow* w, const MMRect& r) override {
            MMStageControl* control = MMStage::createControl(w, r);
            made = true;
            return control;
        }
        std::atomic<bool> made{false};
    };
    auto* stage = new NoticingStage(window, MMRect(LEFT, TOP, LEFT + 64, TOP + 48), 32);
    Seen seen;
    stage->start(new WindowScene(stage, seen));
    ASSERT_TRUE(pumpUntil([&] { return stage->made.load(); }));
    EXPECT_EQ(window->getStageControl(), nullptr);
    std::atomic<bool> stopped{false};
    // The stop blocks until the stage has ended, so it gets its own thread and the main thread
    // stays free to pump and to notice a hang.
    std::thread stopper([&] {
        stage->stop();
        stopped = true;
    });
    if (!pumpUntil([&] { return stopped.load(); })) {
        ADD_FAILURE() << "the stage did not stop";
        // Leaves without joining, because a join would wait for a stop that does not return.
        std::_Exit(1); // the stop would never return
    }
    stopper.join();
    delete window;
    NullSoundDevice::uninstall();
}

TEST(MMStageControl, KeyTableAndButtonFlags) {
    struct KeyCase {
        int32_t virtualKey;
        uint8_t modifiers;
        int32_t keyCode; // -1: no entry
        bool dropsCharacter;
    };
    // The modifiers have to match an entry: F12 alone gives 49, but with Shift there is none. F5
    // (VK_F1 + 4) and F12 lie seven keys apart, as do their codes 42 and 49.
    const KeyCase keys[] = {
        {VK_TAB, 0, 3, true},
        {VK_TAB, MM_KEY_SHIFT, 4, false},
        {VK_UP, MM_KEY_SHIFT | MM_KEY_CTRL, -1, false},
        {VK_HOME, MM_KEY_SHIFT | MM_KEY_CTRL, 28, false},
        {VK_RETURN, MM_KEY_CTRL, 7, false},
        {VK_ESCAPE, 0, 5, true},
        {VK_F1 + 4, 0, 42, false},
        {VK_F12, 0, 49, false},
        {VK_F12, MM_KEY_SHIFT, -1, false},
        {'A', 0, -1, false},
    };
    for (const KeyCase& c : keys) {
        const MMStageKeyEntry* entry = MMStageControl::findKey(c.virtualKey, c.modifiers);
        // Compares presence with the sign of the expected code, so a missing entry and an
        // unexpected one both fail here, before the pointer is used.
        ASSERT_EQ(entry != nullptr, c.keyCode >= 0) << c.virtualKey;
        if (entry != nullptr) {
            EXPECT_EQ(entry->keyCode, c.keyCode);
            EXPECT_EQ((entry->flags & MM_KEY_DROP_CHARACTER) != 0, c.dropsCharacter);
        }
    }
    struct ButtonCase {
        UINT message;
        WPARAM keyState;
        uint32_t flags;
    };
    // The flags combine the message with the held keys: a double click differs from a press by
    // 0x80 alone (0x83 against 0x03), and a release of the left button still reports the right one
    // held.
    const ButtonCase buttons[] = {
        {WM_MOUSEMOVE, 0, 0x00},
        {WM_LBUTTONDOWN, MK_LBUTTON, 0x03},
        {WM_LBUTTONDBLCLK, MK_LBUTTON, 0x83},
        {WM_LBUTTONUP, MK_RBUTTON, 0x15},
        {WM_RBUTTONDOWN, MK_RBUTTON | MK_SHIFT | MK_CONTROL, 0x73},
        {WM_MBUTTONUP, 0, 0x04},
    };
    for (const ButtonCase& c : buttons)
        EXPECT_EQ(MMStageControl::buttonFlags(c.message, c.keyState), c.flags) << c.message;
}

} // namespace
