/*
 * Gathers small helpers that the pages and dialogs call with a window handle or a CWnd: focus,
 * captions, icons, fonts, palette, keyed bitmaps and text checks. They keep no state of their own
 * between calls.
 */
#include "registration/pages/PageSupport.h"

#include "registration/app/CRegException.h"
#include "registration/app/CharacterChecks.h"
#include "registration/app/RegBitmaps.h"
#include "registration/app/RegPresenter.h"
#include "registration/app/RegResources.h"
#include "registration/app/RegStrings.h"

void FocusIfVisible(HWND control) {
    if (control != nullptr && IsWindowVisible(control))
        SetFocus(control);
}

int PresentNow(int id) {
    CRegException message(id);
    return ReportRegException(&message);
}

bool IsEscapeKey(const MSG& message) {
    return (message.message == WM_KEYDOWN || message.message == WM_KEYUP ||
            message.message == WM_CHAR) &&
           message.wParam == VK_ESCAPE;
}

// The result can be returned as the answer to WM_QUERYNEWPALETTE. FALSE means that no palette was
// loaded or that realizing it changed no system entry, so there is nothing to redraw.
BOOL RealizeWizardPalette(HWND page) {
    HPALETTE palette = LoadBitmapPalette(IDB_WIZARD);
    if (palette == nullptr)
        return FALSE;
    HDC dc = GetDC(page);
    HPALETTE previous = SelectPalette(dc, palette, FALSE);
    UINT changed = RealizePalette(dc);
    // The DC gets its former palette back before it is released.
    SelectPalette(dc, previous, FALSE);
    ReleaseDC(page, dc);
    if (changed == 0)
        return FALSE;
    InvalidateRect(page, nullptr, TRUE);
    return TRUE;
}

bool HasPipeOrBackslash(const CString& text) {
    return FindPipeOrBackslash(text) >= 0;
}

void MakeBold(HWND control) {
    SetWindowFontWeight(control, 700);
}

void SetPageTitle(CWnd& page) {
    page.SetWindowText(LoadRegString(IDS_TITLE));
}

void SetPageIcon(CWnd& page) {
    // Magenta's red and blue bytes are equal, so 0xFF00FF means the same in RGB and in COLORREF's
    // blue-green-red order.
    SetWindowIconFromBitmap(page.m_hWnd, IDI_WIZARD, 0xFF00FF);
}

void DrawKeyedBitmap(HDC dc, int x, int y, int id) {
    DrawTransparentBitmap(dc, x, y, id, 0xFF00FF);
}

void ShowControl(CWnd& page, int id, bool shown) {
    if (CWnd* control = page.GetDlgItem(id))
        control->ShowWindow(shown ? SW_SHOWNORMAL : SW_HIDE);
}
