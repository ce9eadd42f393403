/*
 * Runs real dialogs through the Windows-named calls and checks what their procedures and callers
 * see. DialogBoxTest registers a template, and its run() blocks in DialogBoxParamA while
 * scriptedProcedure records each message and passes it to the test's handler through the global
 * script pointer. As the test body is blocked meanwhile, handlers use WM_INITDIALOG to queue the
 * steps that click, type or paint once the modal loop is running. The edit tests use modeless
 * dialogs instead, act on them directly and destroy them at the end.
 */
#include "platform/dialog/DialogUnits.h"
#include "platform/dialog/Mbcs.h"
#include "platform/dialog/QtApplication.h"
#include "platform/dialog/ResourceModule.h"
#include "platform/dialog/WinGdi.h"
#include "platform/dialog/WinUser.h"
#include "platform/dialog/WindowHandles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

constexpr WORD dialogId = 200;

// A dialog of 170 x 42 dialog units with buttons 1 and 2, the first being the default. Id 2 is
// also IDCANCEL, which the Escape and close box cases rely on. The bytes 0x93 and 0x94 are the
// curly quotes of Windows-1252.
DialogTemplate twoButtonDialog() {
    DialogTemplate dialog{"Test \x93quoted\x94",
                          WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER |
                              DS_SETFONT,
                          8,
                          "MS Sans Serif",
                          0,
                          0,
                          170,
                          42,
                          {}};
    DWORD button = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    dialog.controls.push_back(
        {DialogControlKind::PushButton, 1, "OK", button | BS_DEFPUSHBUTTON, 26, 13, 50, 14});
    dialog.controls.push_back({DialogControlKind::PushButton, 2, "Cancel", button, 92, 13, 50, 14});
    return dialog;
}

// One recorded call of the procedure. Whatever lParam pointed to is not kept, so it must not be
// followed after the call.
struct Message {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// The procedure of the dialog under test: records every message and hands it
// to the test's handler.
struct Script {
    std::vector<Message> messages;
    std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)> handler;
};
// A dialog procedure is a plain function and can hold no state, so it reaches the running test
// through this pointer. It must be set before a dialog with scriptedProcedure runs.
Script* script = nullptr;

// Records the message before calling the handler, so messages that the handler ignores are counted
// too. Without a handler every message is answered FALSE.
INT_PTR scriptedProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    script->messages.push_back({message, wParam, lParam});
    return script->handler ? script->handler(dialog, message, wParam, lParam) : FALSE;
}

// Runs step from the dialog's modal loop; ends the dialog with -2 should the
// test not end it within five seconds.
void onceShown(HWND dialog, std::function<void()> step) {
    // A timer of 0 fires only when an event loop runs, so the step waits until WM_INITDIALOG has
    // returned and the modal loop has begun.
    QTimer::singleShot(0, std::move(step));
    // This timer is not cancelled when the dialog ends in time. It then fires with a handle that
    // no longer names a dialog, and EndDialog merely answers FALSE.
    QTimer::singleShot(5000, [dialog] { EndDialog(dialog, -2); });
}

// Gives each test its own module, holding the two-button dialog under dialogId, and its own
// message record, with script pointing at that record only while the test runs.
class DialogBoxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        QtApplication::ensure();
        module.addDialog(dialogId, twoButtonDialog());
        script = &current;
    }
    void TearDown() override { script = nullptr; }

    // Runs the dialog to its end and returns its result. The record is not cleared, so a test that
    // calls this repeatedly must clear it itself.
    INT_PTR run(std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)> handler, LPARAM param = 0) {
        current.handler = std::move(handler);
        return DialogBoxParamA(module.instance(), MAKEINTRESOURCEA(dialogId), nullptr,
                               scriptedProcedure, param);
    }
    bool received(UINT message) const {
        for (const Message& m : current.messages)
            if (m.message == message)
                return true;
        return false;
    }

    ResourceModule module;
    Script current;
};

TEST_F(DialogBoxTest, MissingTemplateIsMinusOne) {
    // Cleared first, so the error checked below must come from this call.
    SetLastError(0);
    EXPECT_EQ(
        DialogBoxParamA(module.instance(), MAKEINTRESOURCEA(999), nullptr, scriptedProcedure, 0),
        -1);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    // The procedure must not be called at all when there is no template.
    EXPECT_TRUE(current.messages.empty());
}

