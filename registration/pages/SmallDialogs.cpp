/*
 * Implements the wizard's small dialogs, which read their starting values from the registration
 * record and the system-information record. Button handlers either store a choice in the
 * registration record or end the dialog with the button's id, which the caller gets from DoModal.
 * The print-abort dialog differs: it is created modeless and polled through a flag while printing
 * goes on.
 */
#include "registration/pages/SmallDialogs.h"

#include "registration/app/CRegException.h"
#include "registration/app/RegBitmaps.h"
#include "registration/app/RegPresenter.h"
#include "registration/app/RegResources.h"
#include "registration/app/RegStrings.h"
#include "registration/app/WizardDialogs.h"
#include "registration/pages/PageSupport.h"
#include "registration/posting/CSysInfoRecord.h"
#include "registration/profiles/CRegCountry.h"
#include "registration/profiles/CRegLanguage.h"
#include "registration/record/CRegRecord.h"

#include <cstdlib>

// The connection-error dialog.

CConnectErrorDlg::CConnectErrorDlg(CWnd* parent, const CString& text)
    : CDialog(IDD_CONNECT_ERROR, parent), text_(text), record_(GetRegRecord()) {
    // The choice is reset before the dialog appears, in step with the radio button that
    // DoDataExchange checks. If the buyer touches no option, the record therefore already agrees
    // with what is shown. WizardPages::GetConnectionChoice reads it after the run.
    record_->SetChoicePromptLater();
    MapCommand(IDC_PROMPT_LATER, &CConnectErrorDlg::OnPromptLater);
    MapCommand(IDC_SUBMIT_NOW, &CConnectErrorDlg::OnSubmitNow);
    MapCommand(IDC_PRINT_AND_MAIL, &CConnectErrorDlg::OnPrintAndMail);
    MapCommand(IDC_CONNECT_ERROR_OK, &CConnectErrorDlg::OnOk);
    MapCommand(IDC_CONNECT_ERROR_CANCEL, &CConnectErrorDlg::OnCancel);
}

void CConnectErrorDlg::DoDataExchange(CDataExchange* exchange) {
    DDX_Text(exchange, IDC_CONNECT_ERROR_TEXT, text_);
    // Only the pass that fills the controls sets the default button; the saving pass must not
    // overwrite the buyer's selection.
    if (!exchange->m_bSaveAndValidate)
        CheckDlgButton(m_hWnd, IDC_PROMPT_LATER, BST_CHECKED);
}

BOOL CConnectErrorDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetPageTitle(*this);
    return TRUE;
}

// Returning TRUE marks the message as handled, so Escape never reaches the dialog's own handling
// and cannot cancel it. While the dialog is hidden nothing is filtered.
BOOL CConnectErrorDlg::PreTranslateMessage(MSG* message) {
    return IsWindowVisible() && IsEscapeKey(*message);
}

void CConnectErrorDlg::OnPromptLater() {
    record_->SetChoicePromptLater();
}

void CConnectErrorDlg::OnSubmitNow() {
    record_->SetChoiceSubmitNow();
}

void CConnectErrorDlg::OnPrintAndMail() {
    record_->SetChoicePrintAndMail();
}

// The exit confirmation.

CExitConfirmDlg::CExitConfirmDlg(CWnd* parent)
    : CDialog(IDD_EXIT_CONFIRMATION, parent), registerLater_(GetRegRecord()->GetRegisterLater()) {
    MapCommand(IDC_EXIT_LEAVE, &CExitConfirmDlg::OnYes);
    MapCommand(IDC_EXIT_STAY, &CExitConfirmDlg::OnNo);
}

void CExitConfirmDlg::DoDataExchange(CDataExchange* exchange) {
    DDX_Check(exchange, IDC_REMIND_LATER, registerLater_);
}

BOOL CExitConfirmDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetPageTitle(*this);
    return TRUE;
}

// The box is read from the control itself, not from registerLater_, and before EndDialog, while
// the control still exists.
void CExitConfirmDlg::OnYes() {
    if (IsDlgButtonChecked(m_hWnd, IDC_REMIND_LATER) == BST_CHECKED)
        ScheduleReminderOrWarn();
    EndDialog(IDC_EXIT_LEAVE);
}

// Staying in the wizard stores the tick in the record as 1 or 0, where the constructor picks it up
// when the dialog is next made. Closing by OnCancel comes here too, so it counts as staying.
void CExitConfirmDlg::OnNo() {
    GetRegRecord()->SetRegisterLater(
        IsDlgButtonChecked(m_hWnd, IDC_REMIND_LATER) == BST_CHECKED ? 1 : 0);
    EndDialog(IDC_EXIT_STAY);
}

// Dialogs whose buttons end them.

CPlainDlg::CPlainDlg(UINT templateId, std::initializer_list<int> buttons, CWnd* parent)
    : CDialog(templateId, parent) {
    // The id is captured by value, because the handlers run long after this loop variable is gone.
    for (int id : buttons)
        MapHandler(id, [this, id] { EndDialog(id); });
}

BOOL CPlainDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetPageTitle(*this);
    return TRUE;
}

CPrivacyDlg::CPrivacyDlg(CWnd* parent)
    : CPlainDlg(IDD_PRIVACY, {IDC_PRIVACY_OK}, parent), statement_(BuildStatement()) {}

