/*
 * Injects display events such as mouse moves, keys, text and focus changes, and checks the Windows
 * messages, cursor and key state that come of them. An injected event becomes a queued message
 * when the main thread looks at its queue, which deliverInjected does without removing anything;
 * takeQueued then removes and dispatches the messages. The tests look either at the messages taken
 * from the queue or at the Recorder, a shared singleton that holds what the windows handled. The
 * last tests have another thread ask for a message box while the main thread pumps, waits or
 * sleeps.
 */
#include "TestWindows.h"

#include "platform/window/SdlMessageBox.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>

using namespace testwindows;

namespace {

// Gives each test a focusable top-level window and an empty Recorder. Capture, focus and the
// Recorder outlive a single test, so TearDown puts them back.
class Input : public ::testing::Test {
  protected:
    void SetUp() override {
        Recorder::instance().setHandler(nullptr);
        top_ = makeTopLevel(200, 150);
        ASSERT_NE(top_, nullptr);
        // Creating the window causes messages of its own; they are handled and then thrown away,
        // so that counts in the tests start from nothing.
        pumpFor(10);
        Recorder::instance().take();
    }
    void TearDown() override {
        // Comes first because a handler may refer to locals of the finished test, and destroying
        // the window sends more messages.
        Recorder::instance().setHandler(nullptr);
        ReleaseCapture();
        SetFocus(nullptr);
        DestroyWindow(top_);
        pumpFor(5);
        Recorder::instance().take();
    }
    // Lets the main thread turn the injected events into queued messages
    // without taking any of them out.
    static void deliverInjected() {
        MSG msg;
        // The filter asks for one number that these tests do not post, so the call finds nothing
        // to return, yet it still lets the display's events be processed.
        PeekMessageA(&msg, nullptr, WM_USER + 99, WM_USER + 99, PM_NOREMOVE);
    }
    HWND top_ = nullptr;
};

// With both filters 0 it takes messages of any kind. A message is copied before it is dispatched,
// so the list shows the queue's order. Characters made by TranslateMessage are queued in turn and
// taken by a later pass if the filter admits them.
std::vector<MSG> takeQueued(UINT filterMin = 0, UINT filterMax = 0) {
    std::vector<MSG> taken;
    MSG msg;
    // The limit of 50 ends the loop even if a message, such as WM_PAINT for an area never
    // validated, keeps coming back.
    while (taken.size() < 50 && PeekMessageA(&msg, nullptr, filterMin, filterMax, PM_REMOVE)) {
        taken.push_back(msg);
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return taken;
}

// The casts to SHORT keep the sign: under capture a coordinate can be negative, and -15 would
// otherwise read as 65521.
POINT pointOf(LPARAM lParam) {
    return {static_cast<SHORT>(LOWORD(static_cast<std::uintptr_t>(lParam))),
            static_cast<SHORT>(HIWORD(static_cast<std::uintptr_t>(lParam)))};
}

} // namespace

TEST_F(Input, ConsecutiveMouseMovesMergeButAButtonPressSeparatesThem) {
    HWND child = makeChild(top_, {10, 10, 110, 110});
    InjectMouseMove(top_, 20, 20);
    InjectMouseMove(top_, 21, 22);
    InjectMouseButton(top_, InjectedButton::Left, true, 21, 22);
    InjectMouseMove(top_, 30, 33);
    deliverInjected();
    // Four events give three messages. The two moves before the press merge into one with the
    // later position, (21, 22), which is (11, 12) in the child at (10, 10). The move after the
    // press stays separate, at x = 30 - 10 = 20.
    std::vector<MSG> taken = takeQueued(WM_MOUSEFIRST, WM_MOUSELAST);
    ASSERT_EQ(taken.size(), 3u);
    EXPECT_EQ(taken[0].message, WM_MOUSEMOVE);
    EXPECT_EQ(taken[0].hwnd, child);
    EXPECT_EQ(pointOf(taken[0].lParam).x, 11);
    EXPECT_EQ(pointOf(taken[0].lParam).y, 12);
    EXPECT_EQ(taken[1].message, WM_LBUTTONDOWN);
    EXPECT_EQ(taken[1].wParam & MK_LBUTTON, MK_LBUTTON);
    EXPECT_EQ(taken[2].message, WM_MOUSEMOVE);
    EXPECT_EQ(pointOf(taken[2].lParam).x, 20);
    // Lets the button go again, so that it does not stay pressed for the tests that follow.
    InjectMouseButton(top_, InjectedButton::Left, false, 30, 33);
    deliverInjected();
    takeQueued();
    DestroyWindow(child);
}

TEST_F(Input, CaptureKeepsTheMouseBeyondTheWindowEdge) {
    HWND child = makeChild(top_, {10, 10, 60, 60});
    EXPECT_EQ(SetCapture(child), nullptr);
    // The point is outside both windows, but capture sends it to the child, in the child's
    // coordinates: -5 - 10 = -15 and 140 - 10 = 130.
    InjectMouseMove(top_, -5, 140);
    deliverInjected();
    std::vector<MSG> taken = takeQueued(WM_MOUSEMOVE, WM_MOUSEMOVE);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].hwnd, child);
    EXPECT_EQ(pointOf(taken[0].lParam).x, -15);
    EXPECT_EQ(pointOf(taken[0].lParam).y, 130);
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), nullptr);
    // (100, 100) is beyond the child's edge at 60, so without capture the top-level window gets
    // the move.
    InjectMouseMove(top_, 100, 100);
    deliverInjected();
    taken = takeQueued(WM_MOUSEMOVE, WM_MOUSEMOVE);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].hwnd, top_);
    POINT cursor;
    GetCursorPos(&cursor);
    RECT rect;
    GetWindowRect(top_, &rect);
    EXPECT_EQ(cursor.x, rect.left + 100);
    // The function gives the child under the point, the parent itself when no child is there, and
    // null for a point outside the parent. A hidden child is skipped, so the same point later
    // gives the parent.
    EXPECT_EQ(ChildWindowFromPointEx(top_, POINT{20, 20}, CWP_SKIPINVISIBLE | CWP_SKIPDISABLED),
              child);
    EXPECT_EQ(ChildWindowFromPointEx(top_, POINT{100, 100}, CWP_SKIPINVISIBLE), top_);
    ShowWindow(child, SW_HIDE);
    EXPECT_EQ(ChildWindowFromPointEx(top_, POINT{20, 20}, CWP_SKIPINVISIBLE), top_);
    DestroyWindow(child);
}

