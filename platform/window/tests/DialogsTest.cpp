/*
 * Builds a small dialog from an installed template, then checks its geometry and controls and
 * which WM_COMMAND its mouse and keyboard input turns into. The fixture installs the template,
 * makes an owner and then the dialog; recordingDialog stores what reaches the dialog in globals
 * that the tests read afterwards. The parameterised suite hands MSG structures straight to
 * IsDialogMessageA, with no message queue in between, so one table row is a whole interaction.
 * SetUp empties the recorded commands and keys before it creates the dialog, so a test sees just
 * those of its own dialog.
 */
#include "TestWindows.h"

#include "platform/window/DialogTemplates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace testwindows;

namespace {

constexpr WORD TEMPLATE = 9001;
constexpr int GO = 7;
constexpr int LABEL = 100;

// What the dialog procedure got.
struct Command {
    WPARAM wParam;
    LPARAM lParam;
};
// Globals, because a dialog procedure is a plain function and cannot capture a fixture's members.
std::vector<Command> commands;
std::vector<UINT> keys;
LPARAM initParam = 0;

// Returns nonzero for WM_COMMAND alone, which marks it as handled. For other messages it returns 0
// and leaves the work to the default dialog handling; the WM_CLOSE test depends on that.
INT_PTR recordingDialog(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG)
        initParam = lParam;
    if (message == WM_COMMAND)
        commands.push_back({wParam, lParam});
    if (message == WM_KEYDOWN)
        keys.push_back(static_cast<UINT>(wParam));
    return message == WM_COMMAND;
}

// The buffer takes 63 characters and the terminator, so a longer text comes back cut. The returned
// length leaves out the terminator.
std::string textOf(HWND window) {
    char text[64];
    int length = GetWindowTextA(window, text, sizeof text);
    return std::string(text, length);
}

