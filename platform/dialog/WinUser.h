// The Windows-named window and dialog calls of the programs built on Qt
// Widgets (the launcher, the registration wizard): modal dialogs made from
// dialog templates, their controls, geometry, painting and message boxes.
// Only the thread that runs the dialogs (the main thread) may use them.
// Message boxes are the kernel's MessageBoxA; QtMessageBox shows them.
#pragma once

#include "platform/kernel/MessageBoxHook.h" // MessageBoxA, IDOK, IDCANCEL, ...
#include "platform/kernel/WinTypes.h"
#include "platform/kernel/WinUserTypes.h"

#include <cstdint>

// A dialog procedure answers TRUE for a message it handled, FALSE otherwise;
// WM_INITDIALOG answers TRUE to have the focus set to the control in wParam.
using DLGPROC = INT_PTR (*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

constexpr WPARAM MAKEWPARAM(WORD low, WORD high)
{
    return static_cast<WPARAM>(low) | (static_cast<WPARAM>(high) << 16);
}

// A resource named by number rather than by text.
inline LPSTR MAKEINTRESOURCEA(WORD id)
{
    return reinterpret_cast<LPSTR>(static_cast<std::uintptr_t>(id));
}

// Messages.
constexpr UINT WM_INITDIALOG = 0x0110;

// Notification codes of WM_COMMAND's high word.
constexpr WORD BN_CLICKED = 0;

// Window styles.
constexpr DWORD WS_TABSTOP = 0x00010000;

// Dialog styles.
constexpr DWORD DS_SETFONT = 0x0040;
constexpr DWORD DS_MODALFRAME = 0x0080;
constexpr DWORD DS_CENTER = 0x0800;

// Button styles.
constexpr DWORD BS_PUSHBUTTON = 0x0000;
constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
constexpr DWORD BS_TYPEMASK = 0x000F;

// SetWindowPos.
inline const HWND HWND_TOP = nullptr;

constexpr DWORD ERROR_CONTROL_ID_NOT_FOUND = 1421;
constexpr DWORD ERROR_RESOURCE_NAME_NOT_FOUND = 1814;

// Runs the dialog of the module's template as a modal dialog and returns the
// value given to EndDialog; -1 when the template is missing.
INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC procedure, LPARAM param);
// Ends the modal dialog with this result once its procedure returns.
BOOL EndDialog(HWND dialog, INT_PTR result);
// NULL with ERROR_CONTROL_ID_NOT_FOUND when the dialog has no such control.
HWND GetDlgItem(HWND dialog, int id);

// (0, 0, width, height) of the client area.
BOOL GetClientRect(HWND window, LPRECT rect);
// The outer frame in screen coordinates.
BOOL GetWindowRect(HWND window, LPRECT rect);
// Outer frame position and size: screen coordinates for a top-level window,
// the parent's client coordinates for a control.
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
int GetSystemMetrics(int index);

// Painting: BeginPaint hands out the window's paint device context while the
// window is being painted (inside WM_PAINT), NULL at any other time.
HDC BeginPaint(HWND window, PAINTSTRUCT *paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT *paint);
// A context for the window (or the screen for NULL); it carries selections
// such as the palette but draws nothing outside WM_PAINT.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
// Schedules a repaint of the rectangle (the whole client area for NULL).
BOOL InvalidateRect(HWND window, const RECT *rect, BOOL erase);

// Check states of check boxes and option buttons.
constexpr UINT BST_UNCHECKED = 0;
constexpr UINT BST_CHECKED = 1;

// Shows (any SW_ value but SW_HIDE) or hides the window; TRUE when it was visible.
BOOL ShowWindow(HWND window, int show);
// The window's text: a control's label or entry text, a dialog's caption
// (bytes of the code page in force, see Mbcs).
BOOL SetWindowTextA(HWND window, LPCSTR text);
// BST_CHECKED when the dialog's check box or option button is checked.
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);

constexpr UINT BM_CLICK = 0x00F5;

// The window's text (bytes of the code page in force) cut to size - 1 bytes,
// never inside a character; its length.
int GetWindowTextA(HWND window, LPSTR text, int size);
BOOL EnableWindow(HWND window, BOOL enable);
// The window that had the focus, or NULL.
HWND SetFocus(HWND window);
// Queues the message for the window; any thread may post, and messages reach
// the window on the main thread in the order they were posted: a dialog's
// procedure gets them, BM_CLICK clicks a button. FALSE when the program runs
// no Qt application.
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
