/*
 * Builds a QDialog from a dialog template and runs it through a dialog procedure. The constructor
 * makes the controls and installs an application-wide event filter; run or runModeless then sends
 * WM_INITDIALOG before anything is shown. From there Qt events become messages that go out through
 * send, those of the controls by way of command. The window closes when end sets ended_, which
 * run, runModeless and closeEvent consult, so a close request is just a message to the procedure.
 * Painting shares paintEvent_ and paintDc_, which are set only within one paintEvent call.
 */
#include "platform/dialog/DialogWindow.h"

#include "platform/dialog/CodePageValidator.h"
#include "platform/dialog/DeviceContext.h"
#include "platform/dialog/GdiHandles.h"
#include "platform/dialog/WidgetText.h"
#include "platform/dialog/WindowHandles.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace {

// CustomizeWindowHint switches off Qt's default title bar hints, so the window gets only the parts
// that the style asks for.
Qt::WindowFlags flagsForStyle(DWORD style) {
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint;
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME together, so both must be present: a style
    // with WS_BORDER alone would pass a plain non-zero test and wrongly get a title bar.
    if ((style & WS_CAPTION) == WS_CAPTION)
        flags |= Qt::WindowTitleHint;
    if (style & WS_SYSMENU)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    return flags;
}

// The virtual-key code of a key: letters, digits and blank as their
// capitals and digits, a few named keys; 0 for the rest.
WPARAM virtualKey(const QKeyEvent& key) {
    switch (key.key()) {
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as a key of its own, while Windows has one code for Tab with or without
    // Shift.
    case Qt::Key_Backtab:
        return VK_TAB;
    default:
        // In this range Qt's key values equal the virtual-key codes of letters and digits: the A
        // key is 0x41 in both, whatever the Shift state.
        return key.key() >= Qt::Key_Space && key.key() <= Qt::Key_Z ? static_cast<WPARAM>(key.key())
                                                                    : 0;
    }
}

// The input as the message it would be: 0 when it is none of those offered.
UINT inputMessage(const QEvent& event, WPARAM& wParam) {
    if (event.type() == QEvent::KeyPress || event.type() == QEvent::KeyRelease) {
        const auto& key = static_cast<const QKeyEvent&>(event);
        wParam = virtualKey(key);
        if (event.type() == QEvent::KeyRelease)
            return WM_KEYUP;
        // A key without a code still gives a message, with wParam 0, so callers must test the
        // returned message and not wParam.
        return key.modifiers() & Qt::AltModifier ? WM_SYSKEYDOWN : WM_KEYDOWN;
    }
    if (event.type() != QEvent::MouseButtonPress)
        return 0;
    wParam = 0;
    switch (static_cast<const QMouseEvent&>(event).button()) {
    case Qt::LeftButton:
        return WM_LBUTTONDOWN;
    case Qt::RightButton:
        return WM_RBUTTONDOWN;
    case Qt::MiddleButton:
        return WM_MBUTTONDOWN;
    default:
        return 0;
    }
}

// True only when the user moved the focus with Tab, Shift+Tab or the mouse. Focus lost to setFocus
// in code, to a popup or to another window has other reasons and is not reported.
bool userMovedFocus(const QEvent& event) {
    if (event.type() != QEvent::FocusOut)
        return false;
    Qt::FocusReason reason = static_cast<const QFocusEvent&>(event).reason();
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
           reason == Qt::MouseFocusReason;
}

} // namespace

DialogWindow::DialogWindow(const DialogTemplate& dialog, DLGPROC procedure, LPARAM param,
                           QWidget* owner)
    : QDialog(owner), procedure_(procedure), param_(param),
      hasSystemMenu_((dialog.style & WS_SYSMENU) != 0) {
    setWindowFlags(flagsForStyle(dialog.style));
    setWindowTitle(widgetText(dialog.caption));
    // The font must be set before the units are made from it, since the sizes and positions of the
    // controls and the dialog are converted with those units.
    setFont(DialogUnits::templateFont(dialog));
    DialogUnits units(font());
    for (const DialogControl& control : dialog.controls)
        addControl(control, units);

    QSize client(units.toPixelsX(dialog.width), units.toPixelsY(dialog.height));
    setFixedSize(client);
    // Centres the client size in the screen area left free by task bars. With an area of 1920 x
    // 1040 at 0,0 and a client of 400 x 300 the window goes to 760,370.
    if (dialog.style & DS_CENTER) {
        QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
        QRect area = screen ? screen->availableGeometry() : QRect();
        move(area.x() + (area.width() - client.width()) / 2,
             area.y() + (area.height() - client.height()) / 2);
    } else {
        // Without DS_CENTER the template's position counts from the owner's client area, or from
        // the screen when there is no owner.
        QPoint origin(units.toPixelsX(dialog.x), units.toPixelsY(dialog.y));
        move(owner ? owner->mapToGlobal(origin) : origin);
    }
    // Installed on the application, the filter sees events before the controls do, which
    // pretranslate relies on. It also sees events of other windows, so the handlers check that the
    // receiver belongs to this dialog.
    qApp->installEventFilter(this);
}

