/*
 * Answers the Windows window and dialog calls with Qt widgets. A call turns its HWND into a widget
 * through WindowHandles, or into a DialogWindow where the dialog itself must do the work, then
 * translates arguments and results: bytes of the code page to and from QString, QRect to RECT,
 * combo-box messages to QComboBox calls. DialogBoxParamA blocks on a dialog that lives on its
 * stack, while CreateDialogParamA leaves one on the heap until DestroyWindow. Handles are looked
 * up afresh at every use, so a window that has gone shows up as a failed lookup and a failure
 * result, not as a stale pointer.
 */
#include "platform/dialog/WinUser.h"

#include "platform/dialog/CodePageValidator.h"
#include "platform/dialog/DeviceContext.h"
#include "platform/dialog/DialogWindow.h"
#include "platform/dialog/GdiHandles.h"
#include "platform/dialog/QtApplication.h"
#include "platform/dialog/ResourceModule.h"
#include "platform/dialog/WidgetText.h"
#include "platform/dialog/WindowHandles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cstring>

namespace {

// Shared entry check: looks the handle up and records ERROR_INVALID_WINDOW_HANDLE when it names
// nothing, so callers need only test for null and return their own failure value.
QWidget* windowOrError(HWND window) {
    QWidget* widget = WindowHandles::widget(window);
    if (widget == nullptr)
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return widget;
}

// Windows rectangles exclude their right and bottom edges, while QRect::right() is left + width -
// 1. Adding the size to the corner gives the Windows form: a QRect at (10, 20) of 30 x 40 becomes
// {10, 20, 40, 60}, not 39 and 59.
RECT toRect(const QRect& area) {
    return RECT{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
}

// The outer frame in the coordinates MoveWindow takes.
QRect placement(QWidget* widget) {
    // SetWindowPos hands the parts it keeps back to MoveWindow, so this must stay in the same
    // coordinates: frame on the screen for a top-level window, position within the parent for a
    // control.
    return widget->isWindow() ? widget->frameGeometry() : widget->geometry();
}

// Message parameters carry text as a pointer in an integer; a zero LPARAM is read as an empty
// text.
QString textOf(LPARAM text) {
    return widgetText(text ? reinterpret_cast<const char*>(text) : "");
}

// The entry to search from: the one after start, round the list.
LRESULT findPrefix(QComboBox& list, WPARAM start, LPARAM text) {
    QString wanted = textOf(text);
    const int count = list.count();
    // A negative start, or one past the end, begins at entry 0. The last entry gives from ==
    // count, which the modulo below turns into 0.
    const int from = static_cast<LRESULT>(start) < 0 || static_cast<int>(start) >= count
                         ? 0
                         : static_cast<int>(start) + 1;
    // Visits every entry once, the start entry last: with 5 entries and start 3 the order is 4, 0,
    // 1, 2, 3. An empty list never enters the loop, so the modulo cannot divide by zero.
    for (int n = 0; n < count; ++n) {
        int i = (from + n) % count;
        if (list.itemText(i).startsWith(wanted, Qt::CaseInsensitive))
            return i;
    }
    return CB_ERR;
}

// Puts the entry at the position and returns where it went. A negative position or one beyond the
// end appends, which is how CB_INSERTSTRING with -1 adds at the end.
LRESULT insertEntry(QComboBox& list, int at, LPARAM text) {
    QString entry = textOf(text);
    if (at < 0 || at > list.count())
        at = list.count();
    list.insertItem(at, entry);
    // QComboBox makes the first entry put into an empty list current, so this is undone when the
    // count has just become 1. Later insertions keep the choice as it was.
    if (list.currentIndex() >= 0 && list.count() == 1)
        list.setCurrentIndex(-1); // a new entry is never chosen by itself
    return at;
}

// Adds at the end, or at its place by case-blind order when the list has its "sorted" property
// set. The scan relies on the entries being in order already, so an entry put in by
// CB_INSERTSTRING can upset later additions.
LRESULT addEntry(QComboBox& list, LPARAM text) {
    int at = list.count();
    if (list.property("sorted").toBool()) {
        QString entry = textOf(text);
        at = 0;
        // With <= a new entry goes after those equal to it: adding "BOB" to "Ada", "bob" gives
        // position 2.
        while (at < list.count() &&
               QString::compare(list.itemText(at), entry, Qt::CaseInsensitive) <= 0)
            ++at;
    }
    return insertEntry(list, at, text);
}

// Carries out one combo-box message. The index is taken from wParam at the top for the messages
// that use it as a position; the searching messages pass wParam on as their start instead, and
// CB_ADDSTRING ignores it.
LRESULT comboMessage(QComboBox& list, UINT message, WPARAM wParam, LPARAM lParam) {
    const int index = static_cast<int>(wParam);
    const bool valid = index >= 0 && index < list.count();
    switch (message) {
    case CB_ADDSTRING:
        return addEntry(list, lParam);
    case CB_INSERTSTRING:
        return insertEntry(list, index, lParam);
    case CB_DELETESTRING:
        if (!valid)
            return CB_ERR;
        list.removeItem(index);
        // The answer is the number of entries left, not the position removed.
        return list.count();
    case CB_RESETCONTENT:
        list.clear();
        return 0;
    case CB_GETCOUNT:
        return list.count();
    case CB_GETCURSEL:
        // Qt answers -1 when nothing is chosen, which is also the value of CB_ERR, so no
        // translation is needed.
        return list.currentIndex();
    case CB_SETCURSEL:
        // An invalid position, -1 among them, clears the choice and still answers CB_ERR, so that
        // answer does not mean the list is unchanged.
        list.setCurrentIndex(valid ? index : -1);
        return valid ? index : CB_ERR;
    case CB_GETITEMDATA:
        // An entry whose data was never set answers 0, since an empty QVariant converts to 0.
        return valid ? static_cast<LRESULT>(list.itemData(index).toLongLong()) : CB_ERR;
    case CB_SETITEMDATA:
        if (!valid)
            return CB_ERR;
        list.setItemData(index, QVariant::fromValue(static_cast<qlonglong>(lParam)));
        return 0;
    case CB_GETLBTEXTLEN:
        // Counts bytes of the code page in force, not characters, and leaves out the closing zero.
        return valid
                   ? static_cast<LRESULT>(Mbcs::fromUtf8(list.itemText(index).toStdString()).size())
                   : CB_ERR;
    case CB_GETLBTEXT: {
        if (!valid || lParam == 0)
            return CB_ERR;
        std::string bytes = Mbcs::fromUtf8(list.itemText(index).toStdString());
        // Copies the text and its closing zero without knowing the buffer's size. The caller must
        // provide at least CB_GETLBTEXTLEN + 1 bytes and keep the code page unchanged between the
        // two messages.
        std::memcpy(reinterpret_cast<char*>(lParam), bytes.c_str(), bytes.size() + 1);
        return static_cast<LRESULT>(bytes.size());
    }
    case CB_FINDSTRING:
        return findPrefix(list, wParam, lParam);
    case CB_SELECTSTRING: {
        LRESULT found = findPrefix(list, wParam, lParam);
        // A search that finds nothing leaves the current choice alone.
        if (found != CB_ERR)
            list.setCurrentIndex(static_cast<int>(found));
        return found;
    }
    default:
        return 0;
    }
}

} // namespace

// Sends combo-box messages to comboMessage and handles EM_LIMITTEXT for an edit that has a
// CodePageValidator. The limit is held by the validator because it counts bytes in the code page,
// whereas QLineEdit's own maximum length counts characters.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    QWidget* widget = windowOrError(window);
    if (widget == nullptr)
        return CB_ERR; // a list that has gone has no entries and no choice
    if (auto* list = qobject_cast<QComboBox*>(widget))
        return comboMessage(*list, message, wParam, lParam);
    auto* edit = qobject_cast<QLineEdit*>(widget);
    CodePageValidator* validator = edit ? CodePageValidator::of(*edit) : nullptr;
    if (validator && message == EM_LIMITTEXT)
        validator->setLimit(wParam == 0 ? CodePageValidator::DEFAULT_LIMIT
                                        : static_cast<std::size_t>(wParam));
    return 0;
}