// Ends the dialog while it is still being set up. The record must then hold WM_INITDIALOG alone:
// no painting, no commands. The test also checks that the parameter arrives as lParam and that
// wParam proposes the first button for the focus.
TEST_F(DialogBoxTest, EndDialogInInitDialogReturnsWithoutShowing) {
    HWND focus = nullptr;
    HWND firstButton = nullptr;
    INT_PTR result = run(
        [&](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) -> INT_PTR {
            if (message != WM_INITDIALOG)
                return FALSE;
            EXPECT_EQ(lParam, 1234);
            focus = reinterpret_cast<HWND>(wParam);
            firstButton = GetDlgItem(dialog, 1);
            EndDialog(dialog, 7);
            return TRUE;
        },
        1234);
    EXPECT_EQ(result, 7);
    EXPECT_NE(firstButton, nullptr);
    EXPECT_EQ(focus, firstButton);
    EXPECT_FALSE(received(WM_PAINT));
    ASSERT_EQ(current.messages.size(), 1u);
}

// Five ways of operating the dialog must each arrive as WM_COMMAND with the button's id in the low
// word, BN_CLICKED in the high word and the button's handle as the sender, even where no button
// was touched.
TEST_F(DialogBoxTest, ButtonsKeysAndCloseBoxSendCommands) {
    struct Case {
        const char* what;
        std::function<void(QWidget* dialog, HWND handle)> act;
        int id;
    };
    // Sends the key to the dialog's own focus widget, as a real key press would go, without
    // depending on the window system having activated the window.
    auto key = [](QWidget* dialog, int code) {
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier);
        QApplication::sendEvent(dialog->focusWidget() ? dialog->focusWidget() : dialog, &press);
    };
    auto click = [](HWND handle, int id) {
        qobject_cast<QAbstractButton*>(WindowHandles::widget(GetDlgItem(handle, id)))->click();
    };
    const Case cases[] = {
        {"button 1", [&](QWidget*, HWND h) { click(h, 1); }, 1},
        {"button 2", [&](QWidget*, HWND h) { click(h, 2); }, 2},
        {"Escape", [&](QWidget* d, HWND) { key(d, Qt::Key_Escape); }, IDCANCEL},
        {"Enter presses the default button", [&](QWidget* d, HWND) { key(d, Qt::Key_Return); }, 1},
        {"close box", [&](QWidget* d, HWND) { d->close(); }, IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture's record is shared by the runs of this loop, so each case begins with an
        // empty one.
        current.messages.clear();
        WPARAM commandWord = 0;
        LPARAM sender = 0;
        HWND expectedSender = nullptr;
        INT_PTR result = run([&](HWND dialog, UINT message, WPARAM wParam,
                                 LPARAM lParam) -> INT_PTR {
            if (message == WM_INITDIALOG) {
                // The case is captured by reference, which holds because run() does not return
                // until the dialog has ended.
                onceShown(dialog, [&c, dialog] { c.act(WindowHandles::widget(dialog), dialog); });
                return TRUE;
            }
            if (message == WM_COMMAND) {
                commandWord = wParam;
                sender = lParam;
                expectedSender = GetDlgItem(dialog, LOWORD(wParam));
                // Ten times the id cannot be confused with the -2 of the time limit: Escape gives
                // id 2 and so the result 20.
                EndDialog(dialog, LOWORD(wParam) * 10);
                return TRUE;
            }
            return FALSE;
        });
        EXPECT_EQ(result, c.id * 10);
        EXPECT_EQ(LOWORD(commandWord), c.id);
        EXPECT_EQ(HIWORD(commandWord), BN_CLICKED);
        EXPECT_EQ(reinterpret_cast<HWND>(sender), expectedSender);
    }
}

