/*
 * Turns the window messages of the stage's child window into stage calls: input becomes
 * MMStageEvents for the stage's ring, paint requests go to the stage, and activation and focus
 * notices are passed on. Keys are looked up in a table by virtual key and modifiers, while
 * characters travel separately. Mouse input carries flags built from the message and its key
 * state, and a timer started by the first mouse message later detects that the pointer has left.
 * The ring belongs to the stage thread, so commands from other threads are first posted to this
 * window.
 */
#include "framework/mm/stage/MMStageControl.h"

#include "framework/af/AFWindow.h"
#include "framework/al/ALClock.h"
#include "framework/mm/stage/MMStage.h"
#include "framework/mm/stage/MMStageWindow.h"
#include "platform/kernel/Threads.h"
#include "platform/window/WinProcess.h"

namespace {

constexpr const char* CLASS_NAME = "MMStageControlClass";
constexpr UINT_PTR LEAVE_TIMER = 1;
constexpr UINT LEAVE_INTERVAL = 500;
constexpr uint8_t S = MM_KEY_SHIFT, C = MM_KEY_CTRL, DROP = MM_KEY_DROP_CHARACTER;

// The static is initialised once, so the class is registered on the first call and a failure is
// remembered, not retried.
bool registerClassOnce() {
    static const bool registered = [] {
        WNDCLASSEXA c{};
        c.cbSize = sizeof c;
        // Without CS_DBLCLKS Windows would deliver the second press as a plain button-down, and
        // DOUBLE_CLICK would never be set.
        c.style = CS_OWNDC | CS_DBLCLKS;
        c.lpfnWndProc = AFControlWindowProc;
        c.hInstance = GetModuleHandleA(nullptr);
        c.lpszClassName = CLASS_NAME;
        return RegisterClassExA(&c) != 0;
    }();
    return registered;
}

bool isButtonDown(UINT m) {
    return m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN;
}
bool isButtonUp(UINT m) {
    return m == WM_LBUTTONUP || m == WM_RBUTTONUP || m == WM_MBUTTONUP;
}
bool isDoubleClick(UINT m) {
    return m == WM_LBUTTONDBLCLK || m == WM_RBUTTONDBLCLK || m == WM_MBUTTONDBLCLK;
}

} // namespace

// Columns that matter here: virtual key, modifier and DROP flags, and last the key code sent to
// the stage. Modifiers must match exactly, so Left has four rows: 10 plain, 18 with Ctrl, 22 with
// Shift, 30 with both.
const MMStageKeyEntry MMStageKeyTable[MM_STAGE_KEY_COUNT] = {
    {VK_DELETE, 0, 0, 1},     {VK_BACK, DROP, 0, 2},   {VK_TAB, DROP, 0, 3},
    {VK_TAB, S, 0, 4},        {VK_ESCAPE, DROP, 0, 5}, {VK_RETURN, DROP, 0, 6},
    {VK_RETURN, C, 0, 7},     {VK_HELP, 0, 0, 8},      {VK_INSERT, 0, 0, 9},
    {VK_LEFT, 0, 0, 10},      {VK_RIGHT, 0, 0, 11},    {VK_UP, 0, 0, 12},
    {VK_DOWN, 0, 0, 13},      {VK_HOME, 0, 0, 14},     {VK_END, 0, 0, 15},
    {VK_HOME, C, 0, 16},      {VK_END, C, 0, 17},      {VK_LEFT, C, 0, 18},
    {VK_RIGHT, C, 0, 19},     {VK_PRIOR, 0, 0, 20},    {VK_NEXT, 0, 0, 21},
    {VK_LEFT, S, 0, 22},      {VK_RIGHT, S, 0, 23},    {VK_UP, S, 0, 24},
    {VK_DOWN, S, 0, 25},      {VK_HOME, S, 0, 26},     {VK_END, S, 0, 27},
    {VK_HOME, C | S, 0, 28},  {VK_END, C | S, 0, 29},  {VK_LEFT, C | S, 0, 30},
    {VK_RIGHT, C | S, 0, 31}, {VK_PRIOR, S, 0, 32},    {VK_NEXT, S, 0, 33},
    {VK_F1, 0, 0, 38},        {VK_F1 + 1, 0, 0, 39},   {VK_F1 + 2, 0, 0, 40},
    {VK_F1 + 3, 0, 0, 41},    {VK_F1 + 4, 0, 0, 42},   {VK_F1 + 5, 0, 0, 43},
    {VK_F1 + 6, 0, 0, 44},    {VK_F1 + 7, 0, 0, 45},   {VK_F1 + 8, 0, 0, 46},
    {VK_F1 + 9, 0, 0, 47},    {VK_F1 + 10, 0, 0, 48},  {VK_F12, 0, 0, 49},
};

