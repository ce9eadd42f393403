/*
 * Passes a control's bounds, visibility and enabling straight to its window and keeps no copy of
 * them. Bounds are in the owner's client coordinates in both directions, so setBounds can compare
 * its argument with what getBounds returns.
 */
#include "framework/af/WinAFSystemControl.h"

#include "framework/af/AFWindow.h"

void WinAFSystemControl::getBounds(RECT& bounds) {
    GetWindowRect(window_, &bounds);
    HWND owner = owner_ ? owner_->getHandle() : nullptr;
    POINT topLeft{bounds.left, bounds.top};
    POINT bottomRight{bounds.right, bounds.bottom};
    // GetWindowRect answers in screen coordinates, so both corners are moved into the owner's
    // client area.
    ScreenToClient(owner, &topLeft);
    ScreenToClient(owner, &bottomRight);
    bounds = RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

bool WinAFSystemControl::isVisible() {
    // Reads the window's own style bit, which stays set while a parent is hidden; IsWindowVisible
    // would say no then.
    return (GetWindowLongPtrA(window_, GWL_STYLE) & WS_VISIBLE) != 0;
}

bool WinAFSystemControl::isEnabled() {
    return IsWindowEnabled(window_) != FALSE;
}

void WinAFSystemControl::setBounds(const RECT& bounds) {
    RECT current;
    getBounds(current);
    bool moved = current.left != bounds.left || current.top != bounds.top;
    bool sized = current.right - current.left != bounds.right - bounds.left ||
                 current.bottom - current.top != bounds.bottom - bounds.top;
    constexpr UINT flags = SWP_NOCOPYBITS | SWP_NOACTIVATE | SWP_NOZORDER;
    if (!moved && !sized)
        return;
    // From {10, 10, 60, 30} to {20, 10, 70, 30} the size stays 50 by 20, so the call carries
    // SWP_NOSIZE and only moves the window.
    UINT which = moved && sized ? flags : sized ? flags | SWP_NOMOVE : flags | SWP_NOSIZE;
    SetWindowPos(window_, nullptr, bounds.left, bounds.top, bounds.right - bounds.left,
                 bounds.bottom - bounds.top, which);
}

void WinAFSystemControl::setVisible(bool visible) {
    ShowWindow(window_, visible ? SW_SHOW : SW_HIDE);
}

void WinAFSystemControl::setEnabled(bool enabled) {
    EnableWindow(window_, enabled ? TRUE : FALSE);
}
