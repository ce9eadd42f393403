// The print dialog goes through one replaceable hook, as message boxes do:
// tests install a scripted one; without any, a message box asks whether to
// print on the printer. Called on the thread that asked for the dialog.
#pragma once

#include "platform/kernel/WinTypes.h"

#include <string>

// What the standard print dialog says; "%s" stands for the printer's name.
// A program in another language gives its own.
struct PrintDialogTexts {
    std::string printCaption = "Print";
    std::string setupCaption = "Print Setup";
    std::string printQuestion = "Print on %s?";
    std::string setupQuestion = "Use the printer %s?";
    std::string printerLabel = "Printer:";
};

class PrintDialogHook {
  public:
    virtual ~PrintDialogHook() = default;
    // True when the user confirms printing (or, for setup, the printer).
    virtual bool confirm(HWND owner, const char* printerName, bool setup) = 0;

    // Installs a hook (not owned; it must outlive its use) and returns the one
    // it replaces; null puts the message box back.
    static PrintDialogHook* install(PrintDialogHook* hook);
    static PrintDialogHook& current();

    // The texts of the standard dialog. Set and read on the thread that
    // shows the dialogs.
    static void setTexts(PrintDialogTexts texts);
    static const PrintDialogTexts& texts();
};
