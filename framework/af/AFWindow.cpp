/*
 * Ties a window of the display to its C++ object and routes the window's messages. The constructor
 * passes the object through CreateWindowExA to AFWindowProc, which stores it as a window property;
 * later messages find it there and go to handleMessage, and what that declines goes to
 * DefWindowProcA. Events of the window and application fan out to the child windows through
 * broadcast, while notifications from controls are sent back to the control they came from.
 * Closing deletes the object, whose destructor takes the property away before it destroys the
 * window.
 */
#include "framework/af/AFWindow.h"

#include "framework/af/AFApplication.h"
#include "framework/af/AFControl.h"
#include "platform/window/WinProcess.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace {

// The window property that names a window's object is this text's atom (or,
// when the atom cannot be made, the text itself).
constexpr const char* PROPERTY_NAME = "Corvelin APFW";
// Shared by all framework windows of the process; while it is zero, fromWindow finds no object.
std::atomic<ATOM> propertyAtom{0};

LPCSTR propertyName() {
    ATOM atom = propertyAtom;
    return atom ? MAKEINTATOM(atom) : PROPERTY_NAME;
}

HCURSOR loadClassCursor(const AFWindowClassDescription& description) {
    if (!description.cursorName)
        return nullptr;
    return LoadCursorA(description.cursorFromProgram ? GetModuleHandleA(nullptr) : nullptr,
                       description.cursorName);
}

void registerClass(const AFWindowClassDescription& description) {
    WNDCLASSA existing;
    // The first description registered under a class name stays in force; a later one with the
    // same name changes nothing.
    if (GetClassInfoA(GetModuleHandleA(nullptr), description.className, &existing))
        return;
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = description.classStyle;
    windowClass.lpfnWndProc = description.windowProcedure;
    windowClass.cbClsExtra = description.classExtraBytes;
    windowClass.cbWndExtra = description.windowExtraBytes;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    // The display shows no window icons, so none are loaded.
    windowClass.hCursor = loadClassCursor(description);
    windowClass.hbrBackground = description.background;
    windowClass.lpszMenuName = description.menuName;
    windowClass.lpszClassName = description.className;
    RegisterClassExA(&windowClass);
}

// Gathers the handles first, so that callers can delete or message windows without disturbing the
// enumeration. EnumChildWindows also visits children of children.
BOOL collectChild(HWND window, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

} // namespace

