/*
 * Shows a modal dialog whose procedure does nothing but close it on OK or Cancel, handing the
 * button's id back as the result.
 */
#include "registration/app/ConnectionTypeDialog.h"

#include "platform/dialog/WinUser.h"
#include "registration/app/RegBitmaps.h"
#include "registration/app/RegResources.h"

namespace {

INT_PTR connectionTypeProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    // TRUE lets the dialog manager set the initial focus itself.
    if (message == WM_INITDIALOG)
        return TRUE;
    // The low word of wParam is the control's id.
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

} // namespace

int RunConnectionTypeDialog(HWND owner) {
    return static_cast<int>(DialogBoxParamA(
        GetResourceModule(), MAKEINTRESOURCEA(IDD_CONNECTION_TYPE), owner, connectionTypeProc, 0));
}
