// What the wizard's pages share: focusing a control only when it is shown,
// presenting a message at once, the palette handling of the pages, their
// Escape filter and their banner painting. User-interface thread only.
#pragma once

#include "platform/mfc/CDialog.h"

// Gives the focus to the control when it exists and is visible.
void FocusIfVisible(HWND control);
// Presents message id (a warning box) and returns the presenter's answer.
int PresentNow(int id);
// True for Escape's key-down, key-up and character messages.
bool IsEscapeKey(const MSG& message);
// Selects and realises the wizard palette for the page (palette query).
BOOL RealizeWizardPalette(HWND page);
// The text holds "|" or "\".
bool HasPipeOrBackslash(const CString& text);
// Gives the control the font it has, at weight 700.
void MakeBold(HWND control);
// Sets the dialog's caption to string IDS_TITLE.
void SetPageTitle(CWnd& page);
// Gives the window the wizard's icon (IDI_WIZARD).
void SetPageIcon(CWnd& page);
// Draws the bitmap with its magenta pixels left out.
void DrawKeyedBitmap(HDC dc, int x, int y, int id);
// Shows or hides the page's control (nothing when it has none).
void ShowControl(CWnd& page, int id, bool shown);