LRESULT AFWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        auto* object = static_cast<AFWindow*>(create->lpCreateParams);
        propertyAtom = GlobalAddAtomA(PROPERTY_NAME);
        if (object) {
            // Messages arrive before CreateWindowExA returns, so the handle is needed now. The
            // object is still in AFWindow's constructor then, and virtual calls reach AFWindow's
            // own versions, not those of a derived class.
            object->window_ = window;
            SetPropA(window, propertyName(), object);
        }
    }
    if (AFWindow* object = AFWindow::fromWindow(window)) {
        LRESULT result = 0;
        // result is a local variable, so it can still be returned after WM_CLOSE has deleted the
        // object.
        if (object->handleMessage(window, message, wParam, lParam, result))
            return result;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

AFWindow::AFWindow(const AFWindowCreation& creation) {
    const AFWindowClassDescription& description = *creation.windowClass;
    registerClass(description);
    // Grows the client rectangle by frame, caption and menu bar, so that the client area gets the
    // size asked for.
    RECT rect = creation.clientRect;
    AdjustWindowRectEx(&rect, creation.style, description.menuName != nullptr, creation.exStyle);
    HWND window =
        CreateWindowExA(creation.exStyle, description.className, nullptr, creation.style, rect.left,
                        rect.top, rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr,
                        GetModuleHandleA(nullptr), this);
    // Assigned again because a creation that fails after WM_NCCREATE would otherwise leave a dead
    // handle here; null makes the destructor skip the window's cleanup.
    window_ = window;
    if (window_) {
        menu_ = GetMenu(window_);
        accelerators_ = LoadAcceleratorsA(GetModuleHandleA(nullptr), description.menuName);
    }
}

AFWindow::~AFWindow() {
    AFApplication* application = AFApplication::current();
    if (application && application->getMainWindow() == this)
        application->setMainWindow(nullptr);
    paletteObject_.reset();
    if (window_) {
        std::vector<HWND> children;
        EnumChildWindows(window_, collectChild, reinterpret_cast<LPARAM>(&children));
        for (HWND child : children) {
            AFControl* control = AFControl::fromWindow(child);
            // Controls without the owned flag keep their objects; their windows still go with the
            // parent's in DestroyWindow.
            if (control && control->isOwned()) {
                control->hide();
                delete control;
            }
        }
        // Must come before DestroyWindow: the messages sent during destruction then find no object
        // and go to DefWindowProcA instead of a half-destroyed one. It also needs the atom, which
        // is released next.
        RemovePropA(window_, propertyName());
        // Other windows keep a valid atom: the text's atom lives while any holds it.
        if (ATOM atom = propertyAtom) {
            GlobalDeleteAtom(atom);
            // With two windows the first to go leaves the atom in use and it is found again; after
            // the last one the search gives zero.
            propertyAtom = GlobalFindAtomA(PROPERTY_NAME);
        }
        DestroyWindow(window_);
    }
}

void AFWindow::hide() {
    if (IsWindowVisible(window_))
        show(false);
}

bool AFWindow::canClose() {
    return true;
}

void AFWindow::spareHook() {}

bool AFWindow::handleWindowCommand(int32_t) {
    return false;
}

// Walks the direct children in their sibling order and wraps at either end. With children A, B and
// C, going forward from C tries A, then B, and stops on reaching C again, so the given control is
// never returned. From null the walk starts at the first child, or at the last one when going
// back, and first ends it after one round.
AFControl* AFWindow::nextFocusable(AFControl* control, int32_t direction) {
    HWND start = control ? control->getHandle() : nullptr;
    HWND first = nullptr; // the first window visited, which ends a search from none
    for (HWND at = start;;) {
        HWND next = at ? GetWindow(at, direction > 0 ? GW_HWNDNEXT : GW_HWNDPREV) : nullptr;
        if (!next) {
            next = GetWindow(window_, GW_CHILD);
            if (next && direction <= 0)
                next = GetWindow(next, GW_HWNDLAST);
        }
        if (!next || next == start || next == first)
            return nullptr;
        if (!first)
            first = next;
        at = next;
        AFControl* candidate = AFControl::fromWindow(at);
        if (candidate && candidate->acceptsFocus())
            return candidate;
    }
}

void AFWindow::broadcast(UINT message) {
    if (!window_)
        return;
    std::vector<HWND> children;
    EnumChildWindows(window_, collectChild, reinterpret_cast<LPARAM>(&children));
    // Windows of this thread handle the message before the call returns; for those of another
    // thread the call does not wait.
    for (HWND child : children)
        SendNotifyMessageA(child, message, 0, 0);
}

void AFWindow::broadcastApplicationActivated() {
    broadcast(AFM_APPLICATION_ACTIVATED);
}
void AFWindow::broadcastApplicationDeactivated() {
    broadcast(AFM_APPLICATION_DEACTIVATED);
}
void AFWindow::broadcastWindowActivated() {
    broadcast(AFM_WINDOW_ACTIVATED);
}
void AFWindow::broadcastWindowDeactivated() {
    broadcast(AFM_WINDOW_DEACTIVATED);
}
void AFWindow::broadcastWindowMoved() {
    broadcast(AFM_WINDOW_MOVED);
}
void AFWindow::broadcastPaletteChanged() {
    broadcast(AFM_PALETTE_CHANGED);
}

void AFWindow::getSizeLimits(AFSizeLimits& limits) {
    limits = AFSizeLimits{0, 0, 30000, 30000};
}

void AFWindow::show(bool visible) {
    ShowWindow(window_, visible ? SW_SHOW : SW_HIDE);
}

void AFWindow::setTitle(const char* text) {
    SetWindowTextA(window_, text);
}

void AFWindow::setVisible(bool visible) {
    if ((IsWindowVisible(window_) != FALSE) != visible)
        show(visible);
}

void AFWindow::setPalette(const AFPaletteEntry* entries) {
    // Allocated before the lock is taken: there is no guard object, so an exception inside would
    // leave the lock held.
    auto logical = std::make_unique<AFLogicalPalette>();
    paletteLock_.enter();
    palette_.set(entries);
    // The display has 32 bits per pixel: the logical palette is kept, and
    // realizing it changes no colour of the screen.
    palette_.makeLogicalPalette(false, *logical);
    // Replaced under the same lock as palette_, so the two agree whenever the lock is free.
    paletteObject_ = std::move(logical);
    paletteLock_.leave();
}

AFPalette AFWindow::getPalette() {
    paletteLock_.enter();
    AFPalette copy = palette_;
    paletteLock_.leave();
    return copy;
}

void AFWindow::focusControl(AFControl* control) {
    // With null no window has the keyboard focus.
    SetFocus(control ? control->getHandle() : nullptr);
}

AFWindow* AFWindow::fromWindow(HWND window) {
    if (!propertyAtom)
        return nullptr;
    return static_cast<AFWindow*>(GetPropA(window, propertyName()));
}

LRESULT AFWindow::realizePalette() {
    // Selecting and realizing the palette changes no entry of a true-colour
    // display, so nothing needs repainting on its account.
    broadcastPaletteChanged();
    return 1;
}

void AFWindow::limitSize(MINMAXINFO& info) {
    AFSizeLimits limits;
    getSizeLimits(limits);
    // Measures the frame on a 10 by 10 client area. If it comes back as -8, -31, 18, 18, the extra
    // is 16 across and 39 down, and a client limit of 30000 becomes a window limit of 30016 by
    // 30039.
    RECT frame{0, 0, 10, 10};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrA(window_, GWL_STYLE)),
                       menu_ != nullptr,
                       static_cast<DWORD>(GetWindowLongPtrA(window_, GWL_EXSTYLE)));
    int32_t extraWidth = frame.right - frame.left - 10;
    int32_t extraHeight = frame.bottom - frame.top - 10;
    LONG maxWidth = limits.maxWidth + extraWidth;
    LONG maxHeight = limits.maxHeight + extraHeight;
    LONG minWidth = limits.minWidth + extraWidth;
    LONG minHeight = limits.minHeight + extraHeight;
    // The limits only tighten what the system proposes: a proposed maximum of 1940 stays below
    // 30016, while a minimum rises to at least the frame's own size.
    info.ptMaxSize.x = std::min(info.ptMaxSize.x, maxWidth);
    info.ptMaxSize.y = std::min(info.ptMaxSize.y, maxHeight);
    info.ptMaxTrackSize.x = std::min(info.ptMaxTrackSize.x, maxWidth);
    info.ptMaxTrackSize.y = std::min(info.ptMaxTrackSize.y, maxHeight);
    info.ptMinTrackSize.x = std::max(info.ptMinTrackSize.x, minWidth);
    info.ptMinTrackSize.y = std::max(info.ptMinTrackSize.y, minHeight);
}

