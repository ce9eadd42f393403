// The registration wizard's application object: start-up parses the
// options, removes the wizard's own reminder, chooses the user-interface
// language (from the lang option or the locale) with its resources, starts
// COM and runs the splash dialog; every other window is a modal dialog
// opened from inside that run, and the program ends when it returns. One
// instance, on the user-interface thread.
#pragma once

#include "platform/dialog/WinGdi.h"
#include "platform/mfc/CWinApp.h"
#include "registration/app/RegOptions.h"

class CRegApp : public CWinApp {
  public:
    BOOL InitInstance() override;
    int ExitInstance() override;

    const CRegCommandLineInfo& GetCommandLineInfo() const { return commandLine_; }
    HPALETTE GetPalette() const { return palette_; }
    int GetPrintAborted() const { return printAborted_; }
    void SetPrintAborted(int aborted) { printAborted_ = aborted; }
    HWND GetPrintAbortDialog() const { return printAbortDialog_; }
    void SetPrintAbortDialog(HWND dialog) { printAbortDialog_ = dialog; }
    HWND GetSurveyPage() const { return surveyPage_; }
    void SetSurveyPage(HWND page) { surveyPage_ = page; }

  private:
    void ChooseLanguage();

    CRegCommandLineInfo commandLine_;
    int printAborted_ = 0;
    HWND printAbortDialog_ = nullptr;
    HWND surveyPage_ = nullptr;
    HPALETTE palette_ = nullptr;
};

// Deletes the wizard's singletons at exit (the product profile and the
// product-description file reader).
void ReleaseSingletons();