// Builds the dialog on the heap because it must outlive this call. An unknown module and an
// unknown template fail alike, and a parent handle that names no widget gives a dialog without a
// parent.
HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC procedure,
                        LPARAM param) {
    // Qt needs its application object before the first widget is constructed.
    QtApplication::ensure();
    const ResourceModule* module = ResourceModule::fromInstance(instance);
    const DialogTemplate* dialog = module ? module->dialog(templateName) : nullptr;
    if (dialog == nullptr) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    auto* window = new DialogWindow(*dialog, procedure, param, WindowHandles::widget(parent));
    // The handle is read before runModeless, so the window object is not touched again after the
    // dialog procedure has had its turn.
    HWND handle = window->handle();
    window->runModeless();
    return handle;
}

// Hides at once but defers the deletion, because the call may come from the dialog's own
// procedure, whose object must survive until that code has returned. Until the deletion runs, the
// handle still names the hidden dialog.
BOOL DestroyWindow(HWND window) {
    DialogWindow* dialog = DialogWindow::fromHandle(window);
    if (dialog == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    dialog->hide();
    dialog->deleteLater();
    return TRUE;
}

// Runs Qt's waiting events without entering a modal loop. Dialog procedures can be called from
// inside this call, so the caller's state must be ready for that.
void PumpWaitingMessages() {
    QCoreApplication::processEvents();
}

// Passes the timer to the dialog and returns the id as given. Since 0 also means failure, a caller
// that tests the result needs an id other than 0.
UINT_PTR SetTimer(HWND dialog, UINT_PTR id, UINT interval, void*) {
    DialogWindow* window = DialogWindow::fromHandle(dialog);
    if (window == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    window->setTimer(id, interval);
    return id;
}

BOOL KillTimer(HWND dialog, UINT_PTR id) {
    DialogWindow* window = DialogWindow::fromHandle(dialog);
    return window != nullptr && window->killTimer(id) ? TRUE : FALSE;
}

// The menu handle is the dialog's own handle under another type, so there is no menu object to
// free and it stops working when the dialog goes.
HMENU GetSystemMenu(HWND window, BOOL revert) {
    DialogWindow* dialog = DialogWindow::fromHandle(window);
    if (dialog == nullptr || !dialog->hasSystemMenu())
        return nullptr;
    if (revert) {
        dialog->clearSystemMenu();
        return nullptr;
    }
    return reinterpret_cast<HMENU>(window);
}

// Turns the menu handle back into the dialog it came from, so it takes only what GetSystemMenu
// returned. The style is checked again here because a plain dialog handle would also resolve.
BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, LPCSTR text) {
    DialogWindow* dialog = DialogWindow::fromHandle(reinterpret_cast<HWND>(menu));
    if (dialog == nullptr || !dialog->hasSystemMenu())
        return FALSE;
    dialog->appendToSystemMenu(flags, id, text);
    return TRUE;
}

BOOL SetWindowFontWeight(HWND window, int weight) {
    QWidget* widget = windowOrError(window);
    if (widget == nullptr)
        return FALSE;
    // Changes a copy of the widget's present font, which is what keeps the family and size.
    QFont font = widget->font();
    font.setWeight(static_cast<QFont::Weight>(weight));
    widget->setFont(font);
    return TRUE;
}

// Looks the handle up directly, so asking about a window that has gone answers FALSE without
// touching the last error. Qt also counts a control as not visible while its parent is hidden.
BOOL IsWindowVisible(HWND window) {
    QWidget* widget = WindowHandles::widget(window);
    return widget != nullptr && widget->isVisible() ? TRUE : FALSE;
}

int GetClassNameA(HWND window, LPSTR name, int size) {
    QWidget* widget = windowOrError(window);
    if (widget == nullptr || name == nullptr || size <= 0)
        return 0;
    // "Static" is the answer for labels and for whatever the tests below do not recognise. Group
    // boxes count as "Button", as they do on Windows.
    const char* kind = "Static";
    if (DialogWindow::fromHandle(window) != nullptr)
        kind = "#32770";
    else if (qobject_cast<QAbstractButton*>(widget) || qobject_cast<QGroupBox*>(widget))
        kind = "Button";
    else if (qobject_cast<QLineEdit*>(widget))
        kind = "Edit";
    else if (qobject_cast<QComboBox*>(widget))
        kind = "ComboBox";
    // Leaves room for the closing zero: with size 4, "ComboBox" is stored as "Com" and 3 is
    // returned.
    std::string text(kind,
                     std::min<std::size_t>(std::strlen(kind), static_cast<std::size_t>(size - 1)));
    std::memcpy(name, text.c_str(), text.size() + 1);
    return static_cast<int>(text.size());
}

// Runs the dialog to its end before returning. The window is a local object, so its handle and
// those of its controls are dead once the caller has the result. A procedure that ends with -1
// cannot be told from a missing template by the result alone.
INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC procedure,
                        LPARAM param) {
    QtApplication::ensure();
    const ResourceModule* module = ResourceModule::fromInstance(instance);
    const DialogTemplate* dialog = module ? module->dialog(templateName) : nullptr;
    if (dialog == nullptr) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return -1;
    }
    DialogWindow window(*dialog, procedure, param, WindowHandles::widget(parent));
    return window.run();
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
    DialogWindow* window = DialogWindow::fromHandle(dialog);
    if (window == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    window->end(result);
    return TRUE;
}

