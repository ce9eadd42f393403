// Modeless dialogs made from the program's templates: the dialog window, its
// push buttons and static texts, and the keys of the dialog manager.
#include "platform/window/DialogTemplates.h"
#include "platform/window/WinUser.h"
#include "platform/window/WindowSystem.h"

#include <mutex>

namespace {

// The class name Windows itself uses for dialogs.
constexpr const char* DIALOG_CLASS = "#32770";
// A button's property while the left button is held down on it.
constexpr const char* PRESSED = "ButtonPressed";

// The base units of the templates' 8-point sans-serif font at 96 dots per
// inch; dialog units become pixels rounded to the nearest.
constexpr int BASE_X = 6;
constexpr int BASE_Y = 13;
// Adding half the divisor rounds to the nearest pixel: 5 units are 7.5 pixels and become (30 + 2)
// / 4 = 8.
int pixelsAcross(int units) {
    return (units * BASE_X + 2) / 4;
}
// 14 units are 22.75 pixels and become (182 + 4) / 8 = 23.
int pixelsDown(int units) {
    return (units * BASE_Y + 4) / 8;
}

// The control of the dialog with the id, or null; lock held.
HWND itemOf(HWND dialog, int id) {
    Window* window = sys().find(dialog);
    if (!window)
        return nullptr;
    for (HWND child : window->children)
        if (Window* control = sys().find(child); control && control->id == id)
            return child;
    return nullptr;
}

// The id of the dialog's default push button, else IDOK.
int defaultButtonOf(HWND dialog) {
    // The first match in child order wins. Window class names ignore case, hence the comparison in
    // lower case.
    std::lock_guard held(sys().lock);
    if (Window* window = sys().find(dialog))
        for (HWND child : window->children)
            if (Window* control = sys().find(child);
                control && lowerCase(control->windowClass->name) == "button" &&
                (control->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
                return static_cast<int>(control->id);
    return IDOK;
}

// The command of the control with the id, as if it were clicked; nothing
// when that control is disabled.
void sendCommand(HWND dialog, int id) {
    HWND control;
    {
        // The lock covers only the lookup; the send below runs the program's own procedure, which
        // should not happen under it.
        std::lock_guard held(sys().lock);
        control = itemOf(dialog, id);
        Window* window = sys().find(control);
        if (window && (window->style & WS_DISABLED))
            return;
    }
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

// Offers each message to the program's procedure first; a nonzero answer ends the handling.
// WM_INITDIALOG is the exception, its answer being returned as it is. A WM_CLOSE nobody handled
// turns into the Cancel command, so closing the window and pressing Escape reach the program the
// same way.
LRESULT dialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    DLGPROC procedure = nullptr;
    {
        // The procedure is copied out so that it is called without the lock. It is still null
        // while the window is being created, and those messages get default handling.
        std::lock_guard held(sys().lock);
        if (Window* window = sys().find(dialog))
            procedure = window->dialogProcedure;
    }
    if (procedure) {
        INT_PTR handled = procedure(dialog, message, wParam, lParam);
        if (message == WM_INITDIALOG)
            return handled;
        if (handled)
            return 0;
    }
    if (message == WM_CLOSE) {
        sendCommand(dialog, IDCANCEL);
        return 0;
    }
    return DefWindowProcA(dialog, message, wParam, lParam);
}

// A click is the left button pressed and then released on the button.
LRESULT buttonProcedure(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_LBUTTONDOWN:
        SetPropA(button, PRESSED, button);
        return 0;
    case WM_LBUTTONUP: {
        RECT client{};
        GetClientRect(button, &client);
        // The coordinates are signed 16-bit values: 0xFFFF must read as -1, left of the button,
        // and not as 65535.
        auto x = static_cast<SHORT>(LOWORD(static_cast<std::uintptr_t>(lParam)));
        auto y = static_cast<SHORT>(HIWORD(static_cast<std::uintptr_t>(lParam)));
        bool inside = x >= 0 && y >= 0 && x < client.right && y < client.bottom;
        // RemovePropA stands first so that the press is forgotten even when the release falls
        // outside; otherwise a later release alone would count as a click.
        if (RemovePropA(button, PRESSED) && inside)
            SendMessageA(
                GetParent(button), WM_COMMAND,
                MAKEWPARAM(static_cast<int>(GetWindowLongPtrA(button, GWL_ID)), BN_CLICKED),
                reinterpret_cast<LPARAM>(button));
        return 0;
    }
    default:
        return DefWindowProcA(button, message, wParam, lParam);
    }
}

void registerClass(const char* name, WNDPROC procedure, bool offDisplay) {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.lpszClassName = name;
    RegisterClassExA(&windowClass);
    // The class structure has no field for this flag, so it is set on the entry once registration
    // has made it.
    std::lock_guard held(sys().lock);
    if (auto entry = sys().findClass(name))
        entry->offDisplay = offDisplay;
}

void registerDialogClasses() {
    // Dialogs may be created from several threads; the classes are registered once, and a second
    // caller waits until that is finished.
    static std::once_flag registered;
    std::call_once(registered, [] {
        registerClass(DIALOG_CLASS, dialogProcedure, true);
        registerClass("Button", buttonProcedure, false);
        registerClass("Static", DefWindowProcA, false);
    });
}

// Makes the template's controls in the dialog; false when one cannot be made.
bool makeItems(HWND dialog, const DialogTemplate& source) {
    for (const DialogItem& item : source.items) {
        // For a child window the menu argument of CreateWindowExA carries the control's id.
        auto id = reinterpret_cast<HMENU>(static_cast<std::intptr_t>(item.id));
        // WS_CHILD is forced and WS_POPUP removed, so whatever style the template gives, the
        // control lives inside the dialog.
        if (!CreateWindowExA(0, item.className.c_str(), item.text.c_str(),
                             (item.style | WS_CHILD) & ~WS_POPUP, pixelsAcross(item.x),
                             pixelsDown(item.y), pixelsAcross(item.width), pixelsDown(item.height),
                             dialog, id, nullptr, nullptr))
            return false;
    }
    return true;
}

} // namespace

HWND CreateDialogParamA(HINSTANCE, LPCSTR templateName, HWND parent, DLGPROC procedure,
                        LPARAM param) {
    // The classes must be registered before the first window of theirs is created below.
    registerDialogClasses();
    std::optional<DialogTemplate> source;
    // Templates are kept by number only, so a name given as a string ends in the not-found error.
    if (templateName && IS_INTRESOURCE(templateName))
        source = DialogTemplates::find(
            static_cast<WORD>(reinterpret_cast<std::uintptr_t>(templateName)));
    if (!source) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    // Stays zero without a parent, so the template's position then counts from the screen origin.
    RECT owner{};
    if (parent)
        GetWindowRect(parent, &owner);
    HWND dialog = CreateWindowExA(0, DIALOG_CLASS, source->caption.c_str(),
                                  source->style & ~WS_CHILD, owner.left + pixelsAcross(source->x),
                                  owner.top + pixelsDown(source->y), pixelsAcross(source->width),
                                  pixelsDown(source->height), parent, nullptr, nullptr, nullptr);
    if (!dialog)
        return nullptr;
    {
        // Set after the window exists and before the controls are made, so the procedure does not
        // see the dialog's own creation messages.
        std::lock_guard held(sys().lock);
        if (Window* window = sys().find(dialog))
            window->dialogProcedure = procedure;
    }
    // A dialog missing a control is not handed out; what was made so far is destroyed with it.
    if (!makeItems(dialog, *source)) {
        DestroyWindow(dialog);
        return nullptr;
    }
    // Sent once the controls exist, so the procedure can find them with GetDlgItem.
    SendMessageA(dialog, WM_INITDIALOG, 0, param);
    // The procedure may have destroyed the dialog while initialising it; the caller then gets null
    // instead of a dead handle.
    return IsWindow(dialog) ? dialog : nullptr;
}

HWND GetDlgItem(HWND dialog, int id) {
    std::lock_guard held(sys().lock);
    HWND control = itemOf(dialog, id);
    if (!control)
        SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return control;
}

// Returns FALSE for messages that belong to another window, which the caller must then dispatch
// itself. On TRUE the message has been dealt with, and dispatching it again would deliver it
// twice.
BOOL IsDialogMessageA(HWND dialog, LPMSG message) {
    {
        std::lock_guard held(sys().lock);
        if (!message || !sys().find(dialog) || !sys().isDescendant(message->hwnd, dialog))
            return FALSE;
    }
    // Escape and Return act for the whole dialog whichever control has the key, and are consumed
    // even when the button they stand for is disabled.
    if (message->message == WM_KEYDOWN && message->wParam == VK_ESCAPE)
        sendCommand(dialog, IDCANCEL);
    else if (message->message == WM_KEYDOWN && message->wParam == VK_RETURN)
        sendCommand(dialog, defaultButtonOf(dialog));
    else {
        TranslateMessage(message);
        DispatchMessageA(message);
    }
    return TRUE;
}