// Joins the resource strings into five blocks with an empty line between them. Strings within one
// block are joined without a separator, so any space needed there has to be in the resources.
CString CPrivacyDlg::BuildStatement() {
    CString statement = LoadRegString(IDS_PRIVACY_HEADING) +
                        LoadRegString(IDS_PRIVACY_WHAT_IS_KEPT) +
                        LoadRegString(IDS_PRIVACY_WHAT_IS_KEPT_MORE);
    statement += "\n\n" + LoadRegString(IDS_PRIVACY_WHERE_IT_IS_KEPT) +
                 LoadRegString(IDS_PRIVACY_WHERE_IT_IS_KEPT_MORE) +
                 LoadRegString(IDS_PRIVACY_MACHINE);
    statement += "\n\n" + LoadRegString(IDS_PRIVACY_MARKETING);
    statement += "\n\n" + LoadRegString(IDS_PRIVACY_ACCESS);
    statement += "\n\n" + LoadRegString(IDS_TRADEMARK);
    return statement;
}

void CPrivacyDlg::DoDataExchange(CDataExchange* exchange) {
    DDX_Text(exchange, IDC_PRIVACY_TEXT, statement_);
}

CThankYouDlg::CThankYouDlg(CWnd* parent) : CPlainDlg(IDD_THANK_YOU, {IDC_THANK_YOU_EXIT}, parent) {}

// The base version runs first and sets the title. The heading is made bold only for languages that
// ask for it.
BOOL CThankYouDlg::OnInitDialog() {
    CPlainDlg::OnInitDialog();
    RealizeWizardPalette(m_hWnd);
    SetPageIcon(*this);
    if (GetCurrentLanguage()->UsesBoldHeadings())
        MakeBold(GetDlgItem(IDC_THANK_YOU_HEADING)->m_hWnd);
    return TRUE;
}

// Answers the palette query with the helper's result; other messages go on to the base class.
BOOL CThankYouDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_QUERYNEWPALETTE)
        return RealizeWizardPalette(m_hWnd);
    return CPlainDlg::OnMessage(message, wParam, lParam);
}

// The register-by-phone form.

namespace {

// Runs parallel to values_: entry i here is the control that shows values_[i]. Reordering or
// inserting an id means changing the indexes in the constructor and fieldCount as well.
const int phoneFormFields[] = {
    IDC_PHONE_FORM_PRODUCT_NAME,  IDC_PHONE_FORM_PRODUCTS, IDC_PHONE_FORM_EMAIL,
    IDC_PHONE_FORM_EMAIL_MESSAGE, IDC_PHONE_FORM_REASON,   IDC_PHONE_FORM_INDUSTRY,
    IDC_PHONE_FORM_EMPLOYEES,     IDC_PHONE_FORM_OS,       IDC_PHONE_FORM_OS_VERSION,
    IDC_PHONE_FORM_LOCATION,      IDC_PHONE_FORM_BENEFITS, IDC_PHONE_FORM_CLIENT_NUMBER,
    IDC_PHONE_FORM_VERSION};

} // namespace

CPhoneFormDlg::CPhoneFormDlg(CWnd* parent)
    : CPlainDlg(IDD_PHONE_FORM, {IDC_PHONE_FORM_NEXT}, parent) {
    CRegRecord* record = GetRegRecord();
    const CSysInfoRecord* info = GetSysInfoRecord();
    values_[0] = info->GetProdName();
    // A count that is not a number becomes 0 and lists no products. A count of 2 appends the
    // values of "prod1" and "prod2", each with a space in front.
    const int products = std::atoi(info->GetNumOfProds());
    for (int n = 1; n <= products; ++n)
        values_[1] += " " + info->GetValue("prod" + CString(std::to_string(n)));
    values_[2] = record->GetEmail();
    values_[9] = record->GetQ10();
    values_[10] = record->GetQ11();
    values_[11] = record->GetRegistrationNumber();
    values_[12] = CSysInfoRecord::GetToolVersion();
    // The number of the country chosen on the contact page.
    if (const CRegCountry* country =
            GetCountryProfile(record->GetAddressFields().GetCountryIndex()))
        message_ = LoadRegString(IDS_PHONE_SEQUENCE) + LoadRegString(IDS_PHONE_NUMBER_LEAD) +
                   country->GetPhoneNumber();
}

void CPhoneFormDlg::DoDataExchange(CDataExchange* exchange) {
    for (int i = 0; i < fieldCount; ++i)
        DDX_Text(exchange, phoneFormFields[i], values_[i]);
    // The message is empty when the constructor found no profile for the chosen country; the
    // control then keeps the text it has.
    if (!message_.IsEmpty())
        GetDlgItem(IDC_PHONE_FORM_MESSAGE)->SetWindowText(message_);
}

// The print-abort dialog.

BOOL CPrintAbortDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetPageTitle(*this);
    return TRUE;
}

// Clearing the flag first lets the same object serve another printout after one that was stopped.
void CPrintAbortDlg::Show() {
    aborted_ = false;
    Create();
}

bool CPrintAbortDlg::PumpAndCheckAborted() {
    PumpWaitingMessages();
    return aborted_;
}

// The flag outlives the window, so the next PumpAndCheckAborted still reports the stop after the
// dialog has gone.
void CPrintAbortDlg::OnAbort() {
    aborted_ = true;
    DestroyWindow();
}
