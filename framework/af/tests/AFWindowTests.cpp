/*
 * Drives framework windows and their controls through window messages and checks what is handled,
 * passed on, clamped or deleted. A fixture builds a fresh application for each test and afterwards
 * closes the windows still open and empties the message queue. Messages go in through SendMessageA
 * for the whole path, or straight into handleMessage where its return value, handled or not, is
 * the point. The test control records the operations that reach it, and the tests take that list
 * to compare content and order. Windows are made with new because closing one deletes it, while
 * most controls live on the stack and are marked as not owned.
 */
#include "framework/af/AFApplication.h"
#include "framework/af/AFControl.h"
#include "framework/af/AFPulseTaskManager.h"
#include "framework/af/AFWindow.h"
#include "framework/af/WinAFSystemControl.h"
#include "platform/window/Display.h"
#include "platform/window/SdlMessageBox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Runs during static initialization, before a test opens a display. The 0 leaves a driver already
// set in the environment in place, and the comma expression only gives the constant a value.
const bool headless = (setenv("SDL_VIDEODRIVER", "dummy", 0), true);

AFWindowClassDescription testWindowClass{
    CS_DBLCLKS,          0,           0, 0, nullptr, nullptr, 0, nullptr, nullptr, nullptr,
    "AFTestWindowClass", AFWindowProc};

// Reset by the fixture for each test, after messages left from earlier have been dispatched.
std::atomic<int> windowsDeleted{0};

// A window whose consent to close and whose size limits a test can set. Its destructor counts,
// which shows that a close really deleted the object.
class TestWindow : public AFWindow {
  public:
    explicit TestWindow(RECT rect = {0, 0, 200, 100}, DWORD style = WS_POPUP | WS_VISIBLE)
        : AFWindow(AFWindowCreation{&testWindowClass, rect, style, 0}) {}
    ~TestWindow() override { ++windowsDeleted; }
    bool canClose() override { return closable; }
    void getSizeLimits(AFSizeLimits& out) override {
        if (limits)
            out = *limits;
        else
            AFWindow::getSizeLimits(out);
    }
    bool closable = true;
    // Null means the limits of the base class; the window does not own what this points to.
    const AFSizeLimits* limits = nullptr;
};

