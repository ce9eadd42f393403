// The print dialog goes through one replaceable hook, as message boxes do:
// tests install a scripted one; without any, a message box asks whether to
// print on the printer. Called on the thread that asked for the dialog.
#pragma once

#include "platform/kernel/WinTypes.h"

class PrintDialogHook {
  public:
    virtual ~PrintDialogHook() = default;
    // True when the user confirms printing (or, for setup, the printer).
    virtual bool confirm(HWND owner, const char* printerName, bool setup) = 0;

    // Installs a hook (not owned; it must outlive its use) and returns the one
    // it replaces; null puts the message box back.
    static PrintDialogHook* install(PrintDialogHook* hook);
    static PrintDialogHook& current();
};