// The close box only asks. The handler counts its command but does not end the dialog, which must
// therefore still be visible, and the click on button 1 then ends it: two commands in all.
TEST_F(DialogBoxTest, CloseBoxLeavesTheDialogOpenUntilItEnds) {
    int commands = 0;
    bool stillVisible = false;
    INT_PTR result = run([&](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG) {
            onceShown(dialog, [&, dialog] {
                QWidget* window = WindowHandles::widget(dialog);
                window->close();
                // Read straight after close(), before the click below ends the dialog.
                stillVisible = window->isVisible();
                qobject_cast<QAbstractButton*>(WindowHandles::widget(GetDlgItem(dialog, 1)))
                    ->click();
            });
            return TRUE;
        }
        if (message == WM_COMMAND) {
            ++commands;
            if (LOWORD(wParam) == 1)
                EndDialog(dialog, 1);
            return TRUE;
        }
        return FALSE;
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(commands, 2);
    EXPECT_TRUE(stillVisible);
}

// Measures the dialog within WM_INITDIALOG, moves it and one button, and compares afterwards. The
// expected pixels come from DialogUnits built on the same template font, so they follow the fonts
// of the machine.
TEST_F(DialogBoxTest, LaysOutFromDialogUnitsAndMovesWindows) {
    DialogTemplate dialog = twoButtonDialog();
    DialogUnits units(DialogUnits::templateFont(dialog));
    // An 8-point font on a 96 dots-per-inch display.
    EXPECT_GE(units.baseX(), 5);
    // Ranges, not exact numbers, because the font that stands in for the template's differs
    // between machines.
    EXPECT_LE(units.baseX(), 8);
    EXPECT_GE(units.baseY(), 11);
    EXPECT_LE(units.baseY(), 16);
    RECT client{}, window{}, button{}, moved{}, movedButton{}, buttonClient{};
    run([&](HWND handle, UINT message, WPARAM, LPARAM) -> INT_PTR {
        if (message != WM_INITDIALOG)
            return FALSE;
        GetClientRect(handle, &client);
        GetWindowRect(handle, &window);
        HWND first = GetDlgItem(handle, 1);
        GetWindowRect(first, &button);
        GetClientRect(first, &buttonClient);
        MoveWindow(handle, 40, 30, 300, 200, TRUE);
        GetWindowRect(handle, &moved);
        // SWP_NOSIZE makes the two zeros meaningless: the button must keep its size, which the
        // last check compares with its earlier width.
        SetWindowPos(first, nullptr, 5, 6, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        GetWindowRect(first, &movedButton);
        EndDialog(handle, 0);
        return TRUE;
    });
    EXPECT_EQ(client.left, 0);
    EXPECT_EQ(client.right, units.toPixelsX(170));
    EXPECT_EQ(client.bottom, units.toPixelsY(42));
    QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // DS_CENTER centres within the available area, which leaves out panels and task bars. In an
    // area 800 wide starting at 0, a client 300 wide would begin at 250. The sum takes the frame
    // to be as large as the client area.
    EXPECT_EQ(window.left, area.x() + (area.width() - client.right) / 2);
    EXPECT_EQ(window.top, area.y() + (area.height() - client.bottom) / 2);
    // GetWindowRect answers in screen coordinates for both, so the difference is the button's
    // place within the dialog.
    EXPECT_EQ(button.left - window.left, units.toPixelsX(26));
    EXPECT_EQ(button.top - window.top, units.toPixelsY(13));
    EXPECT_EQ(buttonClient.right, units.toPixelsX(50));
    EXPECT_EQ(buttonClient.bottom, units.toPixelsY(14));
    EXPECT_EQ(moved.left, 40);
    EXPECT_EQ(moved.top, 30);
    // Edges are exclusive: 40 + 300 and 30 + 200.
    EXPECT_EQ(moved.right, 340);
    EXPECT_EQ(moved.bottom, 230);
    EXPECT_EQ(movedButton.left - moved.left, 5);
    EXPECT_EQ(movedButton.top - moved.top, 6);
    EXPECT_EQ(movedButton.right - movedButton.left, buttonClient.right);
}

// Draws a small bitmap in WM_PAINT and looks for it in a picture of the dialog, which covers
// BeginPaint, the bitmap calls and the mapping of positions together.
TEST_F(DialogBoxTest, PaintsThroughBeginPaint) {
    QImage shot;
    // Starts as something other than NULL, so the check at the end proves that BeginPaint, called
    // outside painting, answered NULL.
    HDC outside = reinterpret_cast<HDC>(1);
    INT_PTR result = run([&](HWND dialog, UINT message, WPARAM, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG) {
            PAINTSTRUCT unused{};
            outside = BeginPaint(dialog, &unused);
            onceShown(dialog, [&, dialog] {
                // grab() renders the widget on the spot, so WM_PAINT has been handled before the
                // dialog ends.
                shot = WindowHandles::widget(dialog)->grab().toImage();
                EndDialog(dialog, 3);
            });
            return TRUE;
        }
        if (message == WM_PAINT) {
            PAINTSTRUCT paint{};
            HDC dc = BeginPaint(dialog, &paint);
            EXPECT_EQ(paint.hdc, dc);
            // A 4 x 4 bitmap of colour 1 (pure red), drawn at (5, 5).
            struct {
                // The colour table must follow the header directly, as BITMAPINFO lays it out.
                // RGBQUAD goes blue, green, red, so the second entry is pure red.
                BITMAPINFOHEADER header;
                RGBQUAD colours[2];
            } info{{40, 4, 4, 1, 8, BI_RGB, 0, 0, 0, 2, 0}, {{0, 0, 0, 0}, {0, 0, 255, 0}}};
            // Four rows of 4 bytes. DIB rows are padded to a multiple of 4 bytes, and these need
            // no padding.
            BYTE pixels[16];
            std::fill(std::begin(pixels), std::end(pixels), BYTE{1});
            HBITMAP red =
                CreateDIBitmap(dc, &info.header, CBM_INIT, pixels,
                               reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS);
            HDC memory = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(memory, red);
            EXPECT_TRUE(BitBlt(dc, 5, 5, 4, 4, memory, 0, 0, SRCCOPY));
            // The old bitmap goes back first, because a bitmap should not be deleted while a
            // context still has it selected.
            SelectObject(memory, old);
            DeleteDC(memory);
            DeleteObject(red);
            EndPaint(dialog, &paint);
            return TRUE;
        }
        return FALSE;
    });
    EXPECT_EQ(result, 3);
    EXPECT_EQ(outside, nullptr);
    ASSERT_FALSE(shot.isNull());
    // Four pixels from 5 cover 5 to 8, so (5, 5) and (8, 8) are the corners inside, while (4, 4)
    // and (9, 9) lie just outside.
    EXPECT_EQ(QColor(shot.pixel(5, 5)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(shot.pixel(8, 8)), QColor(255, 0, 0));
    EXPECT_NE(QColor(shot.pixel(4, 4)), QColor(255, 0, 0));
    EXPECT_NE(QColor(shot.pixel(9, 9)), QColor(255, 0, 0));
}

// Checks two things about a dialog's life: being activated makes it send WM_QUERYNEWPALETTE, and
// after it has ended its handle is refused.
TEST_F(DialogBoxTest, ActivationAsksForThePaletteAndHandlesEndWithTheDialog) {
    HWND ended = nullptr;
    run([&](HWND dialog, UINT message, WPARAM, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG) {
            ended = dialog;
            onceShown(dialog, [dialog] {
                // Sent by hand, so the message does not depend on the window system giving this
                // window the focus.
                QEvent activate(QEvent::WindowActivate);
                QApplication::sendEvent(WindowHandles::widget(dialog), &activate);
                EndDialog(dialog, 0);
            });
            return TRUE;
        }
        return FALSE;
    });
    EXPECT_TRUE(received(WM_QUERYNEWPALETTE));
    RECT rect{};
    SetLastError(0);
    EXPECT_FALSE(GetClientRect(ended, &rect));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_FALSE(EndDialog(ended, 0));
}

// Opens the system menu by a right click, reads its items and chooses one by keyboard. The id must
// arrive as WM_SYSCOMMAND, and the right press must not be offered to the procedure first.
TEST_F(DialogBoxTest, SystemMenuItemsAreTheContextMenuAndSendSystemCommands) {
    QStringList offered;
    bool pressOffered = false;
    WPARAM command = 0;
    run([&](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) -> INT_PTR {
        if (message == WM_INITDIALOG) {
            HMENU menu = GetSystemMenu(dialog, FALSE);
            EXPECT_NE(menu, nullptr);
            AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
            AppendMenuA(menu, MF_STRING, 16, "&About \x93it\x94...");
            onceShown(dialog, [&, dialog] {
                QWidget* window = WindowHandles::widget(dialog);
                // Queued before the click because the menu holds up the context event while it is
                // open. The timer fires inside the menu's own loop, and the variables taken by
                // reference still exist then.
                QTimer::singleShot(0, [&] {
                    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                    ASSERT_NE(menu, nullptr);
                    for (QAction* action : menu->actions())
                        if (action->isVisible() && !action->isSeparator())
                            offered << action->text();
                    // Down moves to the text item and Return chooses it, which also closes the
                    // menu and lets the outer step go on to EndDialog.
                    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
                    QApplication::sendEvent(menu, &down);
                    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                    QApplication::sendEvent(menu, &enter);
                });
                QPoint at(10, 10);
                // A right click reaches a widget as a press followed by a context menu event, so
                // both are sent, in that order.
                QMouseEvent press(QEvent::MouseButtonPress, at, window->mapToGlobal(at),
                                  Qt::RightButton, Qt::RightButton, Qt::NoModifier);
                QApplication::sendEvent(window, &press);
                QContextMenuEvent context(QContextMenuEvent::Mouse, at, window->mapToGlobal(at));
                QApplication::sendEvent(window, &context);
                EndDialog(dialog, 0);
            });
            return TRUE;
        }
        if (message == WM_DIALOG_PRETRANSLATE)
            pressOffered |= reinterpret_cast<const MSG*>(lParam)->message == WM_RBUTTONDOWN;
        if (message == WM_SYSCOMMAND)
            command = wParam;
        return FALSE;
    });
    // The bytes 0x93 and 0x94 must come out as U+201C and U+201D, and the & must survive as the
    // mark of the access key.
    EXPECT_EQ(offered, QStringList{QString::fromUtf8("&About \u201Cit\u201D...")});
    EXPECT_EQ(command, 16u);
    EXPECT_FALSE(pressOffered); // the right click was the menu's
}

TEST_F(DialogBoxTest, SystemMenuClosesWithItsDialog) {
    // As the splash's timer ends it, to run the next page, while its menu is open.
    QWidget* leftOpen = nullptr;
    run([&](HWND dialog, UINT message, WPARAM, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG) {
            AppendMenuA(GetSystemMenu(dialog, FALSE), MF_STRING, 16, "&About...");
            onceShown(dialog, [&, dialog] {
                QTimer::singleShot(0, [&, dialog] {
                    // Runs inside the menu's loop, started by the context event below, so the
                    // dialog ends while its menu is still open.
                    EndDialog(dialog, 0);
                    // Left open, it would stand over the next page, and the item
                    // chosen there come to this dialog once that page has ended.
                    if ((leftOpen = QApplication::activePopupWidget()) != nullptr)
                        leftOpen->close();
                });
                QWidget* window = WindowHandles::widget(dialog);
                QPoint at(10, 10);
                QContextMenuEvent context(QContextMenuEvent::Mouse, at, window->mapToGlobal(at));
                QApplication::sendEvent(window, &context);
            });
            return TRUE;
        }
        return FALSE;
    });
    // Only compared with null; a menu that was found open has been closed by now.
    EXPECT_EQ(leftOpen, nullptr);
}