// Records the control operations it gets and the window calls it causes.
class TestControl : public WinAFSystemControl {
  public:
    // Controls on the stack are not the window's to delete.
    TestControl(AFWindow* owner, RECT rect, bool focusable = false, bool owned = false)
        : WinAFSystemControl(owner), focusable_(focusable) {
        // Tells the window whether to delete this control with itself. For a control on the stack
        // that would be a delete of memory that never came from new.
        owned_ = owned ? 1 : 0;
        // The class must exist before the window is created. Creation comes last because it can
        // already send messages to the override below, which locks the mutex and fills the list.
        registerClass();
        CreateWindowExA(0, "AFTestControlClass", "", WS_CHILD | WS_VISIBLE, rect.left, rect.top,
                        rect.right - rect.left, rect.bottom - rect.top, owner->getHandle(), nullptr,
                        nullptr, this);
    }
    bool acceptsFocus() override { return focusable_; }
    void applicationActivated() override { record(AFM_APPLICATION_ACTIVATED); }
    void applicationDeactivated() override { record(AFM_APPLICATION_DEACTIVATED); }
    void windowActivated() override { record(AFM_WINDOW_ACTIVATED); }
    void windowDeactivated() override { record(AFM_WINDOW_DEACTIVATED); }
    void windowMoved() override { record(AFM_WINDOW_MOVED); }
    // Recorded under the palette number, since a palette change reaches the control as a call to
    // invalidate.
    void invalidate() override { record(AFM_PALETTE_CHANGED); }
    bool handleCommand(int32_t id) override {
        record(AFM_COMMAND);
        lastCommand = id;
        return true;
    }
    bool handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                       LRESULT& result) override {
        // Moves and sizes are noted and still go on to the base class, unlike the reflected
        // messages below, which are answered here.
        if (message == WM_MOVE || message == WM_SIZE)
            record(message);
        if (isReflected(message)) {
            record(message);
            reflectedWParam = wParam;
            result = reflectedResult(message);
            return true;
        }
        return WinAFSystemControl::handleMessage(window, message, wParam, lParam, result);
    }
    // Swaps the list for an empty one under the lock, as a control on another thread may be
    // recording. Tests also call it to drop what creation left behind.
    std::vector<UINT> take() {
        std::lock_guard lock(mutex_);
        return std::exchange(seen_, {});
    }
    // Takes what came once count operations have come (or two seconds have passed).
    std::vector<UINT> takeOnceSeen(size_t count) {
        std::unique_lock lock(mutex_);
        // After the time limit the caller gets what has come so far, so a missing operation shows
        // as a difference in the comparison.
        arrived_.wait_for(lock, std::chrono::seconds(2), [&] { return seen_.size() >= count; });
        return std::exchange(seen_, {});
    }
    // The messages a window hands on to the control they name.
    static bool isReflected(UINT message) {
        // The colour messages have consecutive numbers, so the two ends of the range cover those
        // in between.
        return message == WM_NOTIFY || message == WM_HSCROLL || message == WM_VSCROLL ||
               (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC);
    }
    // Differs for each message, so a test can tell that the control's own answer came back:
    // WM_NOTIFY, 0x4E, gives 0x504E.
    static LRESULT reflectedResult(UINT message) { return 0x5000 + message; }
    std::atomic<DWORD> lastThread{0};
    std::atomic<int32_t> lastCommand{0};
    std::atomic<WPARAM> reflectedWParam{0};

  private:
    static void registerClass() {
        WNDCLASSA info;
        // The class stays registered for the process, so the controls after the first find it
        // here.
        if (GetClassInfoA(nullptr, "AFTestControlClass", &info))
            return;
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = AFControlWindowProc;
        windowClass.lpszClassName = "AFTestControlClass";
        RegisterClassExA(&windowClass);
    }
    void record(UINT what) {
        std::lock_guard lock(mutex_);
        seen_.push_back(what);
        // Remembers where the operation ran, so a test can check that it reached the control on
        // the control's own thread.
        lastThread = GetCurrentThreadId();
        arrived_.notify_all();
    }
    bool focusable_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<UINT> seen_;
};

// Dispatches the messages waiting for the calling thread, all but the quit request.
void pumpWaiting() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // PM_REMOVE has already taken the quit request off the queue, so skipping it here drops
        // it.
        if (msg.message == WM_QUIT)
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// Takes the request away as it asks, so a second call returns false unless another was posted. The
// filter leaves other messages in the queue.
bool quitWaiting() {
    MSG msg;
    return PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
}

class AFWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        application_ = std::make_unique<AFApplication>(&allocator_);
        pumpWaiting();
        quitWaiting();
        windowsDeleted = 0;
    }
    void TearDown() override {
        // Closing the last window posts a quit request, which the calls below remove so that the
        // next test does not find it. The application goes last, after its windows.
        application_->closeAllWindows();
        pumpWaiting();
        quitWaiting();
        application_.reset();
    }
    ALAllocator allocator_;
    // Declared after the allocator it was given, and so destroyed before it.
    std::unique_ptr<AFApplication> application_;
};

} // namespace