MMStageControl::MMStageControl(MMStageWindow* window, const MMRect& rectangle, MMStage* stage)
    : WinAFSystemControl(window), stage_(stage), stageWindow_(window),
      cursor_(LoadCursorA(nullptr, IDC_ARROW)) {
    owned_ = 0; // the stage deletes it, on the stage thread
    if (registerClassOnce()) {
        HWND handle =
            CreateWindowExA(0, CLASS_NAME, "", WS_CHILD | WS_CLIPSIBLINGS, rectangle.left,
                            rectangle.top, rectangle.width(), rectangle.height(),
                            window->getHandle(), nullptr, GetModuleHandleA(nullptr), this);
        if (handle != nullptr)
            attach(handle);
    }
    // Only a control with a window can be sent the stop message.
    if (window_ != nullptr)
        stageWindow_->setStageControl(this);
}

MMStageControl::~MMStageControl() {
    // A control whose window was not created never registered, so it must not clear another
    // control's registration.
    if (stageWindow_->getStageControl() == this)
        stageWindow_->setStageControl(nullptr);
    if (leaveTimer_)
        KillTimer(window_, LEAVE_TIMER);
}

// True means the command was queued, not that it has run; false means the stage does not know the
// id or the post failed.
bool MMStageControl::handleCommand(int32_t id) {
    if (!stage_->hasCommand(id))
        return false;
    // The input ring belongs to the stage thread: a command from elsewhere travels there.
    if (GetWindowThreadProcessId(window_, nullptr) != GetCurrentThreadId())
        return PostMessageA(window_, AFM_COMMAND, static_cast<WPARAM>(id), 0) != FALSE;
    stage_->postEvent(MMStageEvent::command(id, ALGetMilliseconds()));
    return true;
}

void MMStageControl::applicationActivated() {
    stage_->applicationActivated();
}
void MMStageControl::applicationDeactivated() {
    stage_->applicationDeactivated();
}
void MMStageControl::windowActivated() {
    stage_->windowActivated();
}
void MMStageControl::windowDeactivated() {
    stage_->windowDeactivated();
}
void MMStageControl::focusGained() {
    stage_->focusGained();
}
void MMStageControl::focusLost() {
    stage_->focusLost();
}

bool MMStageControl::handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                   LRESULT& result) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        // BeginPaint also validates the update region; without it Windows would keep sending
        // WM_PAINT.
        BeginPaint(window, &paint);
        const RECT& r = paint.rcPaint;
        stage_->paint(MMRect(r.left, r.top, r.right, r.bottom));
        EndPaint(window, &paint);
        return true;
    }
    case WM_ERASEBKGND:
    case WM_SETCURSOR:
        if (message == WM_SETCURSOR)
            SetCursor(cursor_);
        // For erasing, 1 claims the background is done, so nothing is wiped before the stage
        // paints; for the cursor, it stops further processing that could replace the one just set.
        result = 1;
        return true;
    case WM_KEYDOWN:
        if (handleKeyDown(wParam))
            return true;
        break;
    case WM_CHAR:
    case WM_IME_CHAR:
        // The low byte goes first, then the high byte of a double-byte character: 0x82A0 is passed
        // as 0xA0, 0x82, and a plain 0x41 as 0x41, 0.
        stage_->postEvent(MMStageEvent::keyEvent(
            {0, static_cast<uint8_t>(wParam & 0xFF), static_cast<uint8_t>((wParam >> 8) & 0xFF)},
            messageTime()));
        return true;
    case WM_UNICHAR:
        stage_->postEvent(
            MMStageEvent::keyEvent({MMStageKey::UNHELD_CHARACTER, 0, 0}, messageTime()));
        return true;
    case WM_SYSCOMMAND:
        // Does not wait when the stage window belongs to another thread, so the stage thread
        // cannot block on it here.
        SendNotifyMessageA(stageWindow_->getHandle(), message, wParam, lParam);
        return true;
    case WM_TIMER:
        checkLeave();
        return true;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        // Capture keeps moves and the release coming when the pointer is dragged outside. It ends
        // with the last button: if left goes up while right is held, wParam still has MK_RBUTTON
        // and capture stays.
        if (isButtonDown(message) || isDoubleClick(message))
            SetCapture(window);
        else if (isButtonUp(message) && (wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) == 0)
            ReleaseCapture();
        postMouseEvent(message, wParam, lParam);
        return true;
    case MMM_STOP_STAGE:
        // The answer is 0 while the stage is inside a cycle, so delivery of this message alone
        // does not mean the stage has quit.
        result = stage_->quit() ? 1 : 0;
        return true;
    default:
        break;
    }
    return WinAFSystemControl::handleMessage(window, message, wParam, lParam, result);
}

