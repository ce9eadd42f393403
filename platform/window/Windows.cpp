// Window classes, windows, their geometry, relations, properties and atoms.
#include "platform/window/CursorTable.h"
#include "platform/window/SdlDisplay.h"
#include "platform/window/WinUser.h"
#include "platform/window/WindowSystem.h"

#include "platform/kernel/Threads.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Read and advanced under the window system's lock in RegisterClassExA.
ATOM nextClassAtom = 0xC000;

// Needs the lock held, and the pointer is good only while it stays held. Callers that must leave
// the last error alone use find directly.
Window* findOrFail(HWND handle) {
    Window* window = sys().find(handle);
    if (!window)
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return window;
}

int width(const RECT& rect) {
    return rect.right - rect.left;
}
int height(const RECT& rect) {
    return rect.bottom - rect.top;
}

// Gives the z-order list that contains the window, to be used only under the lock. Null means the
// parent has left the table.
std::vector<HWND>* siblingsOf(Window& window) {
    if (!window.parent)
        return &sys().topLevels;
    Window* parent = sys().find(window.parent);
    return parent ? &parent->children : nullptr;
}

// Lists each parent before its children: if A has children B and C, and B has D, the result for A
// is B, D, C. DestroyWindow relies on this order and on its reverse.
void collectDescendants(HWND handle, std::vector<HWND>& out) {
    Window* window = sys().find(handle);
    if (!window)
        return;
    for (HWND child : window->children) {
        out.push_back(child);
        collectDescendants(child, out);
    }
}

void invalidateTree(HWND handle) {
    Window* window = sys().find(handle);
    if (!window)
        return;
    sys().invalidate(*window, nullptr, true);
    for (HWND child : window->children) {
        Window* c = sys().find(child);
        // A hidden child is skipped with all below it; ShowWindow invalidates that subtree when
        // the child appears.
        if (c && (c->style & WS_VISIBLE))
            invalidateTree(child);
    }
}

// Invalidates the part of the parent that the window covers.
void invalidateUnder(Window& window) {
    // The rect is already in the parent's client coordinates and needs no conversion. A top-level
    // window has no parent to repaint.
    if (Window* parent = sys().find(window.parent))
        sys().invalidate(*parent, &window.rect, true);
}

// Takes from the windows, before they are destroyed, what they hold of the
// shared input state, and tells them: the capture (WM_CAPTURECHANGED), the
// activation (WM_ACTIVATE, then WM_ACTIVATEAPP to the top-level windows) and
// the focus (WM_KILLFOCUS).
void releaseInputState(const std::vector<HWND>& family) {
    // Filled under the lock and used after it, since the messages run window procedures that may
    // take the lock themselves.
    HWND capture = nullptr;
    HWND active = nullptr;
    HWND focus = nullptr;
    std::vector<HWND> topLevels;
    {
        auto& s = sys();
        std::lock_guard held(s.lock);
        // Clears the given field if a family member holds it and returns the old holder, else
        // returns null and leaves the field alone.
        auto taken = [&family](HWND& held) {
            bool ours = held && std::find(family.begin(), family.end(), held) != family.end();
            return ours ? std::exchange(held, nullptr) : nullptr;
        };
        capture = taken(s.capture);
        if (capture)
            s.queueDisplayJob([] { SdlDisplay::instance().setMouseCapture(false); });
        active = taken(s.active);
        // The top-level windows are told only if the application counted as active until now. The
        // copied list still contains the window being destroyed.
        if (active && std::exchange(s.applicationActive, false))
            topLevels = s.topLevels;
        focus = taken(s.focus);
        // The result is dropped because a saved focus is only a note for later, and no window
        // needs to hear of its loss.
        taken(s.savedFocus);
    }
    if (capture)
        SendNotifyMessageA(capture, WM_CAPTURECHANGED, 0, 0);
    if (active)
        SendNotifyMessageA(active, WM_ACTIVATE, WA_INACTIVE, 0);
    for (HWND top : topLevels)
        SendNotifyMessageA(top, WM_ACTIVATEAPP, FALSE, 0);
    if (focus)
        SendNotifyMessageA(focus, WM_KILLFOCUS, 0, 0);
}