DialogWindow::~DialogWindow() {
    // A paint context still open here would otherwise leave its handle in the table after the
    // window has gone.
    if (paintDc_ != nullptr)
        GdiHandles::remove(paintDc_);
}

DialogWindow* DialogWindow::fromHandle(HWND window) {
    return dynamic_cast<DialogWindow*>(WindowHandles::widget(window));
}

HWND DialogWindow::handle() {
    return WindowHandles::handleOf(this);
}

// Makes the Qt widget for one template entry, wires its user actions to command, then applies the
// geometry and style bits common to all kinds. The widgets are children of the dialog, which
// deletes them.
void DialogWindow::addControl(const DialogControl& control, const DialogUnits& units) {
    QWidget* widget = nullptr;
    switch (control.kind) {
    case DialogControlKind::PushButton: {
        auto* button = new QPushButton(widgetText(control.text), this);
        button->setDefault((control.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
        // The lambda copies the id because it runs long after the reference to the template entry
        // has ended.
        int id = control.id;
        connect(button, &QPushButton::clicked, this, [this, id] { command(id); });
        widget = button;
        break;
    }
    case DialogControlKind::Static:
        if ((control.style & SS_TYPEMASK) == SS_ETCHEDHORZ) {
            auto* line = new QFrame(this);
            line->setFrameShape(QFrame::HLine);
            line->setFrameShadow(QFrame::Sunken);
            widget = line;
        } else {
            auto* label = new QLabel(widgetText(control.text), this);
            label->setWordWrap(true);
            if (control.height > 12) // a text of several lines reads from its top
                label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            widget = label;
        }
        break;
    case DialogControlKind::Edit: {
        auto* edit = new QLineEdit(widgetText(control.text), this);
        CodePageValidator::install(*edit);
        widget = edit;
        break;
    }
    case DialogControlKind::ComboBox: {
        auto* list = new QComboBox(this);
        list->setProperty("sorted", (control.style & CBS_SORT) != 0);
        int id = control.id;
        // activated fires only when the user picks an entry, so a selection made by code sends no
        // CBN_SELCHANGE.
        connect(list, &QComboBox::activated, this, [this, id] { command(id, CBN_SELCHANGE); });
        widget = list;
        break;
    }
    case DialogControlKind::RadioButton:
    case DialogControlKind::CheckBox: {
        QAbstractButton* button = nullptr;
        if (control.kind == DialogControlKind::RadioButton)
            button = new QRadioButton(widgetText(control.text), this);
        else
            button = new QCheckBox(widgetText(control.text), this);
        int id = control.id;
        connect(button, &QAbstractButton::clicked, this, [this, id] { command(id); });
        widget = button;
        break;
    }
    case DialogControlKind::GroupBox:
        widget = new QGroupBox(widgetText(control.text), this);
        break;
    }
    widget->setGeometry(units.toPixelsX(control.x), units.toPixelsY(control.y),
                        units.toPixelsX(control.width), units.toPixelsY(control.height));
    // A child that is hidden explicitly stays hidden when the dialog is shown; the others appear
    // together with it.
    widget->setVisible(control.style & WS_VISIBLE);
    widget->setEnabled(!(control.style & WS_DISABLED));
    // StrongFocus also serves as the mark of a tab stop: run looks for it to choose the first
    // focus.
    widget->setFocusPolicy((control.style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
    // When several controls share an id, emplace keeps the first, and that is the one control
    // finds.
    controls_.emplace(control.id, widget);
}

void DialogWindow::runModeless() {
    send(WM_INITDIALOG, 0, param_);
    // The procedure may call end while it handles WM_INITDIALOG; the window is then never shown.
    if (!ended_)
        show();
}

void DialogWindow::setTimer(UINT_PTR id, UINT interval) {
    // The reference is to the map's slot, so a new timer is stored by assigning to it. A known id
    // only restarts its timer with the new interval; connecting again would send WM_TIMER twice
    // per tick. The timer repeats until it is killed.
    QTimer*& timer = timers_[id];
    if (timer == nullptr) {
        timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this, id] { send(WM_TIMER, id, 0); });
    }
    timer->start(static_cast<int>(interval));
}

bool DialogWindow::killTimer(UINT_PTR id) {
    auto found = timers_.find(id);
    if (found == timers_.end())
        return false;
    delete found->second;
    timers_.erase(found);
    return true;
}

bool DialogWindow::eventFilter(QObject* watched, QEvent* event) {
    if (userMovedFocus(*event) && watched->parent() == this) {
        for (const auto& [id, control] : controls_) {
            if (control == watched) {
                int leftId = id;
                // Queued, so that the procedure runs after Qt has finished moving the focus and
                // may itself move it or show a message.
                QMetaObject::invokeMethod(
                    this, [this, leftId] { command(leftId, EN_KILLFOCUS); }, Qt::QueuedConnection);
            }
        }
        return false;
    }
    return pretranslate(watched, event);
}

// Offers a key or mouse press to the procedure before the widget gets it. True swallows the event;
// false lets it go its usual way.
bool DialogWindow::pretranslate(QObject* watched, QEvent* event) {
    WPARAM wParam = 0;
    UINT message = inputMessage(*event, wParam);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (message == 0 || widget == nullptr || widget->window() != this)
        return false;
    // A right click with a system menu to offer opens it, as one on a title bar would.
    if (message == WM_RBUTTONDOWN && !systemMenu_.empty())
        return false;
    // Input that travels on from a control to the dialog is offered once, to
    // the widget that got it first.
    QWidget* first = this;
    // For a press the first receiver is the innermost child under the pointer, or the dialog
    // itself on bare background. For a key it is the focus widget: when an edit ignores a key and
    // Qt passes it to the dialog, the focus is still the edit, so the second pass does not match.
    if (event->type() == QEvent::MouseButtonPress) {
        QPoint at = mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        if (QWidget* child = childAt(at))
            first = child;
    } else if (QWidget* focus = QApplication::focusWidget();
               focus != nullptr && focus->window() == this) {
        first = focus;
    }
    if (widget != first)
        return false;
    // The message lives on the stack and its address is passed in lParam, so it is valid only
    // until send returns. Only the window, message and wParam are filled in.
    MSG input{WindowHandles::handleOf(widget), message, wParam, 0, 0, {0, 0}};
    return send(WM_DIALOG_PRETRANSLATE, 0, reinterpret_cast<LPARAM>(&input)) != FALSE;
}

void DialogWindow::appendToSystemMenu(UINT flags, UINT_PTR id, const char* text) {
    systemMenu_.push_back({flags, id, widgetText(text ? text : "")});
}

void DialogWindow::contextMenuEvent(QContextMenuEvent* event) {
    if (systemMenu_.empty()) {
        QDialog::contextMenuEvent(event);
        return;
    }
    QMenu menu(this);
    std::map<QAction*, UINT_PTR> commands;
    for (const MenuItem& item : systemMenu_) {
        if (item.flags & MF_SEPARATOR)
            menu.addSeparator();
        else
            commands[menu.addAction(item.text)] = item.id;
    }
    // exec runs a loop of its own in which timers still fire, so event needs this pointer to close
    // the menu if the dialog hides meanwhile.
    openMenu_ = &menu;
    QAction* chosen = menu.exec(event->globalPos());
    openMenu_ = nullptr;
    // Dismissing the menu yields a null action, which is not in the map, so no message is sent.
    if (auto found = commands.find(chosen); found != commands.end())
        send(WM_SYSCOMMAND, found->second, 0);
}

INT_PTR DialogWindow::run() {
    QWidget* focus = nullptr;
    // Children come in the order they were created, which is the template's, so this finds its
    // first usable tab stop. isHidden is asked because isVisible is false for every child until
    // the dialog is shown.
    for (QObject* child : children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && widget->focusPolicy() == Qt::StrongFocus && !widget->isHidden() &&
            widget->isEnabled()) {
            focus = widget;
            break;
        }
    }
    HWND focusHandle = WindowHandles::handleOf(focus);
    // A non-zero answer to WM_INITDIALOG accepts the proposed focus; with zero the procedure has
    // placed the focus itself.
    if (send(WM_INITDIALOG, reinterpret_cast<WPARAM>(focusHandle), param_) && focus != nullptr)
        focus->setFocus();
    if (!ended_)
        exec();
    return result_;
}

// The result and the flag are stored before done, since closeEvent accepts a close only once
// ended_ is set. Called before the window is visible, this only records them, and run then skips
// its loop and returns the result.
void DialogWindow::end(INT_PTR result) {
    result_ = result;
    ended_ = true;
    if (isVisible())
        done(0);
}

QWidget* DialogWindow::control(int id) const {
    auto found = controls_.find(id);
    return found == controls_.end() ? nullptr : found->second;
}

void DialogWindow::setFrameGeometry(int x, int y, int width, int height) {
    // The difference of outer and client size is the frame, as setFixedSize takes a client size.
    // With a frame of 16 x 39, a request for 500 x 400 gives a client of 484 x 361; sizes smaller
    // than the frame become 0.
    QSize frame = frameGeometry().size() - size();
    setFixedSize(std::max(0, width - frame.width()), std::max(0, height - frame.height()));
    move(x, y);
}

HDC DialogWindow::beginPaint(PAINTSTRUCT& paint) {
    // Outside paintEvent there is nothing to paint on, so the call returns null and leaves the
    // structure untouched.
    if (paintEvent_ == nullptr)
        return nullptr;
    if (paintDc_ == nullptr)
        paintDc_ = static_cast<HDC>(
            GdiHandles::add(std::make_shared<DeviceContext>(DeviceContext::Kind::Paint, this)));
    QRect area = paintEvent_->rect();
    paint = PAINTSTRUCT{};
    paint.hdc = paintDc_;
    paint.fErase = FALSE; // Qt has already filled the background.
    // RECT's right and bottom lie one past the area, whereas QRect::right is the last pixel: left
    // 10 and width 20 must give 30, not 29.
    paint.rcPaint =
        RECT{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
    return paintDc_;
}

void DialogWindow::endPaint(HDC dc) {
    if (dc == nullptr || dc != paintDc_)
        return;
    // Painting is ended explicitly before the handle goes, because another holder of the shared
    // pointer could keep the context alive.
    if (auto context = GdiHandles::findAs<DeviceContext>(dc))
        context->endPaint();
    GdiHandles::remove(dc);
    paintDc_ = nullptr;
}

void DialogWindow::paintEvent(QPaintEvent* event) {
    paintEvent_ = event;
    send(WM_PAINT, 0, 0);
    // Ends a context the procedure began but did not end; if it did, paintDc_ is null and this
    // does nothing.
    endPaint(paintDc_);
    paintEvent_ = nullptr;
}

void DialogWindow::closeEvent(QCloseEvent* event) {
    if (ended_) {
        event->accept();
        return;
    }
    // The window stays open unless the procedure answers IDCANCEL by calling end.
    event->ignore();
    command(IDCANCEL);
}

bool DialogWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        send(WM_QUERYNEWPALETTE, 0, 0);
    // A dialog that hides (a timer of its own ending it) takes its open menu
    // with it, so that nothing chosen there comes after the window has gone.
    if (event->type() == QEvent::Hide && openMenu_ != nullptr)
        openMenu_->close();
    return QDialog::event(event);
}

// QDialog calls this for the Escape key. The base version is not called, as it would close the
// window without asking the procedure.
void DialogWindow::reject() {
    command(IDCANCEL);
}

INT_PTR DialogWindow::send(UINT message, WPARAM wParam, LPARAM lParam) {
    return procedure_ ? procedure_(handle(), message, wParam, lParam) : FALSE;
}

void DialogWindow::command(int id, WORD code) {
    HWND sender = WindowHandles::handleOf(control(id));
    // The id goes in the low word and the code in the high one: id 5 with CBN_SELCHANGE (1) gives
    // 0x00010005. Ids are cut to 16 bits, so -1 arrives as 0xFFFF.
    send(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), code), reinterpret_cast<LPARAM>(sender));
}
