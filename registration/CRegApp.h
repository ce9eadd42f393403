// The registration wizard's application object: start-up parses the
// options, removes the wizard's own reminder, chooses the user-interface
// language (from the lang option or the locale) with its resources, starts
// COM and runs the splash dialog; every other window is a modal dialog
// opened from inside that run, and the program ends when it returns. One
// instance, on the user-interface thread.
#pragma once

#include "platform/mfc/CWinApp.h"
#include "registration/app/RegOptions.h"

class CRegApp : public CWinApp {
  public:
    BOOL InitInstance() override;
    int ExitInstance() override;

  private:
    void ChooseLanguage();

    CRegCommandLineInfo commandLine_;
};

// Deletes the wizard's singletons at exit (the product profile and the
// product-description file reader).
void ReleaseSingletons();