class Dialogs : public ::testing::Test {
  protected:
    void SetUp() override {
        // Has to come before CreateDialogParamA, which looks the template up by its number.
        // Positions and sizes are dialog units, not pixels. The dialog's own style lacks
        // WS_VISIBLE while its controls have it, so the dialog starts hidden.
        DialogTemplates::install(
            TEMPLATE,
            DialogTemplate{"Print Status",
                           WS_POPUP | WS_CAPTION,
                           8,
                           "MS Sans Serif",
                           115,
                           72,
                           120,
                           61,
                           {{"Button", IDCANCEL, "Cancel", WS_VISIBLE, 36, 40, 50, 14},
                            {"Button", GO, "Go", WS_VISIBLE | BS_DEFPUSHBUTTON, 0, 0, 20, 14},
                            {"Static", LABEL, "Printing", WS_VISIBLE | SS_CENTER, 6, 8, 108, 10}}});
        owner = makeTopLevel(400, 300);
        // SWP_NOSIZE makes the two zeros count for nothing. Moving the owner to (30, 40) makes its
        // offset visible in the dialog's rectangle; at (0, 0) a lost offset would go unnoticed.
        SetWindowPos(owner, nullptr, 30, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        commands.clear();
        keys.clear();
        dialog =
            CreateDialogParamA(nullptr, MAKEINTRESOURCEA(TEMPLATE), owner, recordingDialog, 77);
        ASSERT_NE(dialog, nullptr);
    }
    void TearDown() override {
        // A test may already have destroyed the dialog; the call then merely fails on a dead
        // handle.
        DestroyWindow(dialog);
        DestroyWindow(owner);
        DialogTemplates::remove(TEMPLATE);
    }
    // The result is in screen coordinates, so a control's place in the dialog is found by
    // subtracting the dialog's corner.
    static RECT rectOf(HWND window) {
        RECT rect{};
        GetWindowRect(window, &rect);
        return rect;
    }
    HWND owner = nullptr;
    HWND dialog = nullptr;
};

TEST_F(Dialogs, ADialogIsMadeHiddenFromItsTemplateWithItsControlsById) {
    EXPECT_EQ(initParam, 77);
    EXPECT_FALSE(IsWindowVisible(dialog));
    PresentedFrame frame;
    EXPECT_FALSE(ReadPresentedFrame(dialog, &frame)) << "a hidden dialog has no display window";
    EXPECT_EQ(textOf(dialog), "Print Status");
    // Dialog units in pixels: 6 / 4 across, 13 / 8 down, from the owner's client origin.
    RECT rect = rectOf(dialog);
    // Left is 115 * 6 / 4 = 172.5, rounded to 173, and top is 72 * 13 / 8 = 117. The width is 120
    // * 6 / 4 = 180 and the height 61 * 13 / 8 = 99.125, rounded to 99.
    EXPECT_EQ((std::vector<LONG>{rect.left, rect.top, rect.right, rect.bottom}),
              (std::vector<LONG>{30 + 173, 40 + 117, 30 + 173 + 180, 40 + 117 + 99}));

    HWND cancel = GetDlgItem(dialog, IDCANCEL);
    HWND label = GetDlgItem(dialog, LABEL);
    ASSERT_NE(cancel, nullptr);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(GetParent(cancel), dialog);
    EXPECT_EQ(GetWindowLongPtrA(cancel, GWL_ID), IDCANCEL);
    EXPECT_EQ(textOf(cancel), "Cancel");
    RECT button = rectOf(cancel);
    // From the template's 36, 40, 50, 14: 36 * 6 / 4 = 54, 40 * 13 / 8 = 65, 50 * 6 / 4 = 75 and
    // 14 * 13 / 8 = 22.75, rounded to 23. No caption height is added to the 65.
    EXPECT_EQ((std::vector<LONG>{button.left - rect.left, button.top - rect.top,
                                 button.right - button.left, button.bottom - button.top}),
              (std::vector<LONG>{54, 65, 75, 23}));
    EXPECT_EQ(GetDlgItem(dialog, 12345), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CONTROL_ID_NOT_FOUND);

    EXPECT_TRUE(SendMessageA(label, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Letter.pdf")));
    EXPECT_EQ(textOf(label), "Letter.pdf");

    // The controls are child windows, so they must go together with the dialog.
    DestroyWindow(dialog);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_FALSE(IsWindow(cancel));
    EXPECT_FALSE(IsWindow(label));
}

TEST_F(Dialogs, AMissingTemplateMakesNoDialog) {
    // Only 9001 is installed by the fixture, so the lookup of 9002 fails. The error code is read
    // right after the call, before another call can replace it.
    EXPECT_EQ(CreateDialogParamA(nullptr, MAKEINTRESOURCEA(9002), owner, recordingDialog, 0),
              nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
}

struct Delivered {
    int control; // 0 for the dialog itself, -1 for the owner
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

struct KeyCase {
    const char* name;
    std::vector<Delivered> input;
    // Expected from IsDialogMessageA for each message of the input, not just for the last.
    bool handled;
    int command;   // the id in the WM_COMMAND the dialog got, or -1 for none
    bool fromItem; // the command names the control of that id
    void (*prepare)(HWND dialog);
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
// instead of its raw bytes.
void PrintTo(const KeyCase& c, std::ostream* out) {
    *out << c.name;
}

class DialogInput : public Dialogs, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(DialogInput, BecomesTheCommandOfTheControl) {
    const KeyCase& c = GetParam();
    if (c.prepare)
        c.prepare(dialog);
    for (const Delivered& input : c.input) {
        // The table can hold only ids, because the window handles do not exist until SetUp has
        // run.
        HWND target = input.control == 0    ? dialog
                      : input.control == -1 ? owner
                                            : GetDlgItem(dialog, input.control);
        MSG msg{target, input.message, input.wParam, input.lParam, 0, {}};
        EXPECT_EQ(IsDialogMessageA(dialog, &msg), c.handled);
    }
    // Returns early because commands[0] does not exist when no command is expected.
    if (c.command < 0) {
        EXPECT_TRUE(commands.empty());
        return;
    }
    ASSERT_EQ(commands.size(), 1u);
    // BN_CLICKED is 0, so wParam equals the control id; Escape and Return are reported just as a
    // mouse click is.
    EXPECT_EQ(commands[0].wParam, MAKEWPARAM(c.command, BN_CLICKED));
    // The template has no IDOK button, so the command that Return makes without a default button
    // has a null lParam.
    HWND item = c.fromItem ? GetDlgItem(dialog, c.command) : nullptr;
    EXPECT_EQ(commands[0].lParam, reinterpret_cast<LPARAM>(item));
}

void noDefaultButton(HWND dialog) {
    // This replaces the whole style, so WS_CHILD and WS_VISIBLE must be given again; what is lost
    // is BS_DEFPUSHBUTTON.
    SetWindowLongPtrA(GetDlgItem(dialog, GO), GWL_STYLE, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON);
}
void cancelDisabled(HWND dialog) {
    EnableWindow(GetDlgItem(dialog, IDCANCEL), FALSE);
}

// Relative to the control that gets the message. Cancel is 75 x 23 pixels, so (5, 5) lies on it
// and x = 500 is far beyond its right edge.
const LPARAM inside = MAKELPARAM(5, 5);
const LPARAM outside = MAKELPARAM(500, 5);

// Case names contain spaces and colons, which test names may not, so the generator at the end uses
// the index: Case0, Case1 and so on.
INSTANTIATE_TEST_SUITE_P(
    Cases, DialogInput,
    ::testing::Values(
        KeyCase{
            "a click on a push button",
            {{IDCANCEL, WM_LBUTTONDOWN, MK_LBUTTON, inside}, {IDCANCEL, WM_LBUTTONUP, 0, inside}},
            true,
            IDCANCEL,
            true,
            nullptr},
        KeyCase{
            "a press released off the button",
            {{IDCANCEL, WM_LBUTTONDOWN, MK_LBUTTON, inside}, {IDCANCEL, WM_LBUTTONUP, 0, outside}},
            true,
            -1,
            false,
            nullptr},
        KeyCase{"a release alone", {{IDCANCEL, WM_LBUTTONUP, 0, inside}}, true, -1, false, nullptr},
        KeyCase{"a click on a text",
                {{LABEL, WM_LBUTTONDOWN, MK_LBUTTON, inside}, {LABEL, WM_LBUTTONUP, 0, inside}},
                true,
                -1,
                false,
                nullptr},
        KeyCase{
            "Escape to the dialog", {{0, WM_KEYDOWN, VK_ESCAPE, 0}}, true, IDCANCEL, true, nullptr},
        KeyCase{
            "Escape to a control", {{GO, WM_KEYDOWN, VK_ESCAPE, 0}}, true, IDCANCEL, true, nullptr},
        KeyCase{"Escape with Cancel disabled",
                {{0, WM_KEYDOWN, VK_ESCAPE, 0}},
                true,
                -1,
                false,
                cancelDisabled},
        KeyCase{"Return: the default push button",
                {{0, WM_KEYDOWN, VK_RETURN, 0}},
                true,
                GO,
                true,
                nullptr},
        KeyCase{"Return without a default push button",
                {{0, WM_KEYDOWN, VK_RETURN, 0}},
                true,
                IDOK,
                false,
                noDefaultButton},
        KeyCase{"input for another window",
                {{-1, WM_KEYDOWN, VK_ESCAPE, 0}},
                false,
                -1,
                false,
                nullptr}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(Dialogs, OtherInputReachesTheDialogAndACloseRequestIsItsCancel) {
    MSG key{dialog, WM_KEYDOWN, 'A', 0, 0, {}};
    EXPECT_TRUE(IsDialogMessageA(dialog, &key));
    EXPECT_EQ(keys, (std::vector<UINT>{'A'}));
    // recordingDialog does not handle WM_CLOSE, so the default handling turns it into the Cancel
    // command. The procedure takes that command without destroying anything, and the dialog must
    // live on.
    SendMessageA(dialog, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(dialog));
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, MAKEWPARAM(IDCANCEL, BN_CLICKED));
}

} // namespace
