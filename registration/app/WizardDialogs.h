// The dialogs and page actions that the start-up and the presenter's
// sequences reach, filled in by the wizard's pages (which lie above them):
// the splash (IDD_SPLASH), the exit confirmation (IDD_EXIT_CONFIRMATION), the
// register-by-phone form (IDD_PHONE_FORM), the exit information
// (IDD_PHONE_EXIT), the thank-you dialog (IDD_THANK_YOU), the connection-error
// dialog (IDD_CONNECT_ERROR) with the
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

    // The splash dialog IDD_SPLASH, the wizard's main window, run modally.
    virtual void RunSplash() = 0;

    virtual int RunExitConfirmation() = 0;
    virtual int RunPhoneForm() = 0;
    virtual int RunPhoneExit() = 0;
    virtual int RunThankYou() = 0;
    // Runs a new connection-error dialog showing the text; its result.
    virtual int RunConnectError(const CString& text) = 0;
    // The choice made in the last connection-error dialog.
    virtual ConnectionChoice GetConnectionChoice() = 0;
    // Prints the registration for the current survey page; 0 on success,
    // PRINT_CANCELLED when the buyer cancelled, else a failure.
    virtual int PrintRegistration() = 0;
    // The survey page closes without the exit question.
    virtual void CloseSurveyPage() = 0;
    // The survey page's Submit runs again once the caller has returned.
    virtual void SubmitAgain() = 0;
    // The connection-type dialog (IDD_CONNECTION_TYPE), shown as a plain dialog.
    virtual int RunConnectionType() = 0;

    // The installed dialogs (not owned), or NULL; install returns the
    // previous ones.
    static WizardDialogs* installed();
    static WizardDialogs* install(WizardDialogs* dialogs);
};