TEST_F(AFWindowTest, ClosingTheLastFrameworkWindowPostsTheQuitRequest) {
    auto* first = new TestWindow;
    auto* second = new TestWindow;
    // Kept aside because the close deletes the object, and the handle is still needed for the
    // IsWindow check.
    HWND firstHandle = first->getHandle();
    ASSERT_NE(firstHandle, nullptr);
    EXPECT_EQ(AFWindow::fromWindow(firstHandle), first);
    EXPECT_EQ(SendMessageA(firstHandle, WM_CLOSE, 0, 0), 0);
    EXPECT_EQ(windowsDeleted, 1);
    EXPECT_FALSE(IsWindow(firstHandle));
    // The second window is still open, so no quit request may have been posted yet.
    EXPECT_FALSE(quitWaiting());
    EXPECT_EQ(application_->findAnyWindow(), second);
    SendMessageA(second->getHandle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(windowsDeleted, 2);
    EXPECT_TRUE(quitWaiting());
    EXPECT_EQ(application_->findAnyWindow(), nullptr);
    // The property atom went with the last window.
    EXPECT_EQ(GlobalFindAtomA("Corvelin APFW"), 0);
}

TEST_F(AFWindowTest, AWindowThatMayNotCloseStaysOpenAndTheCloseCountsAsHandled) {
    auto* window = new TestWindow;
    window->closable = false;
    LRESULT result = 7;
    // True means the message was dealt with, although the window refused to close.
    EXPECT_TRUE(window->handleMessage(window->getHandle(), WM_CLOSE, 0, 0, result));
    SendMessageA(window->getHandle(), WM_CLOSE, 0,
                 0); // not left to the default, which would destroy it
    EXPECT_TRUE(IsWindow(window->getHandle()));
    EXPECT_EQ(windowsDeleted, 0);
    EXPECT_FALSE(quitWaiting());
}

TEST_F(AFWindowTest, BroadcastsReachControlsOnTheirOwnThreads) {
    auto* window = new TestWindow;
    TestControl local(window, {0, 0, 10, 10});
    // Hands the control over once it is fully built on the other thread, so the test does not
    // touch it too early.
    std::promise<TestControl*> made;
    std::atomic<DWORD> stageThread{0};
    std::thread stage([&] {
        stageThread = GetCurrentThreadId();
        auto* remote = new TestControl(window, {20, 0, 30, 10});
        made.set_value(remote);
        MSG msg;
        // GetMessageA returns 0 for the quit request and -1 on an error, so the comparison ends
        // the loop for both.
        while (GetMessageA(&msg, nullptr, 0, 0) > 0)
            DispatchMessageA(&msg);
        // Deleted on the thread that made it, because a window can be destroyed only by its own
        // thread.
        delete remote;
    });
    TestControl* remote = made.get_future().get();
    // Both lists are emptied first, so that messages from creating the controls do not mix with
    // the broadcasts.
    local.take();
    remote->take();
    SendMessageA(window->getHandle(), WM_ACTIVATEAPP, TRUE, 0);
    SendMessageA(window->getHandle(), WM_ACTIVATE, WA_ACTIVE, 0);
    SendMessageA(window->getHandle(), WM_MOVE, 0, 0);
    SendMessageA(window->getHandle(), WM_ACTIVATE, WA_INACTIVE, 0);
    SendMessageA(window->getHandle(), WM_ACTIVATEAPP, FALSE, 0);
    std::vector<UINT> expected{AFM_APPLICATION_ACTIVATED, AFM_WINDOW_ACTIVATED, AFM_WINDOW_MOVED,
                               AFM_WINDOW_DEACTIVATED, AFM_APPLICATION_DEACTIVATED};
    EXPECT_EQ(local.take(), expected); // same thread: at once
    EXPECT_EQ(application_->getMainWindow(), window);
    // The other thread gets the operations through its message loop, so the test has to wait for
    // them; their order must still match.
    EXPECT_EQ(remote->takeOnceSeen(expected.size()), expected);
    EXPECT_EQ(remote->lastThread, stageThread);
    // Ends the loop on the other thread. The join then makes sure its control is gone before the
    // window is deleted.
    PostThreadMessageA(stageThread, WM_QUIT, 0, 0);
    stage.join();
    delete window;
    EXPECT_EQ(application_->getMainWindow(), nullptr);
}

TEST_F(AFWindowTest, MinimizedSizeIsNotHandledAndBroadcastsNothing) {
    auto* window = new TestWindow;
    TestControl control(window, {0, 0, 10, 10});
    control.take();
    LRESULT result = 0;
    // False leaves a minimized window to the default handling, and the controls hear nothing of
    // it.
    EXPECT_FALSE(window->handleMessage(window->getHandle(), WM_SIZE, SIZE_MINIMIZED, 0, result));
    EXPECT_TRUE(control.take().empty());
    EXPECT_TRUE(window->handleMessage(window->getHandle(), WM_SIZE, SIZE_MAXIMIZED, 0, result));
    // A change of size reaches the controls as the same operation as a move.
    EXPECT_EQ(control.take(), std::vector<UINT>{AFM_WINDOW_MOVED});
}

TEST_F(AFWindowTest, SetBoundsMovesAndSizesOnlyWhatChanged) {
    auto* window = new TestWindow;
    TestControl control(window, {10, 20, 60, 50});
    RECT bounds;
    control.getBounds(bounds);
    EXPECT_EQ(bounds.left, 10);
    EXPECT_EQ(bounds.bottom, 50);
    control.take();
    // The same bounds again must cause no window message at all.
    control.setBounds(RECT{10, 20, 60, 50});
    EXPECT_TRUE(control.take().empty());
    // Both edges shift by 5, so the size stays 50 by 30 and a move is enough.
    control.setBounds(RECT{15, 20, 65, 50});
    EXPECT_EQ(control.take(), std::vector<UINT>{WM_MOVE});
    // The left and top edges stay and the size grows to 55 by 35, so there is no move.
    control.setBounds(RECT{15, 20, 70, 55});
    EXPECT_EQ(control.take(), std::vector<UINT>{WM_SIZE});
    control.setBounds(RECT{0, 0, 5, 5});
    // When both change, the move comes before the size.
    EXPECT_EQ(control.take(), (std::vector<UINT>{WM_MOVE, WM_SIZE}));
    control.getBounds(bounds);
    EXPECT_EQ(bounds.right, 5);
    EXPECT_TRUE(control.isVisible());
    control.hide();
    EXPECT_FALSE(control.isVisible());
    control.setEnabled(false);
    EXPECT_FALSE(control.isEnabled());
}

TEST_F(AFWindowTest, SizeLimitsClampTheSystemsValues) {
    auto* window = new TestWindow;
    MINMAXINFO info{};
    info.ptMaxSize = {40000, 40000};
    info.ptMaxTrackSize = {40000, 100};
    info.ptMinTrackSize = {0, 0};
    LRESULT result;
    EXPECT_TRUE(window->handleMessage(window->getHandle(), WM_GETMINMAXINFO, 0,
                                      reinterpret_cast<LPARAM>(&info), result));
    // Without limits of its own the window falls back on the base class, which cuts 40000 down to
    // 30000.
    EXPECT_EQ(info.ptMaxSize.x, 30000);
    EXPECT_EQ(info.ptMaxTrackSize.x, 30000);
    // A maximum is only ever lowered: 100 is already below the limit and stays.
    EXPECT_EQ(info.ptMaxTrackSize.y, 100);
    EXPECT_EQ(info.ptMinTrackSize.x, 0);
    AFSizeLimits limits{320, 240, 800, 600};
    window->limits = &limits;
    SendMessageA(window->getHandle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    // The minimum works the other way round and is raised, here from 0 to 320.
    EXPECT_EQ(info.ptMinTrackSize.x, 320);
    EXPECT_EQ(info.ptMinTrackSize.y, 240);
    EXPECT_EQ(info.ptMaxSize.y, 600);
    // Stays at 100 even though the minimum is now 240, because the two values are clamped
    // separately.
    EXPECT_EQ(info.ptMaxTrackSize.y, 100);
}

TEST_F(AFWindowTest, AResizableWindowKeepsToItsSizeLimits) {
    auto* window = new TestWindow({0, 0, 400, 300}, WS_POPUP | WS_THICKFRAME | WS_VISIBLE);
    AFSizeLimits limits{320, 240, 500, 400};
    window->limits = &limits;
    struct Case {
        int width, height;
        LONG keptWidth, keptHeight;
    } cases[] = {
        {100, 100, 320, 240},
        {450, 350, 450, 350},
        {5000, 5000, 500, 400},
    };
    // The first size is raised to the minimum, the second lies within the limits and is kept, and
    // the third is cut to the maximum.
    for (const Case& c : cases) {
        SetWindowPos(window->getHandle(), nullptr, 0, 0, c.width, c.height,
                     SWP_NOMOVE | SWP_NOZORDER);
        RECT client;
        GetClientRect(window->getHandle(), &client);
        EXPECT_EQ(client.right, c.keptWidth) << c.width;
        EXPECT_EQ(client.bottom, c.keptHeight) << c.width;
    }
    // A window that cannot be resized takes the size it is given.
    auto* fixed = new TestWindow;
    // It has the same limits but no WS_THICKFRAME, so 100 by 100 must go through unchanged.
    fixed->limits = &limits;
    SetWindowPos(fixed->getHandle(), nullptr, 0, 0, 100, 100, SWP_NOMOVE | SWP_NOZORDER);
    RECT client;
    GetClientRect(fixed->getHandle(), &client);
    EXPECT_EQ(client.right, 100);
}

TEST_F(AFWindowTest, StoppingPulseTasksWhileOneAsksForABoxEnds) {
    new TestWindow; // the display is open: this thread shows the boxes
    SdlMessageBox box;
    // Asks, as the disc's retry box does from a read-ahead pulse.
    struct AskingTask : AFPulseTask {
        explicit AskingTask(SdlMessageBox& b) : box(b) {}
        ~AskingTask() override {
            if (getManager())
                getManager()->remove(this);
        }
        int32_t pulse() override {
            // Signals that the pulse is under way just before it blocks on the box. A promise can
            // be set only once, so the task asks for no further pulse.
            asking.set_value();
            answer = box.show(nullptr, "Reinsert the CD", "Missing CD", MB_OKCANCEL);
            return AF_NO_FURTHER_PULSE;
        }
        SdlMessageBox& box;
        std::promise<void> asking;
        std::atomic<int> answer{0};
    };
    AFPulseTaskManager manager;
    AskingTask task(box);
    std::future<void> asking = task.asking.get_future();
    manager.add(&task);
    manager.start();
    ASSERT_EQ(asking.wait_for(std::chrono::seconds(2)), std::future_status::ready);
    std::promise<void> stopped;
    // The stop below blocks this thread, so a hang can be noticed only from another one. Leaving
    // through _Exit ends the process without waiting for the stuck threads.
    std::thread watchdog([stop = stopped.get_future()] {
        if (stop.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            std::fputs("the stop waits for ever on the box\n", stderr);
            std::_Exit(1);
        }
    });
    // This thread is also the one that shows boxes, so while it waits here the box must be able to
    // end without it.
    manager.stop(); // waits for the thread, which waits for its box
    // Has to come before the join, or the watchdog would run into its five seconds and end the
    // process.
    stopped.set_value();
    watchdog.join();
    EXPECT_EQ(task.answer, IDCANCEL); // headless: nobody answers
}

TEST_F(AFWindowTest, PaletteChangesByOthersAreRealizedAndTheWindowsOwnAreNot) {
    auto* window = new TestWindow;
    TestControl control(window, {0, 0, 10, 10});
    control.take();
    LRESULT result = 0;
    // The wParam names the window that caused the change. A window that reacted to its own change
    // would set off the next one.
    EXPECT_FALSE(window->handleMessage(window->getHandle(), WM_PALETTECHANGED,
                                       reinterpret_cast<WPARAM>(window->getHandle()), 0, result));
    EXPECT_TRUE(control.take().empty());
    // A wParam of 0 is not this window, so the palette is realized and the control is told to
    // redraw.
    EXPECT_TRUE(window->handleMessage(window->getHandle(), WM_PALETTECHANGED, 0, 0, result));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(control.take(), std::vector<UINT>{AFM_PALETTE_CHANGED});
    EXPECT_EQ(SendMessageA(window->getHandle(), WM_QUERYNEWPALETTE, 0, 0), 1);
    AFPaletteEntry entries[256] = {};
    // Red is the third field of the entry, so 3 is what the check below expects to read back.
    entries[7] = AFPaletteEntry{1, 2, 3, 0};
    window->setPalette(entries);
    EXPECT_EQ(window->getPalette().entries()[7].red, 3);
}

TEST_F(AFWindowTest, CommandsGoToTheControlThatSentThemOrToTheWindow) {
    auto* window = new TestWindow;
    TestControl control(window, {0, 0, 10, 10});
    control.take();
    // A control's own notification comes back to it without looping.
    SendMessageA(window->getHandle(), WM_COMMAND, 5, reinterpret_cast<LPARAM>(control.getHandle()));
    // The control belongs to this thread, so the call runs its window procedure before returning
    // and the list can be taken at once.
    SendNotifyMessageA(control.getHandle(), AFM_COMMAND, 42, 0);
    // Exactly one entry: the WM_COMMAND above, sent in the control's name, added none.
    EXPECT_EQ(control.take(), std::vector<UINT>{AFM_COMMAND});
    EXPECT_EQ(control.lastCommand, 42);
    LRESULT result;
    // With no control in lParam and a high word of 0 in wParam, the command is the window's own
    // and counts as handled.
    EXPECT_TRUE(window->handleMessage(window->getHandle(), WM_COMMAND, 9, 0, result));
    // The 2 lands in the high word, giving a wParam of 0x20009, and such a command is left
    // unhandled.
    EXPECT_FALSE(
        window->handleMessage(window->getHandle(), WM_COMMAND, MAKELPARAM(9, 2), 0, result));
}

TEST_F(AFWindowTest, NotificationsColoursAndScrollsGoToTheirControls) {
    auto* window = new TestWindow;
    TestControl control(window, {0, 0, 10, 10});
    control.take();
    HWND handle = window->getHandle();
    auto from = reinterpret_cast<LPARAM>(control.getHandle());
    // WM_NOTIFY names its sender inside this header, while the other messages carry the control's
    // handle in lParam itself.
    NMHDR header{control.getHandle(), 7, 0};
    struct Case {
        UINT message;
        LPARAM lParam;
    } cases[] = {
        {WM_NOTIFY, reinterpret_cast<LPARAM>(&header)},
        {WM_CTLCOLORMSGBOX, from},
        {WM_CTLCOLORSTATIC, from},
        {WM_HSCROLL, from},
        {WM_VSCROLL, from},
    };
    for (const Case& c : cases) {
        // The control's answer has to come back through the window unchanged, just as the wParam
        // has to reach the control.
        EXPECT_EQ(SendMessageA(handle, c.message, 0x1234, c.lParam),
                  TestControl::reflectedResult(c.message))
            << c.message;
        EXPECT_EQ(control.take(), std::vector<UINT>{c.message});
        EXPECT_EQ(control.reflectedWParam, 0x1234u);
    }
    // The window's own scroll bars are the window's.
    LRESULT result;
    EXPECT_FALSE(
        window->handleMessage(handle, WM_VSCROLL, 0, reinterpret_cast<LPARAM>(handle), result));
    EXPECT_FALSE(
        window->handleMessage(handle, WM_HSCROLL, 0, reinterpret_cast<LPARAM>(handle), result));
    EXPECT_TRUE(control.take().empty());
}

TEST_F(AFWindowTest, FocusMovesToTheNextControlThatTakesItAndWraps) {
    auto* window = new TestWindow;
    TestControl a(window, {0, 0, 10, 10}, true);
    TestControl b(window, {10, 0, 20, 10}, false);
    TestControl c(window, {20, 0, 30, 10}, true);
    // The middle control does not accept focus and is passed over.
    EXPECT_EQ(window->nextFocusable(&a, 1), &c);
    // From the last control the search goes on at the first one, and backwards from the first at
    // the last.
    EXPECT_EQ(window->nextFocusable(&c, 1), &a);
    EXPECT_EQ(window->nextFocusable(&a, -1), &c);
    // Without a starting control the search begins at the first one, or at the last when it goes
    // backwards.
    EXPECT_EQ(window->nextFocusable(nullptr, 1), &a);
    EXPECT_EQ(window->nextFocusable(nullptr, -1), &c);
    window->focusControl(&c);
    EXPECT_TRUE(c.hasFocus());
    EXPECT_FALSE(a.hasFocus());
    auto* lonely = new TestWindow;
    TestControl only(lonely, {0, 0, 5, 5}, true);
    // The search does not return the control it started from, so a window with a single candidate
    // gives null.
    EXPECT_EQ(lonely->nextFocusable(&only, 1), nullptr);
    TestControl none(lonely, {5, 0, 9, 5}, false);
    EXPECT_EQ(lonely->nextFocusable(&only, 1), nullptr);
    // Lets go of the focus while the controls on the stack still exist.
    window->focusControl(nullptr);
}

TEST_F(AFWindowTest, DeletingAWindowDeletesTheControlsItOwns) {
    auto* window = new TestWindow;
    auto* owned = new TestControl(window, {0, 0, 10, 10}, false, true);
    // Saved now, because the control's pointer must not be used once the window has deleted it.
    HWND ownedHandle = owned->getHandle();
    EXPECT_EQ(AFControl::fromWindow(ownedHandle), owned);
    delete window;
    EXPECT_FALSE(IsWindow(ownedHandle));
}
