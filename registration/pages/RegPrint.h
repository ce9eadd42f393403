// Printing the registration for mail-in: the print dialog picks a printer,
// and the printed form's lines go out as text pages, 10-point DejaVu Sans (12
// point for Polish and Czech), a left margin of at least 37.5 mm and a top
// one of at least 25 mm, with a dialog that lets the buyer stop the printout.
// User-interface thread only.
#pragma once

#include "platform/mfc/CDialog.h"

// The "Press cancel to stop printing." dialog, shown while a printout runs.
class PrintAbortDialog {
  public:
    virtual ~PrintAbortDialog() = default;
    virtual void Show() = 0;
    // Handles the messages waiting for it; true once the buyer pressed Cancel.
    virtual bool PumpAndCheckAborted() = 0;
    virtual void Destroy() = 0;
};

// 0 when printed; PRINT_CANCELLED when the buyer cancelled the print dialog;
// -1 without a printer; -2 when the spooler failed or the buyer stopped it.
int PrintRegistration(CWnd* owner, PrintAbortDialog& abort);
