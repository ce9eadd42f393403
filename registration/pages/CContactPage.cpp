/*
 * Moves the buyer's details from the registration record into the contact page and back again. The
 * constructor reads the record and maps the commands, DoDataExchange ties the values to the
 * controls, and leaving a field runs its check through Leaving. Next repeats CheckOwnFields, whose
 * complaints arrive as exceptions and go through RouteMessage, until everything passes or the
 * buyer has to correct something. The checking_ flag is shared by both ways of checking, so that
 * only one of them shows messages at a time.
 */
#include "registration/pages/CContactPage.h"

#include "registration/app/CRegException.h"
#include "registration/app/CharacterChecks.h"
#include "registration/app/RegPresenter.h"
#include "registration/app/RegResources.h"
#include "registration/app/RegStrings.h"
#include "registration/app/WizardDialogs.h"
#include "registration/pages/CSplashDlg.h"
#include "registration/pages/CSurveyPage.h"
#include "registration/pages/PageSupport.h"
#include "registration/pages/SmallDialogs.h"
#include "registration/profiles/CRegLanguage.h"
#include "registration/profiles/CRegProduct.h"
#include "registration/record/CRegRecord.h"

namespace {

constexpr int IDYES_ANSWER = 6;
constexpr int IDS_EMAIL_WANTED = 115;
constexpr int IDS_EMAIL_FORM = 124;
constexpr int IDS_NO_PHONE = 135;

CString textOf(const CWnd& edit) {
    CString text;
    edit.GetWindowText(text);
    return text;
}

} // namespace

CContactPage::CContactPage(CWnd* parent)
    : BannerPage(IDD_CONTACT, parent), record_(GetRegRecord()),
      name_(std::make_unique<CContactNameCtrl>(*this)),
      address_(std::make_unique<CContactAddressCtrl>(*this)),
      phone_(std::make_unique<CContactPhoneCtrl>(*this)), language_(GetCurrentLanguage()) {
    // For a product with its own survey the job title box holds the school name, and company_
    // stays empty.
    if (GetCurrentProduct()->HasOwnSurvey()) {
        jobTitle_ = record_->GetSchoolName();
    } else {
        jobTitle_ = record_->GetJobTitle();
        company_ = record_->GetCompany();
    }
    email_ = record_->GetEmail();
    permission_ = record_->GetContactPermission();
    MapCommand(IDC_CONTACT_NEXT, &CContactPage::OnNext);
    MapCommand(IDC_CONTACT_BACK, &CContactPage::OnBack);
    MapCommand(IDC_CONTACT_EXIT, &CContactPage::OnExit);
    MapCommand(IDC_PRIVACY, &CContactPage::OnPrivacy);
    MapCommand(IDC_COUNTRY, &CContactPage::OnCountryChanged, CBN_SELCHANGE);
    // The check is a template argument, so each mapping is a plain member function without
    // parameters that still passes through Leaving.
    MapCommand(IDC_FIRST_NAME, &CContactPage::LeavingField<&CContactPage::CheckFirstName>,
               EN_KILLFOCUS);
    MapCommand(IDC_INITIAL, &CContactPage::LeavingField<&CContactPage::CheckInitial>, EN_KILLFOCUS);
    MapCommand(IDC_LAST_NAME, &CContactPage::LeavingField<&CContactPage::CheckLastName>,
               EN_KILLFOCUS);
    MapCommand(IDC_SECOND_LINE, &CContactPage::LeavingField<&CContactPage::CheckSecondLine>,
               EN_KILLFOCUS);
    MapCommand(IDC_STREET, &CContactPage::LeavingField<&CContactPage::CheckStreet>, EN_KILLFOCUS);
    MapCommand(IDC_CITY, &CContactPage::LeavingField<&CContactPage::CheckCity>, EN_KILLFOCUS);
    MapCommand(IDC_POSTAL_CODE, &CContactPage::LeavingField<&CContactPage::CheckPostalCode>,
               EN_KILLFOCUS);
    MapCommand(IDC_PHONE, &CContactPage::LeavingField<&CContactPage::CheckPhone>, EN_KILLFOCUS);
    MapCommand(IDC_EXTENSION, &CContactPage::LeavingField<&CContactPage::CheckExtension>,
               EN_KILLFOCUS);
    MapCommand(IDC_JOB_TITLE, &CContactPage::LeavingField<&CContactPage::CheckJobTitle>,
               EN_KILLFOCUS);
    MapCommand(IDC_COMPANY, &CContactPage::LeavingField<&CContactPage::CheckCompany>, EN_KILLFOCUS);
    MapCommand(IDC_EMAIL, &CContactPage::LeavingField<&CContactPage::CheckEmail>, EN_KILLFOCUS);
}