uint32_t MMStageControl::mouseButtons(UINT message, WPARAM keyState) {
    return buttonFlags(message, keyState);
}

// Combines what just happened with what is held. A left double click with Shift gives BUTTON_HELD,
// BUTTON_PRESSED, DOUBLE_CLICK and SHIFT_HELD; releasing the last button gives just
// BUTTON_RELEASED, whichever button it was.
uint32_t MMStageControl::buttonFlags(UINT message, WPARAM keyState) {
    uint32_t flags = 0;
    if (keyState & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON))
        flags |= MMStageEvent::BUTTON_HELD;
    if (isButtonDown(message))
        flags |= MMStageEvent::BUTTON_PRESSED;
    else if (isButtonUp(message))
        flags |= MMStageEvent::BUTTON_RELEASED;
    else if (isDoubleClick(message))
        flags |= MMStageEvent::BUTTON_PRESSED | MMStageEvent::DOUBLE_CLICK;
    if (keyState & MK_RBUTTON)
        flags |= MMStageEvent::RIGHT_HELD;
    if (keyState & MK_SHIFT)
        flags |= MMStageEvent::SHIFT_HELD;
    if (keyState & MK_CONTROL)
        flags |= MMStageEvent::CTRL_HELD;
    return flags;
}

// DROP is masked out of the comparison. A combination without a row, such as Ctrl+F1, yields null,
// and the key-down then goes to the base class.
const MMStageKeyEntry* MMStageControl::findKey(int32_t virtualKey, uint8_t modifiers) {
    for (const MMStageKeyEntry& entry : MMStageKeyTable)
        if (entry.virtualKey == virtualKey && (entry.flags & (S | C)) == modifiers)
            return &entry;
    return nullptr;
}

bool MMStageControl::handleKeyDown(WPARAM virtualKey) {
    // GetKeyState reports the modifiers as of the message being handled, not as they are by now;
    // the high bit means down.
    const uint8_t modifiers =
        ((GetKeyState(VK_SHIFT) & 0x8000) ? S : 0) | ((GetKeyState(VK_CONTROL) & 0x8000) ? C : 0);
    const MMStageKeyEntry* entry = findKey(static_cast<int32_t>(virtualKey), modifiers);
    if (entry == nullptr)
        return false;
    stage_->postEvent(MMStageEvent::keyEvent({entry->keyCode, 0, 0}, messageTime()));
    if (entry->flags & DROP) {
        MSG typed;
        // The message loop's translation has already queued the character for this key. Removing
        // it keeps Return from arriving twice, as key code 6 and again as a character.
        PeekMessageA(&typed, window_, WM_CHAR, WM_CHAR, PM_REMOVE);
    }
    return true;
}

void MMStageControl::postMouseEvent(UINT message, WPARAM wParam, LPARAM lParam) {
    // The flag is set only on success, so a failed SetTimer is tried again at the next mouse
    // message.
    if (!leaveTimer_ && SetTimer(window_, LEAVE_TIMER, LEAVE_INTERVAL, nullptr) != 0)
        leaveTimer_ = true;
    const auto bits = static_cast<std::uintptr_t>(lParam);
    // The signed casts matter during capture, when positions left of or above the window are
    // negative: 0xFFFB must become -5, not 65531.
    stage_->postEvent(MMStageEvent::mouse(static_cast<int16_t>(LOWORD(bits)),
                                          static_cast<int16_t>(HIWORD(bits)),
                                          mouseButtons(message, wParam), messageTime()));
}

// Runs at each timer tick. A captured mouse has not left, however far it is dragged. Once the
// leave is posted the timer stops, so the stage gets one leave until new mouse input restarts it.
void MMStageControl::checkLeave() {
    if (GetCapture() == window_)
        return;
    POINT point;
    GetCursorPos(&point);
    HWND parent = stageWindow_->getHandle();
    ScreenToClient(parent, &point);
    // The lookup takes parent client coordinates and returns the topmost matching child, so a
    // sibling covering the control also counts as leaving.
    if (ChildWindowFromPointEx(parent, point, CWP_SKIPINVISIBLE | CWP_SKIPDISABLED) == window_)
        return;
    stage_->postEvent(MMStageEvent::mouseLeft(messageTime()));
    KillTimer(window_, LEAVE_TIMER);
    leaveTimer_ = false;
}

// Events carry the time Windows posted the message, not when it was handled, so a slow cycle does
// not distort the intervals between them.
uint32_t MMStageControl::messageTime() const {
    return ALConvertSystemTime(static_cast<uint32_t>(GetMessageTime()));
}