// Whether the class's top-level windows (dialogs) are kept off the display:
// no SDL window and no frame, so nothing of them is drawn or presented.
bool isOffDisplayClass(LPCSTR className) {
    std::lock_guard held(sys().lock);
    // An unknown class gives false; CreateWindowExA looks the class up again and reports the error
    // itself.
    auto entry = sys().findClass(nameText(className));
    return entry && entry->offDisplay;
}

// The size a resizable top-level window (WS_THICKFRAME) may take: its
// procedure is asked with WM_GETMINMAXINFO, starting from the screen's size.
void limitToTrackSize(HWND handle, int& w, int& h) {
    {
        std::lock_guard held(sys().lock);
        Window* window = sys().find(handle);
        // A child, a window without WS_THICKFRAME or a missing window leaves w and h as they are.
        if (!window || window->parent || !(window->style & WS_THICKFRAME))
            return;
    }
    // The lock is free again by now, as the window procedure is about to run.
    POINT screen{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    MINMAXINFO info{};
    info.ptMaxSize = screen;
    info.ptMaxTrackSize = screen;
    SendMessageA(handle, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    // std::clamp needs a lower bound no greater than the upper one, which std::max ensures. With a
    // minimum of 640 and a maximum of 1920, 300 becomes 640 and 2500 becomes 1920; with a maximum
    // of 500, the minimum of 640 wins.
    w = std::clamp<int>(w, info.ptMinTrackSize.x,
                        std::max(info.ptMinTrackSize.x, info.ptMaxTrackSize.x));
    h = std::clamp<int>(h, info.ptMinTrackSize.y,
                        std::max(info.ptMinTrackSize.y, info.ptMaxTrackSize.y));
}

} // namespace

ATOM RegisterClassExA(const WNDCLASSEXA* windowClass) {
    if (!windowClass || !windowClass->lpszClassName || !windowClass->lpfnWndProc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::lock_guard held(sys().lock);
    // Resolved under the lock because the name may be an atom.
    std::string name = nameText(windowClass->lpszClassName);
    if (sys().findClass(name)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto entry = std::make_shared<WindowClass>();
    entry->name = name;
    // A menu given by resource number is kept as an empty name.
    entry->menuName = windowClass->lpszMenuName && !IS_INTRESOURCE(windowClass->lpszMenuName)
                          ? windowClass->lpszMenuName
                          : "";
    entry->info = *windowClass;
    // The caller's strings may not outlive this call, so the copy drops both pointers; the texts
    // are kept in name and menuName.
    entry->info.lpszClassName = nullptr;
    entry->info.lpszMenuName = nullptr;
    sys().classes[lowerCase(name)] = entry;
    return nextClassAtom++;
}

BOOL GetClassInfoA(HINSTANCE, LPCSTR className, WNDCLASSA* out) {
    std::lock_guard held(sys().lock);
    auto entry = sys().findClass(nameText(className));
    if (!entry) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    // A null out turns the call into a plain test of whether the class exists.
    if (out) {
        // The class name handed back is the caller's own pointer, so it lives only as long as the
        // caller's string.
        const WNDCLASSEXA& info = entry->info;
        *out = WNDCLASSA{info.style,     info.lpfnWndProc, info.cbClsExtra, info.cbWndExtra,
                         info.hInstance, info.hIcon,       info.hCursor,    info.hbrBackground,
                         nullptr,        className};
    }
    return TRUE;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y,
                     int w, int h, HWND parent, HMENU menu, HINSTANCE instance, LPVOID parameter) {
    bool child = style & WS_CHILD;
    bool displayed = !child && !isOffDisplayClass(className);
    // Done before the lock is taken and before anything is in the table, so a failure leaves
    // nothing to undo.
    if (displayed && !SdlDisplay::instance().open())
        return nullptr;
    // The default in x decides for y as well, and the one in w for h; a y or h passed with them is
    // ignored.
    if (x == CW_USEDEFAULT) {
        x = 0;
        y = 0;
    }
    if (w == CW_USEDEFAULT) {
        w = 640;
        h = 480;
    }
    HWND handle;
    // Negative sizes become zero, so right and bottom never lie before left and top: x 10 with w
    // -5 gives 10 to 10.
    RECT rect{x, y, x + std::max(w, 0), y + std::max(h, 0)};
    {
        std::lock_guard held(sys().lock);
        // Looked up again, as the lock was free since isOffDisplayClass.
        auto entry = sys().findClass(nameText(className));
        if (!entry) {
            SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
            return nullptr;
        }
        // A parent passed for a window without WS_CHILD is not recorded, so that window counts as
        // top-level.
        Window* parentWindow = child ? sys().find(parent) : nullptr;
        if (child && !parentWindow) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        // Makes sure the creating thread has a queue, which its messages need and which also ties
        // the window's removal to the thread's end.
        sys().currentQueue();
        auto window = std::make_unique<Window>();
        handle = sys().newHandle();
        window->handle = handle;
        window->windowClass = entry;
        window->procedure = entry->info.lpfnWndProc;
        window->parent = child ? parent : nullptr;
        window->threadId = GetCurrentThreadId();
        // Held back until the end, so that ShowWindow sees a hidden window become visible and
        // invalidates it.
        window->style = style & ~WS_VISIBLE;
        window->exStyle = exStyle;
        window->id = child ? reinterpret_cast<LONG_PTR>(menu) : 0;
        window->rect = rect;
        window->title = title ? title : "";
        if (displayed)
            window->frame = std::make_shared<WindowFrame>();
        // A new child goes to the bottom of its siblings, a new top-level window to the top of the
        // list.
        if (child)
            parentWindow->children.push_back(handle);
        else
            sys().topLevels.insert(sys().topLevels.begin(), handle);
        sys().windows[handle] = std::move(window);
    }
    if (displayed) {
        bool fullScreen = (style & WS_POPUP) && (style & WS_MAXIMIZE);
        bool made = false;
        std::uint32_t sdlId = 0;
        std::string text = title ? title : "";
        // The lock is free here, as runOnDisplayThread takes it itself. It waits for the job, so
        // capturing locals by reference is sound, and rect goes by pointer so that the display can
        // change it.
        sys().runOnDisplayThread([&] {
            made = SdlDisplay::instance().createWindow(handle, &rect, fullScreen, text, &sdlId);
        });
        std::lock_guard held(sys().lock);
        // Looked up again because the window may have gone while the lock was free. If the display
        // failed, the entry is taken out without any message, as its procedure has not yet heard
        // of it.
        Window* window = sys().find(handle);
        if (!made || !window) {
            sys().forget(handle);
            return nullptr;
        }
        window->rect = rect;
        window->sdlWindowId = sdlId;
    }
    // Uses the rect as the display left it, which may differ from the position and size asked for.
    CREATESTRUCTA create{parameter,
                         instance,
                         menu,
                         child ? parent : nullptr,
                         height(rect),
                         width(rect),
                         rect.top,
                         rect.left,
                         static_cast<LONG>(style),
                         title,
                         IS_INTRESOURCE(className) ? nullptr : className,
                         exStyle};
    // Zero from WM_NCCREATE or -1 from WM_CREATE refuses the window; after the former, WM_CREATE
    // is not sent. DestroyWindow then sends the usual closing messages.
    if (!SendMessageA(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)) ||
        SendMessageA(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    // The procedure may have destroyed its own window while handling WM_CREATE.
    if (!IsWindow(handle))
        return nullptr;
    // Width goes in the low word and height in the high word: 640 by 480 is packed as 0x01E00280.
    SendMessageA(handle, WM_SIZE, (style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED,
                 MAKELPARAM(width(rect), height(rect)));
    SendMessageA(handle, WM_MOVE, 0, MAKELPARAM(rect.left, rect.top));
    // Tests the style the caller passed, since the stored one had this bit removed.
    if (style & WS_VISIBLE)
        ShowWindow(handle, (style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOW);
    return handle;
}

BOOL DestroyWindow(HWND handle) {
    // The window itself comes first, followed by its descendants, parents before children.
    std::vector<HWND> family{handle};
    bool topLevel;
    {
        std::lock_guard held(sys().lock);
        Window* window = findOrFail(handle);
        if (!window)
            return FALSE;
        // A procedure may call DestroyWindow again from WM_DESTROY; that call reports success and
        // does nothing more.
        if (window->destroyStarted)
            return TRUE;
        topLevel = window->parent == nullptr;
        collectDescendants(handle, family);
        // Descendants are marked too, so destroying a child from its parent's WM_DESTROY does not
        // send the messages twice. They can still be found, so the messages below reach them.
        for (HWND member : family)
            if (Window* w = sys().find(member))
                w->destroyStarted = true;
        invalidateUnder(*window);
    }
    // Comes first, so the windows learn that they lost focus, capture or activation before they
    // get WM_DESTROY.
    releaseInputState(family);
    // WM_DESTROY runs from the parent down and WM_NCDESTROY from the last descendant up: for the
    // family A, B, D, C, first A, B, D, C and then C, D, B, A.
    for (HWND member : family)
        SendMessageA(member, WM_DESTROY, 0, 0);
    for (auto it = family.rbegin(); it != family.rend(); ++it)
        SendMessageA(*it, WM_NCDESTROY, 0, 0);
    // Uses the saved flag because the Window pointer is not to be trusted once the lock is
    // released. This must come before the lock below, which runSoonOnDisplayThread takes as well.
    if (topLevel)
        sys().runSoonOnDisplayThread([handle] { SdlDisplay::instance().destroyWindow(handle); });
    std::lock_guard held(sys().lock);
    // Last of all, since the procedures can be reached only while the table has the windows.
    sys().forget(handle);
    return TRUE;
}

BOOL IsWindow(HWND handle) {
    // Still true while WM_DESTROY and WM_NCDESTROY are being handled, as the entry goes after
    // them.
    std::lock_guard held(sys().lock);
    return sys().find(handle) != nullptr;
}

LRESULT DefWindowProcA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCREATE:
        // Zero would make CreateWindowExA give the window up.
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(handle);
        return 0;
    case WM_SETTEXT:
        return SetWindowTextA(handle, reinterpret_cast<LPCSTR>(lParam));
    case WM_PAINT: {
        // Paints nothing, but the begin and end pair settles the pending update, which would
        // otherwise keep asking for WM_PAINT.
        PAINTSTRUCT paint;
        BeginPaint(handle, &paint);
        EndPaint(handle, &paint);
        return 0;
    }
    case WM_SYSCOMMAND:
        // The low four bits of the command are not part of it: 0xF063 is masked to 0xF060, which
        // is SC_CLOSE.
        if ((wParam & 0xFFF0) == SC_CLOSE)
            SendMessageA(handle, WM_CLOSE, 0, 0);
        return 0;
    case WM_SYSKEYDOWN:
        // VK_F1 is 0x70, so the sum is 0x73, the code of F4. The request passes through
        // WM_SYSCOMMAND and WM_CLOSE, and the window's procedure can stop it at either step.
        if (wParam == VK_F1 + 3) { // Alt+F4 asks the top-level window to close
            HWND top;
            {
                std::lock_guard held(sys().lock);
                top = sys().topLevelOf(handle);
            }
            SendMessageA(top, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        return 0;
    case WM_SETCURSOR: {
        HWND parent = nullptr;
        HCURSOR cursor = nullptr;
        {
            std::lock_guard held(sys().lock);
            Window* window = sys().find(handle);
            if (!window)
                return FALSE;
            parent = window->parent;
            // Copied under the lock, since the window may be gone once the parent has been asked.
            cursor = window->windowClass->info.hCursor;
        }
        // Parents are asked first, all the way up where they use this default too; TRUE from the
        // parent ends the search before the class cursor is tried.
        if (parent && SendMessageA(parent, WM_SETCURSOR, wParam, lParam))
            return TRUE;
        if (LOWORD(static_cast<std::uintptr_t>(lParam)) == HTCLIENT && cursor) {
            SetCursor(cursor);
            return TRUE;
        }
        return FALSE;
    }
    default:
        return 0;
    }
}

LRESULT CallWindowProcA(WNDPROC procedure, HWND handle, UINT message, WPARAM wParam,
                        LPARAM lParam) {
    return procedure ? procedure(handle, message, wParam, lParam) : 0;
}

BOOL ShowWindow(HWND handle, int command) {
    bool wasVisible;
    bool topLevel;
    {
        std::lock_guard held(sys().lock);
        Window* window = findOrFail(handle);
        if (!window)
            return FALSE;
        wasVisible = window->style & WS_VISIBLE;
        topLevel = window->parent == nullptr;
        // Any command other than SW_HIDE sets the visible bit; the commands differ only in what
        // the display does with them.
        if (command == SW_HIDE) {
            window->style &= ~WS_VISIBLE;
            // A window that was already hidden covered nothing, so its parent needs no repaint.
            if (wasVisible)
                invalidateUnder(*window);
        } else {
            window->style |= WS_VISIBLE;
            if (!wasVisible)
                invalidateTree(handle);
        }
    }
    // Passed on even if visibility did not change, because a command such as SW_SHOWMAXIMIZED can
    // still alter a visible window.
    if (topLevel)
        sys().runSoonOnDisplayThread(
            [handle, command] { SdlDisplay::instance().showWindow(handle, command); });
    // The result is the earlier visibility, not success.
    return wasVisible;
}

BOOL IsWindowVisible(HWND handle) {
    std::lock_guard held(sys().lock);
    return sys().isVisible(handle);
}

BOOL EnableWindow(HWND handle, BOOL enable) {
    bool wasDisabled;
    {
        std::lock_guard held(sys().lock);
        Window* window = findOrFail(handle);
        if (!window)
            return FALSE;
        wasDisabled = window->style & WS_DISABLED;
        // True when the window is already in the wanted state: enabling an enabled one compares
        // false with false. No WM_ENABLE is sent then.
        if (wasDisabled == !enable)
            return wasDisabled;
        if (enable)
            window->style &= ~WS_DISABLED;
        else
            window->style |= WS_DISABLED;
    }
    // A disabled window gives up the focus. This runs after the lock is released, as do the
    // messages that follow.
    if (!enable && GetFocus() == handle)
        SetFocus(nullptr);
    SendMessageA(handle, WM_ENABLE, enable ? TRUE : FALSE, 0);
    // Tells whether the window was disabled before, so FALSE does not by itself mean failure.
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND handle) {
    std::lock_guard held(sys().lock);
    Window* window = sys().find(handle);
    return window && !(window->style & WS_DISABLED);
}

BOOL SetWindowPos(HWND handle, HWND insertAfter, int x, int y, int w, int h, UINT flags) {
    // Must stay ahead of the lock, because it sends WM_GETMINMAXINFO to the window.
    if (!(flags & SWP_NOSIZE))
        limitToTrackSize(handle, w, h);
    RECT old;
    RECT rect;
    bool topLevel;
    {
        std::lock_guard held(sys().lock);
        Window* window = findOrFail(handle);
        if (!window)
            return FALSE;
        old = window->rect;
        // Built in two steps so that moving and sizing combine: (10,10,110,60) moved to (50,20) is
        // (50,20,150,70), and sizing that to 200 by 100 gives (50,20,250,120).
        rect = old;
        if (!(flags & SWP_NOMOVE))
            rect = RECT{x, y, x + width(old), y + height(old)};
        if (!(flags & SWP_NOSIZE))
            rect = RECT{rect.left, rect.top, rect.left + std::max(w, 0), rect.top + std::max(h, 0)};
        topLevel = window->parent == nullptr;
        if (!(flags & SWP_NOZORDER)) {
            if (auto* siblings = siblingsOf(*window)) {
                // The window leaves the list before insertAfter is sought, so the position found
                // is right for the shortened list. Moving A behind B in A, B, C gives B, A, C. A
                // null insertAfter means the top and the value 1 the bottom.
                siblings->erase(std::remove(siblings->begin(), siblings->end(), handle),
                                siblings->end());
                auto after = std::find(siblings->begin(), siblings->end(), insertAfter);
                if (insertAfter == reinterpret_cast<HWND>(1) || after == siblings->end())
                    siblings->insert(insertAfter ? siblings->end() : siblings->begin(), handle);
                else
                    siblings->insert(after + 1, handle);
            }
        }
        // Must run before the rect is replaced, since the parent has to repaint the area being
        // left. RECT is four equal integers without padding, so memcmp compares it exactly.
        if (!(flags & SWP_NOREDRAW) && std::memcmp(&old, &rect, sizeof rect) != 0)
            invalidateUnder(*window);
        window->rect = rect;
        if (flags & SWP_SHOWWINDOW)
            window->style |= WS_VISIBLE;
        if (flags & SWP_HIDEWINDOW)
            window->style &= ~WS_VISIBLE;
        // Now the new rect is in place, so the window and its visible children are invalidated at
        // their new size.
        if (!(flags & SWP_NOREDRAW) && std::memcmp(&old, &rect, sizeof rect) != 0)
            invalidateTree(handle);
    }
    // Compared with the old rect, so a call that changes nothing sends neither WM_MOVE nor
    // WM_SIZE.
    bool moved = old.left != rect.left || old.top != rect.top;
    bool sized = width(old) != width(rect) || height(old) != height(rect);
    // The lambda copies rect, as the job may run after this function has returned.
    if (topLevel && (moved || sized))
        sys().runSoonOnDisplayThread(
            [handle, rect] { SdlDisplay::instance().moveWindow(handle, rect); });
    // A child has nothing of its own on the display, so for it the style bit set above is all that
    // changes.
    if (topLevel && (flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW))) {
        int command = (flags & SWP_SHOWWINDOW) ? SW_SHOW : SW_HIDE;
        sys().runSoonOnDisplayThread(
            [handle, command] { SdlDisplay::instance().showWindow(handle, command); });
    }
    if (moved)
        SendMessageA(handle, WM_MOVE, 0, MAKELPARAM(rect.left, rect.top));
    if (sized)
        SendMessageA(handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(width(rect), height(rect)));
    return TRUE;
}

BOOL GetWindowRect(HWND handle, LPRECT rect) {
    std::lock_guard held(sys().lock);
    Window* window = findOrFail(handle);
    if (!window || !rect)
        return FALSE;
    // For a child, the offsets of all ancestors are added; only the size comes from its own rect.
    POINT origin = sys().screenOrigin(handle);
    *rect =
        RECT{origin.x, origin.y, origin.x + width(window->rect), origin.y + height(window->rect)};
    return TRUE;
}

BOOL GetClientRect(HWND handle, LPRECT rect) {
    std::lock_guard held(sys().lock);
    Window* window = findOrFail(handle);
    if (!window || !rect)
        return FALSE;
    *rect = RECT{0, 0, width(window->rect), height(window->rect)};
    return TRUE;
}

BOOL ScreenToClient(HWND handle, POINT* point) {
    std::lock_guard held(sys().lock);
    if (!findOrFail(handle) || !point)
        return FALSE;
    // With an origin of (110, 70), the screen point (120, 80) becomes (10, 10).
    POINT origin = sys().screenOrigin(handle);
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

// Frames belong to the desktop's window manager, outside the window's own
// rectangle, so no style adds to it.
BOOL AdjustWindowRectEx(LPRECT rect, DWORD, BOOL, DWORD) {
    return rect != nullptr;
}

HWND GetParent(HWND handle) {
    std::lock_guard held(sys().lock);
    Window* window = findOrFail(handle);
    // Null for a top-level window as well as for an unknown handle; only the latter sets the last
    // error.
    return window ? window->parent : nullptr;
}

HWND GetWindow(HWND handle, UINT relation) {
    std::lock_guard held(sys().lock);
    Window* window = findOrFail(handle);
    if (!window)
        return nullptr;
    // The front of the list is the child at the top of the z-order.
    if (relation == GW_CHILD)
        return window->children.empty() ? nullptr : window->children.front();
    auto* siblings = siblingsOf(*window);
    if (!siblings || siblings->empty())
        return nullptr;
    auto at = std::find(siblings->begin(), siblings->end(), handle);
    switch (relation) {
    case GW_HWNDFIRST:
        return siblings->front();
    case GW_HWNDLAST:
        return siblings->back();
    case GW_HWNDNEXT:
        // Next means lower in the z-order and previous means higher; either gives null at its end
        // of the list.
        return at == siblings->end() || at + 1 == siblings->end() ? nullptr : *(at + 1);
    case GW_HWNDPREV:
        return at == siblings->begin() || at == siblings->end() ? nullptr : *(at - 1);
    default:
        return nullptr;
    }
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC procedure, LPARAM lParam) {
    std::vector<HWND> family;
    {
        std::lock_guard held(sys().lock);
        // Takes a snapshot, as the callback runs without the lock and may create or destroy
        // windows. With a parent it covers all levels below it; with null, just the top-level
        // windows.
        if (parent)
            collectDescendants(parent, family);
        else
            family = sys().topLevels;
    }
    // A window destroyed by an earlier callback is skipped. The first FALSE from the callback ends
    // the walk and becomes the result.
    for (HWND member : family)
        if (IsWindow(member) && !procedure(member, lParam))
            return FALSE;
    return TRUE;
}

BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC procedure, LPARAM lParam) {
    std::vector<HWND> owned;
    {
        std::lock_guard held(sys().lock);
        // Children are not considered; the copy serves the same purpose as in EnumChildWindows.
        for (HWND top : sys().topLevels)
            if (Window* window = sys().find(top); window && window->threadId == threadId)
                owned.push_back(top);
    }
    for (HWND member : owned)
        if (IsWindow(member) && !procedure(member, lParam))
            return FALSE;
    return TRUE;
}

HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags) {
    std::lock_guard held(sys().lock);
    Window* window = findOrFail(parent);
    if (!window)
        return nullptr;
    // A point outside the parent gives null, whereas one inside that meets no child gives the
    // parent itself.
    if (point.x < 0 || point.y < 0 || point.x >= width(window->rect) ||
        point.y >= height(window->rect))
        return nullptr;
    // Looks at direct children only, where windowAt goes on to the deepest. A child skipped
    // because of the flags lets the one beneath it be found.
    for (HWND child : window->children) {
        Window* c = sys().find(child);
        if (!c || ((flags & CWP_SKIPINVISIBLE) && !(c->style & WS_VISIBLE)) ||
            ((flags & CWP_SKIPDISABLED) && (c->style & WS_DISABLED)))
            continue;
        if (point.x >= c->rect.left && point.x < c->rect.right && point.y >= c->rect.top &&
            point.y < c->rect.bottom)
            return child;
    }
    return parent;
}

DWORD GetWindowThreadProcessId(HWND handle, LPDWORD processId) {
    std::lock_guard held(sys().lock);
    Window* window = findOrFail(handle);
    // Written even if the handle is unknown, as every window in the table belongs to this process.
    if (processId)
        *processId = static_cast<DWORD>(getpid());
    return window ? window->threadId : 0;
}

LONG_PTR GetWindowLongPtrA(HWND handle, int index) {
    std::lock_guard held(sys().lock);
    Window* window = findOrFail(handle);
    if (!window)
        return 0;
    // Zero is also a valid stored value, so a caller can tell failure only by the last error.
    switch (index) {
    case GWL_USERDATA:
        return window->userData;
    case GWL_STYLE:
        return static_cast<LONG_PTR>(window->style);
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(window->exStyle);
    case GWL_WNDPROC:
        return reinterpret_cast<LONG_PTR>(window->procedure);
    case GWL_ID:
        return window->id;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
}

LONG_PTR SetWindowLongPtrA(HWND handle, int index, LONG_PTR value) {
    std::lock_guard held(sys().lock);
    Window* window = findOrFail(handle);
    if (!window)
        return 0;
    LONG_PTR old = 0;
    switch (index) {
    case GWL_USERDATA:
        old = window->userData;
        window->userData = value;
        break;
    // Just stores the bits: nothing is repainted and the display is not told. ShowWindow and
    // SetWindowPos do that work.
    case GWL_STYLE:
        old = static_cast<LONG_PTR>(window->style);
        window->style = static_cast<DWORD>(value);
        break;
    case GWL_EXSTYLE:
        old = static_cast<LONG_PTR>(window->exStyle);
        window->exStyle = static_cast<DWORD>(value);
        break;
    // Takes effect with the next message, as WindowSystem::call reads the procedure anew each
    // time. The old value is what a replacement procedure passes to CallWindowProcA.
    case GWL_WNDPROC:
        old = reinterpret_cast<LONG_PTR>(window->procedure);
        window->procedure = reinterpret_cast<WNDPROC>(value);
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
    }
    return old;
}

BOOL SetWindowTextA(HWND handle, LPCSTR text) {
    std::lock_guard held(sys().lock);
    Window* window = findOrFail(handle);
    if (!window)
        return FALSE;
    window->title = text ? text : "";
    // The stored title changes at once and the one on the display later. The job is queued even on
    // the main thread, because running it here would happen with the lock held.
    if (!window->parent) {
        std::string title = window->title;
        sys().queueDisplayJob([handle, title] { SdlDisplay::instance().setTitle(handle, title); });
    }
    return TRUE;
}

int GetWindowTextA(HWND handle, LPSTR text, int size) {
    std::lock_guard held(sys().lock);
    Window* window = findOrFail(handle);
    if (!window || !text || size <= 0)
        return 0;
    // One byte of size is kept for the terminator: "Window" with size 4 is cut to "Win" and 3 is
    // returned.
    std::size_t length = std::min(window->title.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(text, window->title.data(), length);
    text[length] = '\0';
    return static_cast<int>(length);
}

BOOL SetPropA(HWND handle, LPCSTR name, HANDLE value) {
    std::lock_guard held(sys().lock);
    Window* window = findOrFail(handle);
    if (!window || !name)
        return FALSE;
    // Atoms are turned into their text and case is dropped, so a string and an atom for the same
    // name reach one property. An existing value is replaced.
    window->properties[lowerCase(nameText(name))] = value;
    return TRUE;
}

HANDLE GetPropA(HWND handle, LPCSTR name) {
    std::lock_guard held(sys().lock);
    // A missing window simply yields null here, without setting the last error.
    Window* window = sys().find(handle);
    if (!window || !name)
        return nullptr;
    auto found = window->properties.find(lowerCase(nameText(name)));
    return found == window->properties.end() ? nullptr : found->second;
}

HANDLE RemovePropA(HWND handle, LPCSTR name) {
    std::lock_guard held(sys().lock);
    Window* window = sys().find(handle);
    if (!window || !name)
        return nullptr;
    auto found = window->properties.find(lowerCase(nameText(name)));
    if (found == window->properties.end())
        return nullptr;
    // Saved before the erase, which invalidates the iterator. The handle goes back to the caller
    // and is not closed.
    HANDLE value = found->second;
    window->properties.erase(found);
    return value;
}

BOOL SetForegroundWindow(HWND handle) {
    {
        std::lock_guard held(sys().lock);
        Window* window = findOrFail(handle);
        if (!window || window->parent)
            return FALSE;
    }
    sys().runSoonOnDisplayThread([handle] { SdlDisplay::instance().raiseWindow(handle); });
    // Says that the request was accepted; on another thread the window may be raised only later.
    return TRUE;
}

HMENU GetMenu(HWND) {
    return nullptr;
}

HACCEL LoadAcceleratorsA(HINSTANCE, LPCSTR) {
    return nullptr;
}

ATOM GlobalAddAtomA(LPCSTR name) {
    if (!name)
        return 0;
    if (IS_INTRESOURCE(name))
        return static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(name));
    std::lock_guard held(sys().lock);
    std::string lower = lowerCase(name);
    // Names match without regard to case, and the spelling of the first caller is the one kept.
    for (auto& [atom, entry] : sys().atoms) {
        if (lowerCase(entry.name) == lower) {
            ++entry.references;
            return atom;
        }
    }
    // Takes the lowest free number, so deleted ones are used again: with 0xC000 and 0xC002 taken,
    // the result is 0xC001.
    ATOM atom = 0xC000;
    while (sys().atoms.count(atom))
        ++atom;
    sys().atoms[atom] = {name, 1};
    return atom;
}

ATOM GlobalDeleteAtom(ATOM atom) {
    std::lock_guard held(sys().lock);
    auto found = sys().atoms.find(atom);
    if (found == sys().atoms.end())
        return atom;
    // A name added twice has to be deleted twice before its entry goes.
    if (--found->second.references == 0)
        sys().atoms.erase(found);
    return 0;
}

ATOM GlobalFindAtomA(LPCSTR name) {
    if (!name)
        return 0;
    if (IS_INTRESOURCE(name))
        return static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(name));
    std::lock_guard held(sys().lock);
    std::string lower = lowerCase(name);
    // Finding a name does not add a reference, so the atom can vanish when those who added it
    // delete it.
    for (auto& [atom, entry] : sys().atoms)
        if (lowerCase(entry.name) == lower)
            return atom;
    return 0;
}
