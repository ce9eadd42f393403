// The dialog procedure of the launcher's two dialogs (Install or Exit, Play
// or Exit): lays the dialog out around the launcher's picture, paints the
// picture and ends with 1 for button 1 and 0 for button 2. Main thread only.
#pragma once

#include "platform/dialog/WinUser.h"

INT_PTR LauncherDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
