// The Windows-named window and dialog calls of the programs built on Qt
// Widgets (the launcher, the registration wizard): modal dialogs made from
// dialog templates, their controls, geometry, painting and message boxes.
// Only the thread that runs the dialogs (the main thread) may use them.
// Message boxes are the kernel's MessageBoxA; QtMessageBox shows them.
#pragma once

#include "platform/kernel/MessageBoxHook.h" // MessageBoxA, IDOK, IDCANCEL, ...
#include "platform/kernel/WinTypes.h"
#include "platform/winuser/WinUserTypes.h"

// Ours: before a dialog's own window or one of its controls gets a key
// press, key release or mouse press, its procedure gets this message with
// lParam pointing to the input as an MSG; TRUE swallows the input.
constexpr UINT WM_DIALOG_PRETRANSLATE = 0x03F0;

// Notification codes of WM_COMMAND's high word besides BN_CLICKED. EN_KILLFOCUS
// comes only when the user moves the focus out of an edit (Tab, Shift+Tab, a
// click), never when a message box, another window or the program takes it;
// CBN_SELCHANGE only when the user chooses an entry of a list.
constexpr WORD CBN_SELCHANGE = 1;
constexpr WORD EN_KILLFOCUS = 0x0200;

// Window styles.
constexpr DWORD WS_TABSTOP = 0x00010000;

// Dialog styles.
constexpr DWORD DS_SETFONT = 0x0040;
constexpr DWORD DS_MODALFRAME = 0x0080;
constexpr DWORD DS_CENTER = 0x0800;

// Static styles.
constexpr DWORD SS_ETCHEDHORZ = 0x0010;
constexpr DWORD SS_TYPEMASK = 0x001F;

// Combo-box styles.
constexpr DWORD CBS_DROPDOWNLIST = 0x0003;
constexpr DWORD CBS_SORT = 0x0100;

// SetWindowPos.
inline const HWND HWND_TOP = nullptr;

// A dialog procedure answers TRUE for a message it handled, FALSE otherwise;
// WM_INITDIALOG answers TRUE to have the focus set to the control in wParam.
// Runs the dialog of the module's template as a modal dialog and returns the
// value given to EndDialog; -1 when the template is missing.
INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC procedure,
                        LPARAM param);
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
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
// A context for the window (or the screen for NULL); it carries selections
// such as the palette but draws nothing outside WM_PAINT.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
// Schedules a repaint of the rectangle (the whole client area for NULL).
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);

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
// PostMessageA (WinUserTypes.h): messages reach the window on the main thread
// in the order they were posted: a dialog's procedure gets them, BM_CLICK
// clicks a button. FALSE when the program runs no Qt application.

// Runs the dialog of the module's template modelessly: shown once WM_INITDIALOG
// has been handled, until DestroyWindow; NULL when the template is missing.
HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC procedure,
                        LPARAM param);
// Hides the modeless dialog and deletes it once control returns to the event loop.
BOOL DestroyWindow(HWND window);
// Handles the messages waiting on the main thread, then returns.
void PumpWaitingMessages();

// WM_TIMER with the id reaches the dialog's procedure every interval
// (milliseconds) until KillTimer; setting an id again restarts it.
UINT_PTR SetTimer(HWND dialog, UINT_PTR id, UINT interval, void* unused);
BOOL KillTimer(HWND dialog, UINT_PTR id);

BOOL IsWindowVisible(HWND window);
// "Button", "Static", "Edit" or "ComboBox" for a control; "#32770" for a dialog.
int GetClassNameA(HWND window, LPSTR name, int size);

// Combo-box messages for SendMessageA (drop-down lists). Positions count from
// 0; CB_ERR (-1) for none. CB_FINDSTRING and CB_SELECTSTRING search, from the
// entry after wParam (from the first for -1) round to it, for the first entry
// that begins with the text without regard to case.
constexpr UINT CB_ADDSTRING = 0x0143;
constexpr UINT CB_DELETESTRING = 0x0144;
constexpr UINT CB_GETCOUNT = 0x0146;
constexpr UINT CB_GETCURSEL = 0x0147;
constexpr UINT CB_GETLBTEXT = 0x0148;
constexpr UINT CB_GETLBTEXTLEN = 0x0149;
constexpr UINT CB_INSERTSTRING = 0x014A;
constexpr UINT CB_RESETCONTENT = 0x014B;
constexpr UINT CB_FINDSTRING = 0x014C;
constexpr UINT CB_SELECTSTRING = 0x014D;
constexpr UINT CB_SETCURSEL = 0x014E;
constexpr UINT CB_GETITEMDATA = 0x0150;
constexpr UINT CB_SETITEMDATA = 0x0151;
constexpr LRESULT CB_ERR = -1;
// Limits the bytes (in the code page in force) that the user may enter in an
// edit (wParam; 0 for the default, 32767); the edit takes no character the
// code page lacks.
constexpr UINT EM_LIMITTEXT = 0x00C5;

// The combo-box and edit messages above, to the control; 0 for any other,
// CB_ERR when the window has gone.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The system menu of a dialog with WS_SYSMENU (NULL for others): the items
// the program appends to it. The window manager owns the title bar, so the
// dialog offers them as its context menu (a right click, which is then no
// WM_RBUTTONDOWN of the dialog's); choosing one sends the dialog
// WM_SYSCOMMAND with its id. revert TRUE removes the items and answers NULL.
HMENU GetSystemMenu(HWND window, BOOL revert);
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_SEPARATOR = 0x0800;
// Appends a text item (& marks its access key) or a separator to the menu.
BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, LPCSTR text);

// Ours: the control keeps its font family and size at this weight (400
// normal, 700 bold).
BOOL SetWindowFontWeight(HWND window, int weight);