TEST_F(Input, LeavingTheWindowMovesThePointerOutsideUnlessCaptured) {
    HWND child = makeChild(top_, {10, 10, 60, 60});
    InjectMouseMove(top_, 20, 20);
    InjectMouseLeave(top_);
    deliverInjected();
    takeQueued();
    POINT cursor;
    GetCursorPos(&cursor);
    ScreenToClient(top_, &cursor);
    // Null means that the pointer is outside the window altogether; over an empty part of it the
    // result would be top_.
    EXPECT_EQ(ChildWindowFromPointEx(top_, cursor, CWP_SKIPINVISIBLE), nullptr);
    SetCapture(child);
    InjectMouseMove(top_, 20, 20);
    InjectMouseLeave(top_);
    deliverInjected();
    takeQueued();
    GetCursorPos(&cursor);
    ScreenToClient(top_, &cursor);
    // With the capture held, the leave event must not move the pointer away: it is still at (20,
    // 20), over the child.
    EXPECT_EQ(ChildWindowFromPointEx(top_, cursor, CWP_SKIPINVISIBLE), child);
    ReleaseCapture();
    DestroyWindow(child);
}

TEST_F(Input, SecondClicksAreDoubleClicksOnlyForClassesThatAskForThem) {
    HWND plain = makeChild(top_, {0, 0, 50, 50});
    HWND asking = makeChild(top_, {100, 0, 150, 50}, "TestDoubleClicks");
    // The last argument is the click count. The plain window gets an ordinary press for a count of
    // 2, the asking one a double click; a count of 3 is an ordinary press again.
    InjectMouseButton(top_, InjectedButton::Left, true, 10, 10, 2);
    InjectMouseButton(top_, InjectedButton::Left, false, 10, 10, 2);
    InjectMouseButton(top_, InjectedButton::Right, true, 110, 10, 2);
    InjectMouseButton(top_, InjectedButton::Right, false, 110, 10, 2);
    InjectMouseButton(top_, InjectedButton::Left, true, 110, 10, 3);
    InjectMouseButton(top_, InjectedButton::Left, false, 110, 10, 3);
    deliverInjected();
    std::vector<UINT> kinds;
    // The range starts at WM_LBUTTONDOWN to leave out WM_MOUSEMOVE, which comes just before it in
    // number.
    for (const MSG& msg : takeQueued(WM_LBUTTONDOWN, WM_MOUSELAST))
        kinds.push_back(msg.message);
    EXPECT_EQ(kinds, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDBLCLK,
                                        WM_RBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}));
    DestroyWindow(plain);
    DestroyWindow(asking);
}