TEST_F(DialogBoxTest, NoSystemMenuWithoutTheStyle) {
    // A changed copy under an id of its own, so the fixture's dialog keeps its system menu.
    DialogTemplate plain = twoButtonDialog();
    plain.style &= ~WS_SYSMENU;
    module.addDialog(dialogId + 1, plain);
    HWND window =
        CreateDialogParamA(module.instance(), MAKEINTRESOURCEA(dialogId + 1), nullptr, nullptr, 0);
    EXPECT_EQ(GetSystemMenu(window, FALSE), nullptr);
    DestroyWindow(window);
}

// Types the text into the widget as keys do, one character at a time.
void typeInto(QWidget* widget, const QString& text) {
    // Goes by UTF-16 units, so a character outside the Basic Multilingual Plane would arrive as
    // two halves. The key code is 0 because the edit needs only the text.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
    }
}

// A module with a dialog of one edit, 10.
struct EditDialog : ResourceModule {
    EditDialog() {
        // The application must exist before a test creates the dialog, and these tests have no
        // fixture to see to it.
        QtApplication::ensure();
        DialogTemplate dialog{
            "Edit", WS_POPUP | WS_CAPTION | DS_SETFONT, 8, "MS Sans Serif", 0, 0, 120, 30, {}};
        dialog.controls.push_back(
            {DialogControlKind::Edit, 10, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 5, 5, 100, 12});
        addDialog(dialogId, dialog);
    }
};

