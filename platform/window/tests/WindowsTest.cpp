/*
 * Checks the window tree and its geometry, the notifications sent when windows are destroyed or
 * lose capture, focus and activation, and also properties, atoms, classes, painting and command
 * line quoting. There is no fixture: tests make the windows they need and destroy the top one,
 * which takes its children along. The Recorder is shared by the whole process, so tests that count
 * messages call take() right before the step they look at.
 */
#include "TestWindows.h"

#include "platform/window/WinProcess.h"

#include <gtest/gtest.h>

using namespace testwindows;

namespace {

// Enumeration callback: the LPARAM carries a pointer to the caller's vector, which must outlive
// the enumeration. Returning TRUE keeps the enumeration going.
BOOL collect(HWND window, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

} // namespace

TEST(Windows, RelationsGeometryAndEnumeration) {
    HWND top = makeTopLevel(300, 200);
    // The rectangle holds edges, not a size, so this child is 100 wide and 50 high.
    HWND first = makeChild(top, {10, 20, 110, 70});
    HWND second = makeChild(top, {50, 60, 60, 70});
    HWND grandchild = makeChild(first, {5, 5, 15, 15});
    EXPECT_EQ(GetParent(first), top);
    EXPECT_EQ(GetWindow(top, GW_CHILD), first);
    EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), second);
    EXPECT_EQ(GetWindow(second, GW_HWNDNEXT), nullptr);
    EXPECT_EQ(GetWindow(second, GW_HWNDPREV), first);
    EXPECT_EQ(GetWindow(first, GW_HWNDLAST), second);
    std::vector<HWND> children;
    EnumChildWindows(top, collect, reinterpret_cast<LPARAM>(&children));
    // Descendants are listed too, each parent directly before its own children.
    EXPECT_EQ(children, (std::vector<HWND>{first, grandchild, second}));
    std::vector<HWND> mine;
    EnumThreadWindows(GetCurrentThreadId(), collect, reinterpret_cast<LPARAM>(&mine));
    // Counts the handle instead of comparing the whole list, since the thread may own other
    // top-level windows. Children must not appear.
    EXPECT_EQ(std::count(mine.begin(), mine.end(), top), 1);
    EXPECT_EQ(std::count(mine.begin(), mine.end(), first), 0);

    RECT topRect;
    GetWindowRect(top, &topRect);
    RECT rect;
    GetWindowRect(grandchild, &rect);
    // Offsets add up through the parents: 10 + 5 across and 20 + 5 down. ScreenToClient then takes
    // first's share away again and leaves (5, 5).
    EXPECT_EQ(rect.left, topRect.left + 15);
    EXPECT_EQ(rect.top, topRect.top + 25);
    POINT corner{rect.left, rect.top};
    ScreenToClient(first, &corner);
    EXPECT_EQ(corner.x, 5);
    EXPECT_EQ(corner.y, 5);

    Recorder::instance().take();
    // SWP_NOSIZE makes the zero width and height count for nothing, so the width stays 100 and
    // WM_MOVE comes without WM_SIZE.
    EXPECT_TRUE(
        SetWindowPos(first, nullptr, 30, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE));
    GetClientRect(first, &rect);
    EXPECT_EQ(rect.right, 100);
    auto moves = Recorder::instance().of({WM_MOVE, WM_SIZE});
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].message, WM_MOVE);
    EXPECT_TRUE(SetWindowPos(first, nullptr, 0, 0, 40, 10, SWP_NOMOVE | SWP_NOZORDER));
    // The record was not cleared after the move, so the new WM_SIZE is the second entry.
    moves = Recorder::instance().of({WM_MOVE, WM_SIZE});
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[1].message, WM_SIZE);
    EXPECT_EQ(moves[1].lParam, MAKELPARAM(40, 10));

    // Visibility depends on the parents as well: hiding first hides the grandchild, which was not
    // itself touched.
    EXPECT_TRUE(IsWindowVisible(grandchild));
    ShowWindow(first, SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(grandchild));
    EXPECT_EQ(GetWindowLongPtrA(first, GWL_STYLE) & WS_VISIBLE, 0);
    EXPECT_TRUE(IsWindowEnabled(second));
    // EnableWindow tells whether the window was disabled before the call, so it answers FALSE here
    // and TRUE when enabling it again.
    EXPECT_FALSE(EnableWindow(second, FALSE));
    EXPECT_FALSE(IsWindowEnabled(second));
    EXPECT_TRUE(EnableWindow(second, TRUE));

    SetWindowLongPtrA(second, GWL_USERDATA, 1234);
    EXPECT_EQ(GetWindowLongPtrA(second, GWL_USERDATA), 1234);

    DestroyWindow(top);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_FALSE(IsWindow(grandchild));
    // Destroying top took second along, and a destroyed window gives 0 instead of the 1234 stored
    // before.
    EXPECT_EQ(GetWindowLongPtrA(second, GWL_USERDATA), 0);
}