TEST_F(Input, KeysTranslateIntoTheCharactersWindowsMakes) {
    HWND child = makeChild(top_, {0, 0, 50, 50});
    SetFocus(child);
    struct Case {
        SDL_Keycode key;
        int modifiers;
        int character; // -1: none
    } cases[] = {
        {SDLK_BACKSPACE, 0, 8},     {SDLK_BACKSPACE, KMOD_LCTRL, 0x7F},
        {SDLK_TAB, 0, 9},           {SDLK_TAB, KMOD_LSHIFT, 9},
        {SDLK_RETURN, 0, 13},       {SDLK_RETURN, KMOD_LCTRL, 10},
        {SDLK_ESCAPE, 0, 27},       {SDLK_a, KMOD_LCTRL, 1},
        {SDLK_z, KMOD_RCTRL, 26},   {SDLK_a, 0, -1},
        {SDLK_LEFT, 0, -1},         {SDLK_DELETE, 0, -1},
        {SDLK_TAB, KMOD_LCTRL, -1},
    };
    for (const Case& c : cases) {
        InjectKey(top_, c.key, true, c.modifiers);
        InjectKey(top_, c.key, false, c.modifiers);
        deliverInjected();
        // Drops what was recorded before this key's messages are handled, so the counts below
        // belong to one case.
        Recorder::instance().take();
        takeQueued();
        auto chars = Recorder::instance().of({WM_CHAR});
        auto downs = Recorder::instance().of({WM_KEYDOWN});
        // Control and Shift are passed as modifiers, not injected as keys of their own, so there
        // is a single WM_KEYDOWN.
        ASSERT_EQ(downs.size(), 1u) << c.key;
        EXPECT_EQ(downs[0].window, child);
        if (c.character < 0) {
            EXPECT_TRUE(chars.empty()) << c.key;
        } else {
            ASSERT_EQ(chars.size(), 1u) << c.key;
            EXPECT_EQ(chars[0].wParam, static_cast<WPARAM>(c.character)) << c.key;
        }
    }
    DestroyWindow(child);
}

TEST_F(Input, KeyStateFollowsTheMessageBeingHandled) {
    SetFocus(top_);
    SHORT shiftSeen = 0;
    Recorder::instance().setHandler([&](HWND, UINT message, WPARAM wParam, LPARAM, LRESULT*) {
        if (message == WM_KEYDOWN && wParam == VK_TAB)
            shiftSeen = GetKeyState(VK_SHIFT);
        return false;
    });
    InjectKey(top_, SDLK_LSHIFT, true, 0);
    InjectKey(top_, SDLK_TAB, true, KMOD_LSHIFT);
    InjectKey(top_, SDLK_TAB, false, KMOD_LSHIFT);
    InjectKey(top_, SDLK_LSHIFT, false, KMOD_LSHIFT);
    deliverInjected();
    // Shift is already up at the display when the Tab is handled: the state
    // still says down, as it was when the key went down.
    takeQueued();
    // The high bit of the key state means down. After the queue is empty, the release of Shift has
    // been handled too, and the bit is clear.
    EXPECT_NE(shiftSeen & 0x8000, 0);
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
}

// What Windows-1252 cannot hold comes in its place as its code point.
TEST_F(Input, TypedTextArrivesAsWindows1252CharactersAndTheRestAsCodePoints) {
    SetFocus(top_);
    // a, e-acute, euro sign, a CJK character, a smiling face, z
    InjectText(top_, "a\xC3\xA9\xE2\x82\xAC\xE6\x97\xA5\xF0\x9F\x98\x80z");
    deliverInjected();
    std::vector<std::pair<UINT, WPARAM>> chars;
    // The range spans both messages, so one list keeps the order of the text. The euro sign is
    // 0x80 in Windows-1252, not its code point 0x20AC; the smiling face comes as one message with
    // 0x1F600, not as a surrogate pair.
    for (const MSG& msg : takeQueued(WM_CHAR, WM_UNICHAR))
        chars.push_back({msg.message, msg.wParam});
    EXPECT_EQ(chars, (std::vector<std::pair<UINT, WPARAM>>{{WM_CHAR, 'a'},
                                                           {WM_CHAR, 0xE9},
                                                           {WM_CHAR, 0x80},
                                                           {WM_UNICHAR, 0x65E5},
                                                           {WM_UNICHAR, 0x1F600},
                                                           {WM_CHAR, 'z'}}));
}

