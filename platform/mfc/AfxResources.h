// The module whose resources (strings, dialogs, bitmaps) the program loads:
// the program's own until a language resource module replaces it. Set on the
// user-interface thread at start-up; read from any thread afterwards.
#pragma once

#include "platform/kernel/WinTypes.h"

HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE module);

// Strings of the MFC layer that the program's resources may give in its
// language (English when they have none): the print dialog's captions, its
// questions ("%s" the printer) and the label of its printer list.
constexpr UINT AFX_IDS_PRINT_CAPTION = 0xF100;
constexpr UINT AFX_IDS_PRINT_SETUP_CAPTION = 0xF101;
constexpr UINT AFX_IDS_PRINT_QUESTION = 0xF102;
constexpr UINT AFX_IDS_PRINT_SETUP_QUESTION = 0xF103;
constexpr UINT AFX_IDS_PRINTER_LABEL = 0xF104;
