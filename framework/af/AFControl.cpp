/*
 * Routes the messages of a child window to its AFControl object, which is found through the
 * window's user data. Creation or attach stores the pointer there, handleMessage turns messages
 * into calls of the virtual hooks, and what it leaves goes to the previous or the default
 * procedure. Most hooks here do nothing and are there for derived controls to override.
 */
#include "framework/af/AFControl.h"

#include "framework/af/AFWindow.h"

LRESULT AFControlWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        // The object arrives as the creation parameter. Storing it this early lets the messages
        // that follow, and this one, reach handleMessage.
        if (auto* object = static_cast<AFControl*>(create->lpCreateParams)) {
            object->window_ = window;
            SetWindowLongPtrA(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(object));
        }
    }
    AFControl* object = AFControl::fromWindow(window);
    // Messages that come before the pointer is stored, or after the destructor has cleared it,
    // take the default path.
    if (!object)
        return DefWindowProcA(window, message, wParam, lParam);
    LRESULT result = 0;
    if (object->handleMessage(window, message, wParam, lParam, result))
        return result;
    if (object->previousProcedure_)
        return CallWindowProcA(object->previousProcedure_, window, message, wParam, lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

AFControl::AFControl(AFWindow* owner) : owner_(owner) {}

AFControl::~AFControl() {
    if (!window_)
        return;
    // Cleared before the window goes, so that the messages DestroyWindow sends no longer reach an
    // object that is being destroyed.
    SetWindowLongPtrA(window_, GWL_USERDATA, 0);
    DestroyWindow(window_);
}

void AFControl::hide() {
    updateVisibility(false);
}

bool AFControl::acceptsFocus() {
    return false;
}

bool AFControl::handleCommand(int32_t) {
    return false;
}

void AFControl::applicationActivated() {}
void AFControl::applicationDeactivated() {}
void AFControl::windowActivated() {}
void AFControl::windowDeactivated() {}
void AFControl::windowMoved() {}

void AFControl::invalidate() {
    InvalidateRect(window_, nullptr, FALSE);
}

void AFControl::focusGained() {}
void AFControl::focusLost() {}
void AFControl::setBounds(const RECT&) {}
void AFControl::setVisible(bool) {}
void AFControl::setEnabled(bool) {}

// Only links window and object; the window's procedure and previousProcedure_ stay as they are.
void AFControl::attach(HWND window) {
    window_ = window;
    SetWindowLongPtrA(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

AFControl* AFControl::fromWindow(HWND window) {
    return reinterpret_cast<AFControl*>(GetWindowLongPtrA(window, GWL_USERDATA));
}

bool AFControl::hasFocus() {
    // GetFocus returns null when no window of the thread has the focus, so a control without a
    // window must not be compared with it.
    return window_ && GetFocus() == window_;
}

void AFControl::updateVisibility(bool visible) {
    if (isVisible() != visible)
        setVisible(visible);
}

bool AFControl::handleMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT&) {
    switch (message) {
    case WM_MOVE:
    case WM_SIZE:
        return true;
    case WM_SETFOCUS:
        // Returning false lets the previous or default procedure see the focus change too.
        focusGained();
        return false;
    case WM_KILLFOCUS:
        focusLost();
        return false;
    case WM_COMMAND:
        // A command the window reflected back names this control itself:
        // passing it on again would never end.
        if (!lParam || reinterpret_cast<HWND>(lParam) == window_)
            return false;
        // lParam names the control that sent the notification, so the command is handed back to
        // that control.
        SendNotifyMessageA(reinterpret_cast<HWND>(lParam), message, wParam, lParam);
        return true;
    case AFM_APPLICATION_ACTIVATED:
        applicationActivated();
        return true;
    case AFM_APPLICATION_DEACTIVATED:
        applicationDeactivated();
        return true;
    case AFM_WINDOW_ACTIVATED:
        windowActivated();
        return true;
    case AFM_WINDOW_DEACTIVATED:
        windowDeactivated();
        return true;
    case AFM_WINDOW_MOVED:
        windowMoved();
        return true;
    case AFM_COMMAND:
        // The answer of handleCommand is dropped: the message counts as handled either way.
        handleCommand(static_cast<int32_t>(wParam));
        return true;
    case AFM_PALETTE_CHANGED:
        invalidate();
        return true;
    default:
        return false;
    }
}
