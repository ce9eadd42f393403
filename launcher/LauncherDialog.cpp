/*
 * Fits a two-button dialog around the launcher's picture and handles its messages. At
 * WM_INITDIALOG layOut sizes the window from the bitmap's dimensions, so the bitmap has to be
 * loaded before the dialog opens. Painting draws the picture at the margin that layOut reserved,
 * and a button ends the dialog with its result. Both palette messages go through realizePalette,
 * which repaints when colours have changed.
 */
#include "launcher/LauncherDialog.h"

#include "launcher/LauncherBitmap.h"
#include "launcher/LauncherResources.h"
#include "platform/dialog/WinGdi.h"

namespace {

constexpr int margin = 11;

int width(const RECT& rect) {
    return rect.right - rect.left;
}

int height(const RECT& rect) {
    return rect.bottom - rect.top;
}

// The picture 11 pixels from the left, top and right edges; the buttons
// 11 pixels apart, centred as a pair, 11 pixels above the bottom edge.
void layOut(HWND dialog) {
    RECT outer{}, client{}, first{}, second{};
    HWND button1 = GetDlgItem(dialog, IDC_LAUNCH);
    HWND button2 = GetDlgItem(dialog, IDC_EXIT);
    GetWindowRect(dialog, &outer);
    GetClientRect(dialog, &client);
    GetClientRect(button1, &first);
    GetClientRect(button2, &second);
    int w1 = width(first), h1 = height(first), w2 = width(second), h2 = height(second);

    int clientWidth = LauncherBitmapWidth() + 2 * margin;
    // Four margins: one above the picture, two between picture and buttons, one below the buttons.
    int clientHeight = LauncherBitmapHeight() + h1 + 4 * margin;
    // Outer size minus client size is the frame and caption, which MoveWindow needs added.
    MoveWindow(dialog, outer.left, outer.top, clientWidth + width(outer) - width(client),
               clientHeight + height(outer) - height(client), FALSE);

    GetClientRect(dialog, &client);
    // With a client width of 322 and two buttons of 75, x1 is (322 - 75 - 75 - 11) / 2 = 80 and
    // the second button starts at 166.
    int x1 = (width(client) - w1 - w2 - margin) / 2;
    SetWindowPos(button1, nullptr, x1, height(client) - h1 - margin, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER);
    SetWindowPos(button2, nullptr, x1 + w1 + margin, height(client) - h2 - margin, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER);

    // Read again, since centring needs the size set above.
    GetWindowRect(dialog, &outer);
    SetWindowPos(dialog, nullptr, GetSystemMetrics(SM_CXSCREEN) / 2 - width(outer) / 2,
                 GetSystemMetrics(SM_CYSCREEN) / 2 - height(outer) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER);
}

// Realizes the launcher palette for the dialog; the number of entries that changed.
UINT realizePalette(HWND dialog) {
    HDC dc = GetDC(dialog);
    HPALETTE previous = SelectPalette(dc, LauncherPalette(), FALSE);
    // Only this first count is returned; the second realization merely restores the previous
    // palette.
    UINT changed = RealizePalette(dc);
    SelectPalette(dc, previous, TRUE);
    RealizePalette(dc);
    ReleaseDC(dialog, dc);
    if (changed > 0)
        InvalidateRect(dialog, nullptr, TRUE);
    return changed;
}

} // namespace

INT_PTR LauncherDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        layOut(dialog);
        return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(dialog, &paint);
        DrawLauncherBitmap(dc, margin, margin);
        EndPaint(dialog, &paint);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_LAUNCH) {
            EndDialog(dialog, 1);
            return TRUE;
        }
        if (LOWORD(wParam) == IDC_EXIT) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        return FALSE;
    case WM_QUERYNEWPALETTE:
        return realizePalette(dialog);
    case WM_PALETTECHANGED:
        // The window that changed the palette must not answer its own message, or it would realize
        // again without end.
        if (reinterpret_cast<HWND>(wParam) == dialog)
            return FALSE;
        return realizePalette(dialog);
    default:
        return FALSE;
    }
}