// What the code page lacks is refused, and so is what would exceed the limit in bytes. Typing is
// judged character by character, but a paste is taken or refused whole: "abc" plus "def" makes 6
// bytes against 5 and leaves "abc". In code page 932, "a" and two kana make 1 + 2 + 2 = 5 bytes,
// so the third kana is refused.
TEST(DialogEdit, TakesWhatTheCodePageHoldsUpToItsLimitInBytes) {
    EditDialog module;
    struct Case {
        const char* what;
        unsigned codePage;
        WPARAM limit;                       // 0: the default
        const char *typed, *pasted, *shown; // UTF-8
    };
    const Case cases[] = {
        {"Cyrillic and kanji in Windows-1252", 1252, 0, "A\u0418b\u672Cc\u20AC", "", "Abc\u20AC"},
        {"a paste with a missing character", 1252, 0, "x", "y\u672C", "x"},
        {"one past the limit", 1252, 5, "abcdef", "", "abcde"},
        {"a paste past the limit", 1252, 5, "abc", "def", "abc"},
        {"double-byte characters count twice", 932, 5, "a\u3042\u3044\u3046", "", "a\u3042\u3044"},
        {"what 932 lacks", 932, 0, "\u672C\uD55C\u00E9", "", "\u672C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The code page is shared by the whole program, so each case puts the earlier one back.
        unsigned saved = Mbcs::codePage();
        Mbcs::setCodePage(c.codePage);
        HWND window =
            CreateDialogParamA(module.instance(), MAKEINTRESOURCEA(dialogId), nullptr, nullptr, 0);
        HWND edit = GetDlgItem(window, 10);
        auto* line = qobject_cast<QLineEdit*>(WindowHandles::widget(edit));
        ASSERT_NE(line, nullptr);
        // A limit of 0 sends no message, so those cases test the limit a new edit starts with.
        if (c.limit != 0)
            SendMessageA(edit, EM_LIMITTEXT, c.limit, 0);
        typeInto(line, QString::fromUtf8(c.typed));
        // insert() adds the text in one step, as a paste does, and is subject to the edit's
        // validator.
        line->insert(QString::fromUtf8(c.pasted));
        EXPECT_EQ(line->text(), QString::fromUtf8(c.shown));
        char read[64];
        // Must come before the code page is restored, since the bytes are written and read back in
        // the one in force.
        GetWindowTextA(edit, read, sizeof read);
        EXPECT_EQ(Mbcs::toUtf8(read), c.shown); // what is read is what is shown
        DestroyWindow(window);
        Mbcs::setCodePage(saved);
    }
}

// The limit of 3 binds the user, not the program: six bytes set by SetWindowTextA stay. Typing "g"
// would lengthen the text and is refused, while a backspace is accepted although the remaining 5
// bytes are still over the limit.
TEST(DialogEdit, ProgramsTextOverTheLimitStaysAndMayBeShortened) {
    EditDialog module;
    HWND window =
        CreateDialogParamA(module.instance(), MAKEINTRESOURCEA(dialogId), nullptr, nullptr, 0);
    HWND edit = GetDlgItem(window, 10);
    auto* line = qobject_cast<QLineEdit*>(WindowHandles::widget(edit));
    SendMessageA(edit, EM_LIMITTEXT, 3, 0);
    SetWindowTextA(edit, "abcdef");
    typeInto(line, "g");
    EXPECT_EQ(line->text(), "abcdef");
    QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(line, &backspace);
    EXPECT_EQ(line->text(), "abcde");
    DestroyWindow(window);
}

// Compares with the full geometry, not the available area that centring uses.
TEST(SystemMetrics, ScreenSizeIsThePrimaryScreens) {
    QtApplication::ensure();
    QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), screen.width());
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), screen.height());
}

} // namespace
