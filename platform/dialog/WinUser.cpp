#include "platform/dialog/WinUser.h"

#include "platform/dialog/DeviceContext.h"
#include "platform/dialog/DialogWindow.h"
#include "platform/dialog/GdiHandles.h"
#include "platform/dialog/QtApplication.h"
#include "platform/dialog/ResourceModule.h"
#include "platform/dialog/WidgetText.h"
#include "platform/dialog/WindowHandles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cstring>

namespace {

QWidget *windowOrError(HWND window)
{
    QWidget *widget = WindowHandles::widget(window);
    if (widget == nullptr)
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return widget;
}

RECT toRect(const QRect &area)
{
    return RECT{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
}

// The outer frame in the coordinates MoveWindow takes.
QRect placement(QWidget *widget)
{
    return widget->isWindow() ? widget->frameGeometry() : widget->geometry();
}

} // namespace

INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC procedure, LPARAM param)
{
    QtApplication::ensure();
    const ResourceModule *module = ResourceModule::fromInstance(instance);
    const DialogTemplate *dialog = module ? module->dialog(templateName) : nullptr;
    if (dialog == nullptr) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return -1;
    }
    DialogWindow window(*dialog, procedure, param, WindowHandles::widget(parent));
    return window.run();
}

BOOL EndDialog(HWND dialog, INT_PTR result)
{
    DialogWindow *window = DialogWindow::fromHandle(dialog);
    if (window == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    window->end(result);
    return TRUE;
}

HWND GetDlgItem(HWND dialog, int id)
{
    DialogWindow *window = DialogWindow::fromHandle(dialog);
    QWidget *control = window ? window->control(id) : nullptr;
    if (control == nullptr) {
        SetLastError(window ? ERROR_CONTROL_ID_NOT_FOUND : ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    return WindowHandles::handleOf(control);
}

BOOL GetClientRect(HWND window, LPRECT rect)
{
    QWidget *widget = windowOrError(window);
    if (widget == nullptr || rect == nullptr)
        return FALSE;
    *rect = RECT{0, 0, widget->width(), widget->height()};
    return TRUE;
}

BOOL GetWindowRect(HWND window, LPRECT rect)
{
    QWidget *widget = windowOrError(window);
    if (widget == nullptr || rect == nullptr)
        return FALSE;
    *rect =
        toRect(widget->isWindow() ? widget->frameGeometry() : QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()));
    return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL)
{
    QWidget *widget = windowOrError(window);
    if (widget == nullptr)
        return FALSE;
    width = std::max(0, width);
    height = std::max(0, height);
    if (auto *dialog = DialogWindow::fromHandle(window)) {
        dialog->setFrameGeometry(x, y, width, height);
    } else if (widget->isWindow()) {
        QSize frame = widget->frameGeometry().size() - widget->size();
        widget->resize(std::max(0, width - frame.width()), std::max(0, height - frame.height()));
        widget->move(x, y);
    } else {
        widget->setGeometry(x, y, width, height);
    }
    return TRUE;
}

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    QWidget *widget = windowOrError(window);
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
    if (!(flags & SWP_NOZORDER) && insertAfter == HWND_TOP)
        widget->raise();
    return TRUE;
}

int GetSystemMetrics(int index)
{
    QtApplication::ensure();
    QScreen *screen = QGuiApplication::primaryScreen();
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

HDC BeginPaint(HWND window, PAINTSTRUCT *paint)
{
    DialogWindow *dialog = DialogWindow::fromHandle(window);
    if (dialog == nullptr || paint == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    return dialog->beginPaint(*paint);
}

BOOL EndPaint(HWND window, const PAINTSTRUCT *paint)
{
    DialogWindow *dialog = DialogWindow::fromHandle(window);
    if (dialog == nullptr || paint == nullptr)
        return FALSE;
    dialog->endPaint(paint->hdc);
    return TRUE;
}

HDC GetDC(HWND window)
{
    QWidget *widget = nullptr;
    if (window != nullptr && (widget = windowOrError(window)) == nullptr)
        return nullptr;
    auto kind = widget ? DeviceContext::Kind::Window : DeviceContext::Kind::Screen;
    return static_cast<HDC>(GdiHandles::add(std::make_shared<DeviceContext>(kind, widget)));
}

int ReleaseDC(HWND, HDC dc)
{
    auto context = GdiHandles::findAs<DeviceContext>(dc);
    if (!context || (context->kind() != DeviceContext::Kind::Window && context->kind() != DeviceContext::Kind::Screen))
        return 0;
    GdiHandles::remove(dc);
    return 1;
}

BOOL InvalidateRect(HWND window, const RECT *rect, BOOL)
{
    QWidget *widget = windowOrError(window);
    if (widget == nullptr)
        return FALSE;
    if (rect != nullptr)
        widget->update(QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top));
    else
        widget->update();
    return TRUE;
}

BOOL ShowWindow(HWND window, int show)
{
    QWidget *widget = windowOrError(window);
    if (widget == nullptr)
        return FALSE;
    BOOL wasVisible = widget->isVisible() ? TRUE : FALSE;
    widget->setVisible(show != SW_HIDE);
    return wasVisible;
}

BOOL SetWindowTextA(HWND window, LPCSTR text)
{
    QWidget *widget = windowOrError(window);
    if (widget == nullptr)
        return FALSE;
    QString shown = widgetText(text ? text : "");
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        button->setText(shown);
    else if (auto *label = qobject_cast<QLabel *>(widget))
        label->setText(shown);
    else if (auto *edit = qobject_cast<QLineEdit *>(widget))
        edit->setText(shown);
    else if (auto *group = qobject_cast<QGroupBox *>(widget))
        group->setTitle(shown);
    else
        widget->setWindowTitle(shown);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id)
{
    auto *button = qobject_cast<QAbstractButton *>(WindowHandles::widget(GetDlgItem(dialog, id)));
    return button != nullptr && button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check)
{
    auto *button = qobject_cast<QAbstractButton *>(WindowHandles::widget(GetDlgItem(dialog, id)));
    if (button == nullptr)
        return FALSE;
    button->setChecked(check == BST_CHECKED);
    return TRUE;
}

int GetWindowTextA(HWND window, LPSTR text, int size)
{
    QWidget *widget = windowOrError(window);
    if (text == nullptr || size <= 0)
        return 0;
    QString shown;
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        shown = button->text();
    else if (auto *label = qobject_cast<QLabel *>(widget))
        shown = label->text();
    else if (auto *edit = qobject_cast<QLineEdit *>(widget))
        shown = edit->text();
    else if (auto *group = qobject_cast<QGroupBox *>(widget))
        shown = group->title();
    else if (widget != nullptr)
        shown = widget->windowTitle();
    std::string bytes = Mbcs::fromUtf8(shown.toStdString(), size - 1);
    std::memcpy(text, bytes.data(), bytes.size());
    text[bytes.size()] = 0;
    return static_cast<int>(bytes.size());
}

BOOL EnableWindow(HWND window, BOOL enable)
{
    QWidget *widget = windowOrError(window);
    if (widget == nullptr)
        return FALSE;
    BOOL wasDisabled = widget->isEnabled() ? FALSE : TRUE;
    widget->setEnabled(enable != FALSE);
    return wasDisabled;
}

HWND SetFocus(HWND window)
{
    HWND previous = WindowHandles::handleOf(QApplication::focusWidget());
    if (QWidget *widget = windowOrError(window))
        widget->setFocus();
    return previous;
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (application == nullptr)
        return FALSE;
    QMetaObject::invokeMethod(
        application,
        [=] {
            QWidget *widget = WindowHandles::widget(window);
            if (auto *button = qobject_cast<QAbstractButton *>(widget); button && message == BM_CLICK)
                button->click();
            else if (DialogWindow *dialog = DialogWindow::fromHandle(window))
                dialog->deliver(message, wParam, lParam);
        },
        Qt::QueuedConnection);
    return TRUE;
}