// Tells its two failures apart by the last error: a dialog handle that names no dialog, or a
// dialog without that control.
HWND GetDlgItem(HWND dialog, int id) {
    DialogWindow* window = DialogWindow::fromHandle(dialog);
    QWidget* control = window ? window->control(id) : nullptr;
    if (control == nullptr) {
        SetLastError(window ? ERROR_CONTROL_ID_NOT_FOUND : ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    return WindowHandles::handleOf(control);
}

BOOL GetClientRect(HWND window, LPRECT rect) {
    QWidget* widget = windowOrError(window);
    if (widget == nullptr || rect == nullptr)
        return FALSE;
    *rect = RECT{0, 0, widget->width(), widget->height()};
    return TRUE;
}

// A control's own geometry is relative to its parent, so its top left corner is mapped to the
// screen first; a top-level window already reports its frame there.
BOOL GetWindowRect(HWND window, LPRECT rect) {
    QWidget* widget = windowOrError(window);
    if (widget == nullptr || rect == nullptr)
        return FALSE;
    *rect = toRect(widget->isWindow() ? widget->frameGeometry()
                                      : QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()));
    return TRUE;
}

// Negative sizes become 0. A dialog places its own frame, another top-level window is handled
// here, and a control takes the rectangle as it stands.
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL) {
    QWidget* widget = windowOrError(window);
    if (widget == nullptr)
        return FALSE;
    width = std::max(0, width);
    height = std::max(0, height);
    if (auto* dialog = DialogWindow::fromHandle(window)) {
        dialog->setFrameGeometry(x, y, width, height);
    } else if (widget->isWindow()) {
        // resize() sets the area inside the frame, so the frame's share is taken off: if the frame
        // adds 10 x 35, a request for 300 x 200 resizes to 290 x 165. move() already counts the
        // frame.
        QSize frame = widget->frameGeometry().size() - widget->size();
        widget->resize(std::max(0, width - frame.width()), std::max(0, height - frame.height()));
        widget->move(x, y);
    } else {
        widget->setGeometry(x, y, width, height);
    }
    return TRUE;
}