TEST_F(Input, FocusChangesReachTheWindowsThreadBeforeInputQueuedEarlier) {
    std::atomic<bool> release{false};
    // Keeps the other thread away from its queue until everything is queued.
    std::function<void()> hold = [&release] {
        // Gives up after 2000 ms, so a failure on the main thread cannot block the stage thread
        // forever.
        DWORD start = timeGetTime();
        while (!release && timeGetTime() - start < 2000)
            Sleep(1);
    };
    LoopThread stage;
    HWND control = nullptr;
    stage.run([&] {
        control = makeChild(top_, {20, 20, 180, 130});
        SetFocus(control);
    });
    ASSERT_NE(control, nullptr);
    // Posted, not run, so that this thread goes on at once while the stage thread is held. The
    // message carries just the address of hold, which must live until the stage thread has
    // finished with it.
    PostThreadMessageA(stage.id(), LoopThread::runMessage, 0, reinterpret_cast<LPARAM>(&hold));
    InjectFocus(top_, true);
    InjectMouseMove(top_, 30, 30);
    InjectKey(top_, SDLK_SPACE, true);
    InjectFocus(top_, false);
    InjectFocus(top_, true);
    InjectKey(top_, SDLK_SPACE, false);
    deliverInjected();
    release = true;
    // The key release is the last message expected, so by then the earlier ones have been
    // recorded. Reading with of leaves the records in place for take.
    pumpUntil([] { return Recorder::instance().of({WM_KEYUP}).size() == 1; });
    std::vector<UINT> onStage;
    for (const Record& record : Recorder::instance().take()) {
        // These messages depend on painting, layout and the cursor, so their number and place are
        // not part of what is checked.
        if (record.window == control && record.message != WM_SETCURSOR &&
            record.message != WM_PAINT && record.message != WM_ERASEBKGND &&
            record.message != WM_SIZE && record.message != WM_MOVE) {
            EXPECT_EQ(record.thread, stage.id());
            onStage.push_back(record.message);
        }
    }
    // The three focus changes come first, in their own order, although the mouse move and the
    // Space press were injected between them. The input keeps its order among itself.
    EXPECT_EQ(onStage, (std::vector<UINT>{WM_SETFOCUS, WM_KILLFOCUS, WM_SETFOCUS, WM_MOUSEMOVE,
                                          WM_KEYDOWN, WM_KEYUP}));
    stage.run([&] { DestroyWindow(control); });
}

TEST_F(Input, ActivationComesFromWindowFocus) {
    InjectFocus(top_, true);
    InjectFocus(top_, false);
    // Losing focus ends with WM_ACTIVATEAPP, so the second one means that the whole sequence of
    // four is there.
    pumpUntil([] { return Recorder::instance().of({WM_ACTIVATEAPP}).size() == 2; });
    auto events = Recorder::instance().of({WM_ACTIVATE, WM_ACTIVATEAPP});
    ASSERT_EQ(events.size(), 4u);
    // The order is mirrored: the application is told first when focus comes and last when it goes.
    EXPECT_EQ(events[0].message, WM_ACTIVATEAPP);
    EXPECT_EQ(events[0].wParam, static_cast<WPARAM>(TRUE));
    EXPECT_EQ(events[1].message, WM_ACTIVATE);
    EXPECT_EQ(LOWORD(events[1].wParam), WA_ACTIVE);
    EXPECT_EQ(events[2].message, WM_ACTIVATE);
    EXPECT_EQ(LOWORD(events[2].wParam), WA_INACTIVE);
    EXPECT_EQ(events[3].wParam, static_cast<WPARAM>(FALSE));
}

TEST_F(Input, CloseRequestFromTheWindowManagerIsWmClose) {
    HWND other = makeTopLevel();
    InjectCloseRequest(other);
    // The test does not destroy this window itself; the default handling of WM_CLOSE does, which
    // makes its end the sign that the request arrived.
    pumpUntil([other] { return !IsWindow(other); });
    EXPECT_FALSE(IsWindow(other));
    ASSERT_EQ(Recorder::instance().of({WM_CLOSE}).size(), 1u);
}