void CContactPage::DoDataExchange(CDataExchange* exchange) {
    name_->DoDataExchange(exchange);
    address_->DoDataExchange(exchange);
    phone_->DoDataExchange(exchange);
    DDX_Control(exchange, IDC_JOB_TITLE, jobTitleEdit_);
    DDX_Control(exchange, IDC_COMPANY, companyEdit_);
    DDX_Control(exchange, IDC_EMAIL, emailEdit_);
    DDX_Control(exchange, IDC_CONTACT_PERMISSION, permissionBox_);
    const bool ownSurvey = GetCurrentProduct()->HasOwnSurvey();
    // The school name shares this box and gets 60 where a job title gets 30.
    DDX_Text(exchange, IDC_JOB_TITLE, jobTitle_, ownSurvey ? 60 : 30);
    DDX_Text(exchange, IDC_EMAIL, email_, 60);
    DDX_Text(exchange, IDC_COMPANY, company_, 50);
    DDX_Check(exchange, IDC_CONTACT_PERMISSION, permission_);
    CheckDlgButton(m_hWnd, IDC_CONTACT_PERMISSION,
                   record_->GetContactPermission() ? BST_CHECKED : BST_UNCHECKED);
    if (!language_->AsksJobTitle()) {
        ShowControl(*this, IDC_JOB_TITLE_LABEL, false);
        ShowControl(*this, IDC_JOB_TITLE, false);
    }
    if (!language_->AsksCompany()) {
        ShowControl(*this, IDC_COMPANY_LABEL, false);
        ShowControl(*this, IDC_COMPANY, false);
    }
    if (!GetCurrentProduct()->ShowPrivacyButton())
        ShowControl(*this, IDC_PRIVACY, false);
    if (ownSurvey) {
        ShowControl(*this, IDC_COMPANY, false);
        ShowControl(*this, IDC_COMPANY_LABEL, false);
        GetDlgItem(IDC_JOB_TITLE_LABEL)->SetWindowText(LoadRegString(IDS_SCHOOL_LABEL));
        RECT company, title;
        GetWindowRect(companyEdit_.m_hWnd, &company);
        GetWindowRect(jobTitleEdit_.m_hWnd, &title);
        // Stretches the school box over the place of the hidden company box. With the title's left
        // edge at 100 and the company's right edge at 500 it becomes 400 wide. Only differences of
        // screen coordinates are used, and SWP_NOMOVE makes the two zeros irrelevant.
        SetWindowPos(jobTitleEdit_.m_hWnd, nullptr, 0, 0, company.right - title.left,
                     title.bottom - title.top, SWP_NOMOVE | SWP_NOZORDER);
    }
}

BOOL CContactPage::OnInitDialog() {
    BannerPage::OnInitDialog();
    if (language_->UsesBoldHeadings())
        MakeBold(GetDlgItem(IDC_CONTACT_HEADING)->m_hWnd);
    name_->Initialise();
    address_->Initialise();
    return TRUE;
}

// A message box takes the focus and can itself cause another kill-focus notice, so checking_ stops
// a second check from starting inside the first. OnNext holds the same flag during its own checks.
// Nothing is checked while the page is hidden.
void CContactPage::Leaving(void (CContactPage::*check)()) {
    if (checking_ || !IsWindowVisible())
        return;
    checking_ = true;
    (this->*check)();
    checking_ = false;
}

void CContactPage::OnFieldKillFocus(CWnd& edit) {
    if (!HasPipeOrBackslash(textOf(edit)))
        return;
    PresentNow(IDS_PIPE_OR_BACKSLASH);
    FocusIfVisible(edit.m_hWnd);
}

// Leaving the e-mail box withdraws an earlier decision to go on without a valid address, so the
// next Next asks again.
void CContactPage::CheckEmail() {
    OnFieldKillFocus(emailEdit_);
    skipEmail_ = 0;
}

// Throws at the first complaint, in the order name, address, telephone, job title, company,
// e-mail. Without a profile for the selected country the current country's profile does the
// checking.
void CContactPage::CheckOwnFields() {
    const CRegCountry* profile = GetCountryProfile(address_->GetCountryIndex());
    if (profile == nullptr)
        profile = GetCurrentCountry();
    profile->ValidateName(*name_);
    profile->ValidateAddress(*address_);
    profile->ValidatePhone(*phone_);
    if (HasPipeOrBackslash(textOf(jobTitleEdit_)))
        throw new CRegException(IDS_PIPE_OR_BACKSLASH, jobTitleEdit_.m_hWnd);
    if (HasPipeOrBackslash(textOf(companyEdit_)))
        throw new CRegException(IDS_PIPE_OR_BACKSLASH, companyEdit_.m_hWnd);
    // The e-mail address is a text field like the others: no "|" or "\".
    CString email = textOf(emailEdit_);
    if (HasPipeOrBackslash(email))
        throw new CRegException(IDS_PIPE_OR_BACKSLASH, emailEdit_.m_hWnd);
    // This comes after the test for "|" and "\", so the buyer's waiver covers only a blank or
    // malformed address.
    if (skipEmail_)
        return;
    // The e-mail exceptions name no control; RouteMessage moves the focus to the e-mail box
    // itself.
    if (IsBlank(email) == 1)
        throw new CRegException(IDS_EMAIL_WANTED);
    if (!IsEmailForm(email))
        throw new CRegException(IDS_EMAIL_FORM);
}

