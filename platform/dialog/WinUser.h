// The Windows-named window and dialog calls of the programs built on Qt
// Widgets (the launcher, the registration wizard): modal dialogs made from
// dialog templates, their controls, geometry, painting and message boxes.
// Only the thread that runs the dialogs (the main thread) may use them.
// Message boxes are the kernel's MessageBoxA; QtMessageBox shows them.
#pragma once

#include "platform/kernel/MessageBoxHook.h" // MessageBoxA, IDOK, IDCANCEL, ...
#include "platform/kernel/WinTypes.h"

#include <cstdint>

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;

using HDC = struct HDC__ *;

// A dialog procedure answers TRUE for a message it handled, FALSE otherwise;
// WM_INITDIALOG answers TRUE to have the focus set to the control in wParam.
using DLGPROC = INT_PTR (*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
using LPRECT = RECT *;

struct POINT {
    LONG x;
    LONG y;
};

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};

constexpr WORD LOWORD(std::uintptr_t value)
{
    return static_cast<WORD>(value & 0xFFFF);
}
constexpr WORD HIWORD(std::uintptr_t value)
{
    return static_cast<WORD>((value >> 16) & 0xFFFF);
}
constexpr WPARAM MAKEWPARAM(WORD low, WORD high)
{
    return static_cast<WPARAM>(low) | (static_cast<WPARAM>(high) << 16);
}

// A resource named by number rather than by text.
inline LPSTR MAKEINTRESOURCEA(WORD id)
{
    return reinterpret_cast<LPSTR>(static_cast<std::uintptr_t>(id));
}
inline bool IS_INTRESOURCE(LPCSTR name)
{
    return (reinterpret_cast<std::uintptr_t>(name) >> 16) == 0;
}

// Messages.
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_QUERYNEWPALETTE = 0x030F;
constexpr UINT WM_PALETTECHANGED = 0x0311;

// Notification codes of WM_COMMAND's high word.
constexpr WORD BN_CLICKED = 0;

// Window styles.
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_TABSTOP = 0x00010000;

// Dialog styles.
constexpr DWORD DS_SETFONT = 0x0040;
constexpr DWORD DS_MODALFRAME = 0x0080;
constexpr DWORD DS_CENTER = 0x0800;

// Button styles.
constexpr DWORD BS_PUSHBUTTON = 0x0000;
constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
constexpr DWORD BS_TYPEMASK = 0x000F;

// Show states.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;

// GetSystemMetrics.
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;

// SetWindowPos.
inline const HWND HWND_TOP = nullptr;
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOACTIVATE = 0x0010;

constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;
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