TEST_F(Input, CursorsSetOnAnyThreadAreShownByTheMainThread) {
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
    ASSERT_NE(arrow, nullptr);
    EXPECT_NE(arrow, wait);
    // Loading a system cursor again gives the same shared handle, which the comparison of shown
    // cursors relies on.
    EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), arrow);
    EXPECT_EQ(LoadCursorA(reinterpret_cast<HINSTANCE>(1), "MissingCursor"), nullptr);
    RegisterCursorImage("TestCursor", std::vector<std::uint32_t>(16 * 16, 0xFF00FF00), 16, 16, 1,
                        2);
    // The name differs from the registered one in case, and the lookup must still find it.
    HCURSOR own = static_cast<HCURSOR>(LoadImageA(reinterpret_cast<HINSTANCE>(1), "testcursor",
                                                  IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE));
    ASSERT_NE(own, nullptr);
    // The thread has ended before the main thread pumps, so showing the cursor cannot depend on
    // the thread that set it.
    std::thread([own] { SetCursor(own); }).join();
    bool visible = false;
    pumpUntil([&] { return GetShownCursor(&visible) == own; });
    EXPECT_EQ(GetShownCursor(&visible), own);
    EXPECT_TRUE(visible);
    EXPECT_FALSE(DestroyCursor(own)); // still shown
    SetCursor(nullptr);
    pumpUntil([&] { return GetShownCursor(&visible) == nullptr; });
    EXPECT_FALSE(visible);
    // Once another cursor state is shown, the own cursor can be destroyed. The system arrow is
    // shared, so destroying it is refused.
    EXPECT_TRUE(DestroyCursor(own));
    EXPECT_FALSE(DestroyCursor(arrow));
    SetCursor(arrow);
}

TEST_F(Input, MessageBoxFromAnotherThreadIsAnsweredThroughTheMainThread) {
    SdlMessageBox box;
    std::atomic<int> answer{0};
    std::thread asking([&] {
        answer = box.show(nullptr, "Insert the disc", "Zentrivo", MB_YESNO | MB_DEFBUTTON1);
    });
    // The main thread must pump before it joins: the asking thread is blocked in show until the
    // main thread serves the box. Button ids start at 1, so 0 stands for no answer yet.
    pumpUntil([&] { return answer != 0; });
    asking.join();
    EXPECT_EQ(answer, IDNO); // headless: nobody answers, whatever the default
}

// The box is borrowed; both it and this struct must outlive the thread that uses them.
struct AskingThread {
    SdlMessageBox* box;
    std::atomic<int> answer{0};
};

DWORD askForTheDisc(LPVOID parameter) {
    auto* asking = static_cast<AskingThread*>(parameter);
    asking->answer = asking->box->show(nullptr, "Reinsert the CD", "Missing CD",
                                       MB_OKCANCEL | MB_ICONSTOP | MB_SYSTEMMODAL);
    return 0;
}

TEST_F(Input, TheMainThreadWaitingForAThreadShowsTheBoxItAsksFor) {
    SdlMessageBox box;
    AskingThread asking{&box};
    // Waiting for the thread to end, as when the main thread stops a worker.
    HANDLE thread = CreateThread(nullptr, 0, askForTheDisc, &asking, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    // The wait itself must serve the request for the box. If it merely blocked, the thread would
    // stay in show and the wait would time out.
    EXPECT_EQ(WaitForSingleObject(thread, 2000), WAIT_OBJECT_0);
    EXPECT_EQ(asking.answer, IDCANCEL); // the retry box, with nobody to answer
    pumpUntil([&] { return asking.answer != 0; });
    // Sleeping in a loop until the thread is done, as when a pulse task is removed.
    asking.answer = 0;
    CloseHandle(thread);
    thread = CreateThread(nullptr, 0, askForTheDisc, &asking, 0, nullptr);
    // Alternates Sleep(0) and Sleep(1), and both have to let the box be served, since nothing else
    // in the loop does. The count bounds the loop if no answer comes.
    for (int i = 0; i < 2000 && asking.answer == 0; ++i)
        Sleep(i % 2);
    EXPECT_EQ(asking.answer, IDCANCEL);
    pumpUntil([&] { return asking.answer != 0; });
    // The answer is set before the thread has ended, so this waits for the end while asking and
    // box still exist.
    WaitForSingleObject(thread, 2000);
    CloseHandle(thread);
}