// Runs all checks again after each complaint that the buyer may pass over. For a blank e-mail
// answered with anything but yes, RouteMessage sets skipEmail_ and returns 1, the second round
// gets past that test, and the page is saved. A result of 0 ends the loop and keeps the page open.
void CContactPage::OnNext() {
    checking_ = true;
    int proceed = 1;
    for (bool again = true; again;) {
        again = false;
        try {
            CheckOwnFields();
        } catch (CRegException* failure) {
            int answer = ReportRegException(failure);
            proceed = RouteMessage(failure->GetMessageId(), answer, failure->GetFocusControl());
            again = proceed != 0;
            // The exception was thrown as a heap pointer, so it is released here, after its
            // message id and focus control have been read.
            failure->Delete();
        }
    }
    checking_ = false;
    if (proceed != 1)
        return;
    // Saving reads the controls, so it must come before the page is ended. The survey then runs
    // inside this handler, with this page still alive as its parent.
    SaveToRecord();
    EndDialog(IDCANCEL);
    CSurveyPage survey(this);
    survey.DoModal();
}

// Sends each complaint to whoever owns the field. Messages about a faulty entry move the focus and
// return 0; those that offer a choice return 1 when the buyer declines to correct it.
int CContactPage::RouteMessage(int id, int answer, HWND control) {
    switch (id) {
    case IDS_FIRST_NAME_REQUIRED:
    case IDS_LAST_NAME_REQUIRED:
    case IDS_PREFIX_REQUIRED:
    case IDS_SUFFIX_REQUIRED:
        name_->FocusField(id);
        return 0;
    case 104:
    case 105:
    case 106:
    case 107:
    case 134:
    case 136:
    case 137:
    case 602:
    case 603:
        return address_->HandleMessage(id, answer);
    case IDS_EMAIL_WANTED:
    case IDS_EMAIL_FORM:
        if (answer == IDYES_ANSWER) {
            FocusIfVisible(emailEdit_.m_hWnd);
            return 0;
        }
        skipEmail_ = 1;
        return 1;
    case IDS_PIPE_OR_BACKSLASH:
    case IDS_DIGIT_IN_NAME:
        FocusIfVisible(control);
        return 0;
    case IDS_NO_PHONE:
        // Yes means the buyer will enter a number, so it is handled like the message for a
        // required telephone number; any other answer goes on without one.
        if (answer != IDYES_ANSWER)
            return 1;
        phone_->HandleMessage(IDS_PHONE_REQUIRED, answer);
        return 0;
    case IDS_PHONE_REQUIRED:
        phone_->HandleMessage(id, answer);
        return 0;
    case IDS_PHONE_DIGITS:
        return phone_->HandleMessage(id, answer);
    // An unknown message keeps the buyer on the page, and the 0 also stops OnNext from repeating
    // the same complaint endlessly.
    default:
        return 0;
    }
}

// Reads the controls and not the exchanged members, so the page's windows must still exist.
void CContactPage::SaveToRecord() {
    name_->SaveToRecord();
    address_->SaveToRecord();
    phone_->SaveToRecord();
    if (GetCurrentProduct()->HasOwnSurvey()) {
        record_->SetSchoolName(textOf(jobTitleEdit_));
        // Job title and company are blanked so that values from an earlier registration do not
        // remain beside the school name.
        record_->SetJobTitle(CString());
        record_->SetCompany(CString());
    } else {
        record_->SetJobTitle(textOf(jobTitleEdit_));
        record_->SetCompany(textOf(companyEdit_));
    }
    record_->SetEmail(textOf(emailEdit_));
    // Q10, Q11 and Q4 take fixed texts from the string resources, not anything entered on this
    // page.
    record_->SetQ10(LoadRegString(IDS_Q10_VALUE));
    record_->SetContactPermission(
        IsDlgButtonChecked(m_hWnd, IDC_CONTACT_PERMISSION) == BST_CHECKED ? 1 : 0);
    record_->SetQ11(LoadRegString(IDS_Q11_VALUE));
    record_->SetQ4(LoadRegString(IDS_Q4_VALUE));
}

void CContactPage::OnCancel() {
    if (PresentNow(IDS_EXIT_CONFIRMATION) == IDC_EXIT_LEAVE)
        CDialog::OnCancel();
}

// A failed exchange keeps the page open. Unlike Next, this does not call SaveToRecord before it
// opens the splash window.
void CContactPage::OnBack() {
    if (!UpdateData(true))
        return;
    EndDialog(IDOK);
    CSplashDlg splash;
    splash.DoModal();
}

void CContactPage::OnPrivacy() {
    CPrivacyDlg privacy(this);
    privacy.DoModal();
}
