/*
 * Connects the rest of the program to the concrete dialogs through the WizardDialogs interface.
 * Constructing the object installs it and gives the record its source of system information;
 * destroying it undoes both. Most Run methods build a dialog on the stack, run it modally and
 * return the id that ended it, while the survey page is reached through CSurveyPage::Current,
 * which may be null.
 */
#include "registration/pages/WizardPages.h"

#include "platform/mfc/CWinApp.h"
#include "registration/app/ConnectionTypeDialog.h"
#include "registration/app/RegResources.h"
#include "registration/pages/CSplashDlg.h"
#include "registration/pages/CSurveyPage.h"
#include "registration/pages/RegPrint.h"
#include "registration/pages/SmallDialogs.h"
#include "registration/posting/CSysInfoRecord.h"
#include "registration/record/CRegRecord.h"

namespace {

// What the record reads of the system-information record.
class SystemInfo : public RegSystemInfo {
  public:
    CString GetToolVersion() const override { return CSysInfoRecord::GetToolVersion(); }
    CString GetProdName() const override { return GetSysInfoRecord()->GetProdName(); }
    CString GetNumOfProds() const override { return GetSysInfoRecord()->GetNumOfProds(); }
    CString GetValue(const CString& key) const override {
        return GetSysInfoRecord()->GetValue(key);
    }
};

// Has static storage, so the pointer handed to SetRegSystemInfo stays valid while a WizardPages
// exists.
SystemInfo systemInfo;

} // namespace

WizardPages::WizardPages() {
    previous_ = install(this);
    SetRegSystemInfo(&systemInfo);
}

// Puts back the instance that was installed before this one, so nested instances must be destroyed
// in reverse order of construction.
WizardPages::~WizardPages() {
    SetRegSystemInfo(nullptr);
    install(previous_);
}

void WizardPages::RunSplash() {
    CSplashDlg splash;
    splash.DoModal();
}

int WizardPages::RunExitConfirmation() {
    CExitConfirmDlg dialog;
    return static_cast<int>(dialog.DoModal());
}

int WizardPages::RunPhoneForm() {
    CPhoneFormDlg dialog;
    return static_cast<int>(dialog.DoModal());
}

int WizardPages::RunPhoneExit() {
    CPlainDlg dialog(IDD_PHONE_EXIT, {IDC_PHONE_EXIT_BACK, IDC_PHONE_EXIT_NEXT});
    return static_cast<int>(dialog.DoModal());
}

int WizardPages::RunThankYou() {
    CThankYouDlg dialog;
    return static_cast<int>(dialog.DoModal());
}

int WizardPages::RunConnectError(const CString& text) {
    CConnectErrorDlg dialog(nullptr, text);
    return static_cast<int>(dialog.DoModal());
}

// Reads what the connection-error dialog left in the record; anything but print or submit counts
// as prompt-me-later.
WizardDialogs::ConnectionChoice WizardPages::GetConnectionChoice() {
    const CRegRecord* record = GetRegRecord();
    if (record->IsChoicePrintAndMail())
        return ConnectionChoice::PrintByMail;
    if (record->IsChoiceSubmitNow())
        return ConnectionChoice::SubmitNow;
    return ConnectionChoice::PromptLater;
}

int WizardPages::PrintRegistration() {
    CPrintAbortDlg abort;
    CSurveyPage* page = CSurveyPage::Current();
    // The leading :: selects the free function; without it the name would find this method. A null
    // page means printing without an owner window.
    return ::PrintRegistration(page, abort);
}

void WizardPages::CloseSurveyPage() {
    if (CSurveyPage* page = CSurveyPage::Current())
        page->CloseWithoutAsking();
}

void WizardPages::SubmitAgain() {
    // The click is posted, not sent, so this returns before the page handles it and the submission
    // does not run inside the caller.
    if (CSurveyPage* page = CSurveyPage::Current())
        PostMessageA(GetDlgItem(page->m_hWnd, IDC_SUBMIT), BM_CLICK, 0, 0);
}

int WizardPages::RunConnectionType() {
    CWinApp* app = AfxGetApp();
    return RunConnectionTypeDialog(app ? app->m_pMainWnd : nullptr);
}
