// The dialogs and page actions that the start-up and the presenter's
// sequences reach, filled in by the wizard's pages (which lie above them):
// the splash 1124, the exit
// confirmation 1128, the register-by-phone form 1132, the exit information
// 1133, the thank-you dialog 1127, the connection-error dialog 1129 with the
// choice it keeps in the record, printing for mail-in, and the survey page's
// close and Submit. User-interface thread only.
#pragma once

#include "platform/mfc/CString.h"

// What printing returns when the buyer cancelled the print dialog.
constexpr int PRINT_CANCELLED = 1;

class WizardDialogs {
  public:
    enum class ConnectionChoice { None, PrintByMail, PromptLater, SubmitNow };

    virtual ~WizardDialogs() = default;

    // The splash dialog 1124, the wizard's main window, run modally.
    virtual void RunSplash() = 0;

    virtual int RunExitConfirmation() = 0;
    virtual int RunPhoneForm() = 0;
    virtual int RunPhoneExit() = 0;
    virtual int RunThankYou() = 0;
    // Runs a new dialog 1129 showing the text; its result.
    virtual int RunConnectError(const CString& text) = 0;
    // The choice made in the last dialog 1129.
    virtual ConnectionChoice GetConnectionChoice() = 0;
    // Prints the registration for the current survey page; 0 on success,
    // PRINT_CANCELLED when the buyer cancelled, else a failure.
    virtual int PrintRegistration() = 0;
    // The survey page closes without the exit question.
    virtual void CloseSurveyPage() = 0;
    // The survey page's Submit runs again once the caller has returned.
    virtual void SubmitAgain() = 0;
    // Dialog 1267, the connection type, shown as a plain dialog.
    virtual int RunConnectionType() = 0;

    // The installed dialogs (not owned), or NULL; install returns the
    // previous ones.
    static WizardDialogs* installed();
    static WizardDialogs* install(WizardDialogs* dialogs);
};