bool AFWindow::handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                             LRESULT& result) {
    switch (message) {
    case WM_MOVE:
        broadcastWindowMoved();
        return true;
    case WM_SIZE:
        // Minimizing and the other size kinds are left to DefWindowProcA, and the controls hear
        // nothing.
        if (wParam != SIZE_RESTORED && wParam != SIZE_MAXIMIZED)
            return false;
        broadcastWindowMoved();
        return true;
    case WM_ACTIVATE:
        // The low word holds the activation state; the high word tells whether the window is
        // minimized and would spoil a comparison of the whole value.
        if (LOWORD(wParam) == WA_ACTIVE || LOWORD(wParam) == WA_CLICKACTIVE) {
            if (AFApplication* application = AFApplication::current())
                application->setMainWindow(this);
            broadcastWindowActivated();
        } else {
            broadcastWindowDeactivated();
        }
        return true;
    case WM_CLOSE:
        // Needs an object made with new. The window is gone by the time findAnyWindow looks, so
        // closing the last one quits the application.
        if (canClose()) {
            hide();
            delete this; // nothing of the object may be touched from here on
            AFApplication* application = AFApplication::current();
            if (application && !application->findAnyWindow())
                application->quit();
        }
        // Also reached when canClose refuses: passing the message on would let DefWindowProcA
        // destroy the window anyway.
        return true;
    case WM_ACTIVATEAPP:
        if (wParam)
            broadcastApplicationActivated();
        else
            broadcastApplicationDeactivated();
        return true;
    case WM_GETMINMAXINFO:
        limitSize(*reinterpret_cast<MINMAXINFO*>(lParam));
        return true;
    case WM_NOTIFY:
        // The control's answer becomes the answer to the notification, so a control can handle its
        // own.
        result = SendMessageA(reinterpret_cast<NMHDR*>(lParam)->hwndFrom, message, wParam, lParam);
        return true;
    case WM_COMMAND:
        // A non-null lParam is the control that sent the command, and it gets the message back.
        if (lParam) {
            SendNotifyMessageA(reinterpret_cast<HWND>(lParam), message, wParam, lParam);
            return true;
        }
        // The high word is 0 for a menu and 1 for an accelerator. The command counts as handled
        // whatever handleWindowCommand returns.
        if (HIWORD(wParam) == 0 || HIWORD(wParam) == 1) {
            handleWindowCommand(LOWORD(wParam));
            return true;
        }
        return false;
    case WM_HSCROLL:
    case WM_VSCROLL:
        if (reinterpret_cast<HWND>(lParam) == window)
            return false;
        result = SendMessageA(reinterpret_cast<HWND>(lParam), message, wParam, lParam);
        return true;
    case WM_INITMENU:
        spareHook();
        return true;
    case WM_QUERYNEWPALETTE:
        result = realizePalette();
        return true;
    case WM_PALETTECHANGED:
        // wParam is the window that realized its palette; answering its own change would set off
        // another round.
        if (reinterpret_cast<HWND>(wParam) == window)
            return false;
        result = realizePalette();
        return true;
    default:
        // These message numbers are consecutive, so the range covers message boxes, edits, lists,
        // buttons, dialogs, scroll bars and statics. The control's answer is the brush for its
        // background.
        if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
            result = SendMessageA(reinterpret_cast<HWND>(lParam), message, wParam, lParam);
            return true;
        }
        return false;
    }
}