TEST(Windows, DestroyingSendsDestroyToTheWindowAndItsChildren) {
    HWND top = makeTopLevel();
    HWND child = makeChild(top, {0, 0, 10, 10});
    Recorder::instance().take();
    DestroyWindow(top);
    auto destroyed = Recorder::instance().of({WM_DESTROY});
    ASSERT_EQ(destroyed.size(), 2u);
    // The parent hears of it before its child.
    EXPECT_EQ(destroyed[0].window, top);
    EXPECT_EQ(destroyed[1].window, child);
    EXPECT_FALSE(DestroyWindow(top));
}

TEST(Windows, CaptureFocusAndActivationLeaveWithTheirNotifications) {
    HWND top = makeTopLevel();
    HWND child = makeChild(top, {0, 0, 10, 10});
    HWND other = makeChild(top, {20, 20, 30, 30});
    SetCapture(child);
    Recorder::instance().take();
    // The window losing the capture is told who gets it in lParam. Here child is told of other,
    // and ReleaseCapture then tells other with 0.
    SetCapture(other);
    ReleaseCapture();
    auto changes = Recorder::instance().of({WM_CAPTURECHANGED});
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].window, child);
    EXPECT_EQ(changes[0].lParam, reinterpret_cast<LPARAM>(other));
    EXPECT_EQ(changes[1].window, other);
    EXPECT_EQ(changes[1].lParam, 0);

    // The top window has to be active before focus can be given to its child, and the activation
    // arrives through the queue, hence the pumping.
    InjectFocus(top, true);
    pumpUntil([] { return !Recorder::instance().of({WM_ACTIVATE}).empty(); });
    SetCapture(child);
    SetFocus(child);
    Recorder::instance().take();
    DestroyWindow(child);
    // The activation messages are in the list to show that destroying a child sends none: just
    // three records are expected.
    auto kinds = {WM_CAPTURECHANGED, WM_KILLFOCUS, WM_ACTIVATE, WM_ACTIVATEAPP, WM_DESTROY};
    auto gone = Recorder::instance().of(kinds);
    ASSERT_EQ(gone.size(), 3u);
    EXPECT_EQ(gone[0].message, WM_CAPTURECHANGED);
    EXPECT_EQ(gone[1].message, WM_KILLFOCUS);
    // Zero means that no other window takes the focus over.
    EXPECT_EQ(gone[1].wParam, 0u);
    EXPECT_EQ(gone[2].message, WM_DESTROY);
    for (const Record& record : gone)
        EXPECT_EQ(record.window, child);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);

    // The active window goes inactive, and with it the program.
    SetFocus(other);
    Recorder::instance().take();
    DestroyWindow(top);
    gone = Recorder::instance().of(kinds);
    // Two messages to top about activation, one to other about the focus, then WM_DESTROY for top
    // and for other. The first child is already gone.
    ASSERT_EQ(gone.size(), 5u);
    EXPECT_EQ(gone[0].message, WM_ACTIVATE);
    EXPECT_EQ(gone[0].window, top);
    EXPECT_EQ(LOWORD(gone[0].wParam), WA_INACTIVE);
    EXPECT_EQ(gone[1].message, WM_ACTIVATEAPP);
    EXPECT_EQ(gone[1].wParam, static_cast<WPARAM>(FALSE));
    EXPECT_EQ(gone[2].message, WM_KILLFOCUS);
    EXPECT_EQ(gone[2].window, other);
    EXPECT_EQ(gone[3].message, WM_DESTROY);
    EXPECT_EQ(gone[4].message, WM_DESTROY);
    EXPECT_EQ(GetFocus(), nullptr);
}