// Fills in whatever the flags say to keep from the present placement, then lets MoveWindow do the
// work.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
    QWidget* widget = windowOrError(window);
    if (widget == nullptr)
        return FALSE;
    QRect current = placement(widget);
    if (flags & SWP_NOMOVE) {
        x = current.x();
        y = current.y();
    }
    if (flags & SWP_NOSIZE) {
        width = current.width();
        height = current.height();
    }
    MoveWindow(window, x, y, width, height, TRUE);
    // HWND_TOP is NULL, so a caller that passes NULL for insertAfter and wants the stacking kept
    // must also pass SWP_NOZORDER.
    if (!(flags & SWP_NOZORDER) && insertAfter == HWND_TOP)
        widget->raise();
    return TRUE;
}

// The application must exist before Qt can name a screen. Without a screen, and for an index not
// handled here, the answer is 0.
int GetSystemMetrics(int index) {
    QtApplication::ensure();
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return 0;
    switch (index) {
    case SM_CXSCREEN:
        return screen->geometry().width();
    case SM_CYSCREEN:
        return screen->geometry().height();
    default:
        return 0;
    }
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
    DialogWindow* dialog = DialogWindow::fromHandle(window);
    if (dialog == nullptr || paint == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    return dialog->beginPaint(*paint);
}

// The context to finish is taken from the structure, so the caller must pass the one BeginPaint
// filled in.
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint) {
    DialogWindow* dialog = DialogWindow::fromHandle(window);
    if (dialog == nullptr || paint == nullptr)
        return FALSE;
    dialog->endPaint(paint->hdc);
    return TRUE;
}

// NULL asks for the screen, but a handle that names nothing fails instead of falling back to it.
// The context is registered in GdiHandles until ReleaseDC removes it, so each successful call
// needs its release.
HDC GetDC(HWND window) {
    QWidget* widget = nullptr;
    if (window != nullptr && (widget = windowOrError(window)) == nullptr)
        return nullptr;
    auto kind = widget ? DeviceContext::Kind::Window : DeviceContext::Kind::Screen;
    return static_cast<HDC>(GdiHandles::add(std::make_shared<DeviceContext>(kind, widget)));
}

// Accepts only the two kinds GetDC makes; a context of another kind answers 0 and stays
// registered.
int ReleaseDC(HWND, HDC dc) {
    auto context = GdiHandles::findAs<DeviceContext>(dc);
    if (!context || (context->kind() != DeviceContext::Kind::Window &&
                     context->kind() != DeviceContext::Kind::Screen))
        return 0;
    GdiHandles::remove(dc);
    return 1;
}

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL) {
    QWidget* widget = windowOrError(window);
    if (widget == nullptr)
        return FALSE;
    // Qt wants a size where Windows gives exclusive edges: {5, 5, 9, 9} becomes 4 x 4 at (5, 5).
    if (rect != nullptr)
        widget->update(
            QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top));
    else
        widget->update();
    return TRUE;
}

