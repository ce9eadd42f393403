/*
 * Decides from an exception's message id how it is shown, and runs the message box or dialog
 * sequence for it. ReportRegException is the entry point: presentationOf picks the kind, and the
 * result is the button or dialog result, or 0 when nothing was shown. The windows themselves are
 * reached through the installed WizardDialogs pointer, and without one the dialog sequences do
 * nothing, while message boxes still work. The sequences can report further exceptions through the
 * same entry point.
 */
#include "registration/app/RegPresenter.h"

#include "platform/kernel/MessageBoxHook.h"
#include "platform/mfc/CWinApp.h"
#include "registration/app/RegOptions.h"
#include "registration/app/RegResources.h"
#include "registration/app/RegStrings.h"
#include "registration/app/RegisterLater.h"
#include "registration/app/WizardDialogs.h"

namespace {

WizardDialogs* dialogs = nullptr;

enum class Presentation { Nothing, Warning, YesNo, Exit, Phone, ConnectError };

// An id that matches no test here shows nothing and makes ReportRegException return 0, so a new
// message must be added to one of the groups.
Presentation presentationOf(int id) {
    if ((id >= 102 && id <= 109) || id == 111 || id == 112 || id == 113 || id == 114 || id == 123 ||
        id == 125 || id == 126 || id == 133 || id == 134 || id == 605 || id == 606 || id == 935 ||
        id == IDS_REMINDER_FAILED || id == IDS_ANSWERS_NOT_SAVED || id == IDS_SETTINGS_REFUSED)
        return Presentation::Warning;
    if (id == 115 || id == 124 || (id >= 135 && id <= 137) || (id >= 601 && id <= 603))
        return Presentation::YesNo;
    if (id == IDS_CONNECTION_ERROR)
        return Presentation::ConnectError;
    if (id == IDS_PHONE_SEQUENCE)
        return Presentation::Phone;
    if (id == IDS_EXIT_CONFIRMATION)
        return Presentation::Exit;
    return Presentation::Nothing;
}

int showBox(const CString& text, UINT buttons) {
    CWinApp* app = AfxGetApp();
    // Without an application object the box has no owner window.
    return MessageBoxA(app ? app->m_pMainWnd : nullptr, text, LoadRegString(IDS_TITLE),
                       MB_ICONEXCLAMATION | buttons);
}

int phoneSequence() {
    if (!dialogs)
        return 0;
    dialogs->RunPhoneForm();
    int result = dialogs->RunPhoneExit();
    // Back starts the sequence again through a nested report, whose result is passed out. The
    // thank-you window therefore appears once, after the run that ends without Back. The exception
    // is a local object, so it must not be deleted.
    if (result == IDC_PHONE_EXIT_BACK) {
        CRegException again(IDS_PHONE_SEQUENCE);
        return ReportRegException(&again);
    }
    dialogs->RunThankYou();
    return result;
}

int connectErrorSequence(const CString& text) {
    if (!dialogs)
        return 0;
    // Records what to do with the survey page once the loop is over; leaving the dialog by
    // anything but OK keeps None, and the page is left alone.
    enum class Pending { None, ClosePage, SubmitAgain } pending = Pending::None;
    CString shown = text;
    int result;
    for (;;) {
        result = dialogs->RunConnectError(shown);
        if (result != IDC_CONNECT_ERROR_OK)
            break;
        WizardDialogs::ConnectionChoice choice = dialogs->GetConnectionChoice();
        if (choice == WizardDialogs::ConnectionChoice::PrintByMail) {
            const int printed = dialogs->PrintRegistration();
            if (printed == PRINT_CANCELLED)
                continue;
            if (printed != 0) {
                // Any other printing failure shows the dialog again with this text in place of the
                // original error.
                shown = LoadRegString(IDS_NO_PRINTER);
                continue;
            }
            pending = Pending::ClosePage;
        } else if (choice == WizardDialogs::ConnectionChoice::PromptLater) {
            ScheduleReminderOrWarn();
            pending = Pending::ClosePage;
            FinishWithoutConnection();
        } else if (choice == WizardDialogs::ConnectionChoice::SubmitNow) {
            pending = Pending::SubmitAgain;
        }
        break;
    }
    if (pending == Pending::ClosePage)
        dialogs->CloseSurveyPage();
    else if (pending == Pending::SubmitAgain)
        dialogs->SubmitAgain();
    return result;
}

} // namespace

WizardDialogs* WizardDialogs::installed() {
    return dialogs;
}

// Returns the previous pointer so that the caller can put it back later; nothing is deleted here.
WizardDialogs* WizardDialogs::install(WizardDialogs* replacement) {
    WizardDialogs* previous = dialogs;
    dialogs = replacement;
    return previous;
}

// The exception stays the caller's: some callers pass a local object, and InitInstance deletes its
// own afterwards.
int ReportRegException(CRegException* exception) {
    switch (presentationOf(exception->GetMessageId())) {
    case Presentation::Warning:
        return showBox(exception->GetText(), MB_OK);
    case Presentation::YesNo:
        return showBox(exception->GetText(), MB_YESNO);
    case Presentation::Exit:
        return dialogs ? dialogs->RunExitConfirmation() : 0;
    case Presentation::Phone:
        return phoneSequence();
    case Presentation::ConnectError:
        return connectErrorSequence(exception->GetText());
    case Presentation::Nothing:
        break;
    }
    return 0;
}

void FinishWithoutConnection() {
    // Applies when the connect option is "no"; with its default "Yes" this returns at once.
    if (GetConnectOption().CompareNoCase("no") != 0 || !dialogs)
        return;
    if (GetThankYouOption().CompareNoCase("yes") == 0)
        dialogs->RunThankYou();
    if (GetJavaConnectOption().CompareNoCase("yes") == 0)
        dialogs->RunConnectionType();
}

void ScheduleReminderOrWarn() {
    // Scheduling is tried first whatever the option says; registerLater=no merely silences the
    // warning about a failure.
    if (ScheduleRegisterLater(14, 0, 0) || GetRegisterLaterOption().CompareNoCase("no") == 0)
        return;
    CRegException warning(IDS_REMINDER_FAILED);
    ReportRegException(&warning);
}