TEST(Windows, PropertiesAndAtomsIgnoreCase) {
    HWND top = makeTopLevel();
    ATOM atom = GlobalAddAtomA("Test Property");
    ASSERT_NE(atom, 0);
    // Adding the same name in another case gives the same atom and a second reference, so it takes
    // two deletions to make the name unknown.
    EXPECT_EQ(GlobalAddAtomA("TEST property"), atom);
    EXPECT_EQ(GlobalFindAtomA("test property"), atom);
    int object = 0;
    EXPECT_TRUE(SetPropA(top, MAKEINTATOM(atom), &object));
    EXPECT_EQ(GetPropA(top, "test PROPERTY"), &object);
    EXPECT_EQ(GlobalDeleteAtom(atom), 0);
    EXPECT_EQ(GlobalFindAtomA("Test Property"), atom); // one reference left
    EXPECT_EQ(GlobalDeleteAtom(atom), 0);
    EXPECT_EQ(GlobalFindAtomA("Test Property"), 0);
    // The property was set through the atom but outlives its last reference, and is still found by
    // name.
    EXPECT_EQ(RemovePropA(top, "Test Property"), &object);
    EXPECT_EQ(GetPropA(top, "Test Property"), nullptr);
    DestroyWindow(top);
}

TEST(Windows, ClassesRegisterOnceAndUnknownClassesMakeNoWindow) {
    registerClasses();
    WNDCLASSA info{};
    // The class was registered as "TestPlain", so lookup ignores case, and the registration below
    // under "TESTPLAIN" collides with it.
    EXPECT_TRUE(GetClassInfoA(nullptr, "testplain", &info));
    EXPECT_EQ(info.lpfnWndProc, recordingProc);
    WNDCLASSEXA again{};
    again.cbSize = sizeof again;
    again.lpfnWndProc = recordingProc;
    again.lpszClassName = "TESTPLAIN";
    EXPECT_EQ(RegisterClassExA(&again), 0);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                              nullptr),
              nullptr);
}

TEST(Windows, PaintComesOnceForAnInvalidatedVisibleWindow) {
    HWND top = makeTopLevel();
    // Gets the first paint of the new window out of the way, so that the single WM_PAINT counted
    // below belongs to the two rectangles.
    pumpFor(10);
    Recorder::instance().take();
    RECT part{5, 5, 10, 10};
    InvalidateRect(top, &part, FALSE);
    RECT more{20, 20, 30, 30};
    InvalidateRect(top, &more, FALSE);
    RECT update;
    // The update rectangle bounds both parts, from the left edge 5 of the first to the right edge
    // 30 of the second.
    EXPECT_TRUE(GetUpdateRect(top, &update, FALSE));
    EXPECT_EQ(update.left, 5);
    EXPECT_EQ(update.right, 30);
    pumpFor(20);
    EXPECT_EQ(Recorder::instance().of({WM_PAINT}).size(), 1u);
    // The default handling of WM_PAINT validated the window, so nothing is left to update.
    EXPECT_FALSE(GetUpdateRect(top, &update, FALSE));
    DestroyWindow(top);
}

TEST(Process, TheCommandLineQuotesArgumentsAsWindowsProgramsDo) {
    struct Case {
        std::vector<std::string> arguments;
        std::string line;
    } cases[] = {
        {{"zentrivo", "pack.dat"}, "zentrivo pack.dat"},
        {{"zentrivo", "My Pack.dat", ""}, "zentrivo \"My Pack.dat\" \"\""},
        {{"say \"hi\""}, "\"say \\\"hi\\\"\""},
        {{"a\"b"}, "\"a\\\"b\""},
        {{"a\\\"b"}, "\"a\\\\\\\"b\""},
        {{"dir\\sub\\"}, "dir\\sub\\"},
        {{"my dir\\"}, "\"my dir\\\\\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommandLineFromArguments(c.arguments), c.line) << c.line;
    std::string line = GetCommandLineA();
    // Looks for the name of the test program itself, so renaming the program means changing this
    // text.
    EXPECT_NE(line.find("platform_window_tests"), std::string::npos) << line;
}