BOOL ShowWindow(HWND window, int show) {
    QWidget* widget = windowOrError(window);
    if (widget == nullptr)
        return FALSE;
    // Read before the change, because the answer is the earlier state.
    BOOL wasVisible = widget->isVisible() ? TRUE : FALSE;
    widget->setVisible(show != SW_HIDE);
    return wasVisible;
}

// Sets whichever property the kind of widget shows as its text; a widget of none of these kinds,
// such as a dialog, gets it as its title. A null text counts as empty.
BOOL SetWindowTextA(HWND window, LPCSTR text) {
    QWidget* widget = windowOrError(window);
    if (widget == nullptr)
        return FALSE;
    QString shown = widgetText(text ? text : "");
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setText(shown);
    else if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(shown);
    else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        // The validator must hear of the program's text before the edit receives it, since the
        // program may set more than the limit allows the user to type.
        if (CodePageValidator* validator = CodePageValidator::of(*edit))
            validator->settingText(shown);
        edit->setText(shown);
    } else if (auto* group = qobject_cast<QGroupBox*>(widget))
        group->setTitle(shown);
    else if (auto* list = qobject_cast<QComboBox*>(widget))
        list->setCurrentIndex(list->findText(shown)); // a drop-down list shows only its entries
    else
        widget->setWindowTitle(shown);
    return TRUE;
}

// A missing control, or one that is no button, reads as unchecked; GetDlgItem's last error is what
// tells the difference.
UINT IsDlgButtonChecked(HWND dialog, int id) {
    auto* button = qobject_cast<QAbstractButton*>(WindowHandles::widget(GetDlgItem(dialog, id)));
    return button != nullptr && button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    auto* button = qobject_cast<QAbstractButton*>(WindowHandles::widget(GetDlgItem(dialog, id)));
    if (button == nullptr)
        return FALSE;
    button->setChecked(check == BST_CHECKED);
    return TRUE;
}

// Always leaves a terminated string when the buffer has room for one: a window that has gone gives
// an empty text and length 0.
int GetWindowTextA(HWND window, LPSTR text, int size) {
    QWidget* widget = windowOrError(window);
    if (text == nullptr || size <= 0)
        return 0;
    QString shown;
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        shown = button->text();
    else if (auto* label = qobject_cast<QLabel*>(widget))
        shown = label->text();
    else if (auto* edit = qobject_cast<QLineEdit*>(widget))
        shown = edit->text();
    else if (auto* group = qobject_cast<QGroupBox*>(widget))
        shown = group->title();
    else if (auto* list = qobject_cast<QComboBox*>(widget))
        shown = list->currentText();
    else if (widget != nullptr)
        shown = widget->windowTitle();
    // One byte is kept for the closing zero. With size 6 and three double-byte characters the
    // limit is 5, so two characters fit and 4 is returned.
    std::string bytes = Mbcs::fromUtf8(shown.toStdString(), size - 1);
    std::memcpy(text, bytes.data(), bytes.size());
    text[bytes.size()] = 0;
    return static_cast<int>(bytes.size());
}

// Answers whether the window was disabled before, so TRUE does not mean success.
BOOL EnableWindow(HWND window, BOOL enable) {
    QWidget* widget = windowOrError(window);
    if (widget == nullptr)
        return FALSE;
    BOOL wasDisabled = widget->isEnabled() ? FALSE : TRUE;
    widget->setEnabled(enable != FALSE);
    return wasDisabled;
}

HWND SetFocus(HWND window) {
    // Asked before the focus moves. The earlier focus is returned even when the new handle names
    // nothing and the focus stays put.
    HWND previous = WindowHandles::handleOf(QApplication::focusWidget());
    if (QWidget* widget = windowOrError(window))
        widget->setFocus();
    return previous;
}

// Queues the message on the application object and returns at once. TRUE means it was queued, not
// that a window received it.
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr)
        return FALSE;
    QMetaObject::invokeMethod(
        application,
        [=] {
            // The handle is resolved at delivery, not at posting, because the window may have been
            // destroyed in between.
            QWidget* widget = WindowHandles::widget(window);
            if (auto* button = qobject_cast<QAbstractButton*>(widget);
                button && message == BM_CLICK)
                button->click();
            else if (DialogWindow* dialog = DialogWindow::fromHandle(window))
                dialog->deliver(message, wParam, lParam);
        },
        Qt::QueuedConnection);
    return TRUE;
}
