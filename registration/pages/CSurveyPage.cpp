/*
 * Takes the buyer's survey answers from the controls to the record, the registry and the posted
 * query. Opening the page builds the site offer, lets the base class set up the dialog and then
 * attaches the offer. Submit saves the controls first, because the query is built from the record,
 * and closes the page only after posting returns. Failures travel as thrown CRegException pointers
 * up to OnSubmit, which presents and deletes them. Constructor and destructor keep a chain of
 * pages behind current(), so page objects must be destroyed in the reverse order of their
 * construction.
 */
#include "registration/pages/CSurveyPage.h"

#include "registration/app/CRegException.h"
#include "registration/app/RegLog.h"
#include "registration/app/RegOptions.h"
#include "registration/app/RegPresenter.h"
#include "registration/app/RegResources.h"
#include "registration/app/RegStrings.h"
#include "registration/app/SettingsFailure.h"
#include "registration/app/WizardDialogs.h"
#include "registration/pages/CContactPage.h"
#include "registration/pages/PageSupport.h"
#include "registration/posting/CRegPoster.h"
#include "registration/posting/CSysInfoRecord.h"
#include "registration/posting/RegistrationNumber.h"
#include "registration/posting/RegistryUtils.h"
#include "registration/posting/UrlEscape.h"
#include "registration/profiles/CRegLanguage.h"
#include "registration/profiles/CRegProduct.h"
#include "registration/record/CRegRecord.h"
#include "registration/record/CSurveyRecord.h"

#include <cstdlib>
#include <set>

namespace {

constexpr int SIDE_PICTURE_WIDTH = 200;
constexpr int IDS_NO_CONNECT = 634;

// Returns a reference, so the constructor and destructor can assign the shared pointer through the
// call.
CSurveyPage*& current() {
    static CSurveyPage* page = nullptr;
    return page;
}

} // namespace

// The initialiser list reads current() before the body replaces it, so previous_ holds the page
// that was current until now, or null.
CSurveyPage::CSurveyPage(CWnd* parent)
    : BannerPage(IDD_SURVEY, parent), survey_(std::make_unique<CThreeQuestionSurvey>(*this)),
      previous_(current()) {
    MapCommand(IDC_SUBMIT, &CSurveyPage::OnSubmit);
    MapCommand(IDC_SURVEY_BACK, &CSurveyPage::OnBack);
    MapCommand(IDC_SURVEY_EXIT, &CSurveyPage::OnExit);
    current() = this;
}

CSurveyPage::~CSurveyPage() {
    current() = previous_;
}

CSurveyPage* CSurveyPage::Current() {
    return current();
}

// Choices are numbered from 1, and every number other than 1 and 2 reads the third choice.
bool CSurveyPage::GetWebSiteChoice(int n) const {
    const CRegRecord* record = GetRegRecord();
    return (n == 1   ? record->GetWebSiteChoice1()
            : n == 2 ? record->GetWebSiteChoice2()
                     : record->GetWebSiteChoice3()) != 0;
}

void CSurveyPage::SetWebSiteChoice(int n, bool chosen) {
    CRegRecord* record = GetRegRecord();
    if (n == 1)
        record->SetWebSiteChoice1(chosen);
    else if (n == 2)
        record->SetWebSiteChoice2(chosen);
    else
        record->SetWebSiteChoice3(chosen);
}

void CSurveyPage::DoDataExchange(CDataExchange* exchange) {
    if (GetCurrentProduct()->HasOwnSurvey()) {
        for (int id : {IDC_USE_QUESTION, IDC_USE_HOME, IDC_USE_BUSINESS, IDC_USE_HOME_BUSINESS})
            ShowControl(*this, id, false);
    }
    survey_->Exchange(exchange);
    // The boxes are set only when loading: on a saving exchange the record's older choices would
    // overwrite what the buyer has just ticked. Before OnInitDialog there is no offer yet, and the
    // boxes are left alone.
    if (offer_ && !exchange->m_bSaveAndValidate) {
        const CRegProduct* product = GetCurrentProduct();
        // Boxes count from 0 and choices from 1, so box 0 shows choice 1. Sites beyond keptChoices
        // have no kept choice to show.
        for (int i = 0; i < product->GetWebSiteCount() && i < CWebSiteOffer::keptChoices; ++i)
            CheckDlgButton(m_hWnd, product->GetWebSiteBoxId(i),
                           GetWebSiteChoice(i + 1) ? BST_CHECKED : BST_UNCHECKED);
    }
}

BOOL CSurveyPage::OnInitDialog() {
    // Created before the base call, so that an exchange run from there finds offer_ set and can
    // tick the saved site boxes.
    offer_ = std::make_unique<CWebSiteOffer>(m_hWnd, *this, 1);
    BannerPage::OnInitDialog();
    if (GetCurrentLanguage()->UsesBoldHeadings()) {
        MakeBold(GetDlgItem(IDC_SURVEY_HEADING)->m_hWnd);
        MakeBold(GetDlgItem(IDC_VISIT_HEADING)->m_hWnd);
    }
    offer_->Attach();
    offer_->SetBoxTexts();
    closeWithoutAsking_ = 0;
    // TRUE lets Windows give the focus to the first control of the dialog.
    return TRUE;
}

void CSurveyPage::PaintPictures(HDC dc, const RECT& client) {
    // The picture hangs from the right edge: in a client area 640 wide it starts at 440.
    DrawKeyedBitmap(dc, client.right - SIDE_PICTURE_WIDTH, 30,
                    GetCurrentProduct()->HasOwnSurvey() ? IDB_SCHOOL : IDB_HOME_BUSINESS);
}

void CSurveyPage::SaveToRecord() {
    survey_->SaveToRecord();
    offer_->SaveChoices();
}

void CSurveyPage::Persist() {
    // The record and the answers go into the registry in one save: all of them, or none.
    RegistryWrites answers;
    GetRegRecord()->SaveToRegistry();
    survey_->Persist();
    LONG error = answers.save();
    // A wizard asked to end gave up waiting for another program; it says nothing more.
    if (error == ERROR_SUCCESS || error == ERROR_OPERATION_ABORTED)
        return;
    const RegistryStore::Failure failure = RegLastSaveFailure();
    // Built on the stack and reported here, not thrown, so Submit goes on to the bookmarks and the
    // posting even when the registry save fails.
    CRegException notSaved(IDS_ANSWERS_NOT_SAVED, CRegException::Detail::After,
                           SettingsPlaceText(failure) + SettingsReasonText(failure));
    ReportRegException(&notSaved);
}

// Splits the query at each "&", collects the numbers of the q keys and appends the absent ones.
// With a count of 3, "a=1&q2=x" gains "&q1=%20&q3=%20". The reference to the query's text is used
// only in the first loop, before anything is appended.
void CSurveyPage::AddMissingQuestions(CString& query) {
    std::set<int> present;
    const std::string& text = query.str();
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('&', start);
        std::string piece =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string key = piece.substr(0, piece.find('='));
        // A key such as "query" gives 0 from atoi, which matches no question, as the numbering
        // starts at 1.
        if (!key.empty() && key[0] == 'q')
            present.insert(std::atoi(key.c_str() + 1));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    CString blank(" ");
    UrlEscape(blank);
    // A resource text that is no number gives 0, and then nothing is appended.
    const int count = std::atoi(LoadRegString(IDS_SURVEY_QUESTION_COUNT));
    for (int n = 1; n <= count; ++n) {
        if (present.count(n) == 0)
            query += "&q" + CString(std::to_string(n)) + "=" + blank;
    }
}

CString CSurveyPage::BuildRegistrationQuery() {
    CRegRecord* record = GetRegRecord();
    // Made only while the record has none, so submitting again after a failed posting keeps the
    // same number.
    if (record->GetRegistrationNumber().IsEmpty()) {
        CRegRecordName& name = record->GetNameFields();
        record->SetRegistrationNumber(
            MakeRegistrationNumber(name.GetFirstName(), name.GetLastName()));
    }
    CString query = record->BuildQuery();
    query += "&" + GetSysInfoRecord()->BuildQueryFragment();
    CSurveyRecord* survey = GetSurveyRecord();
    survey->SetCampaign(LoadRegString(IDS_SURVEY_CAMPAIGN));
    survey->SetService(LoadRegString(IDS_SURVEY_SERVICE));
    survey->SetMethod(LoadRegString(IDS_SURVEY_METHOD));
    survey->SetSurveyId(LoadRegString(IDS_SURVEY_ID));
    survey->SetNumOfQuestions(LoadRegString(IDS_SURVEY_QUESTION_COUNT));
    query += "&" + survey->GetQueryFragment();
    query += survey_->GetQueryFragment();
    // Must come last: it looks through the whole query, and a question added after it would appear
    // twice.
    AddMissingQuestions(query);
    return query;
}

void CSurveyPage::Submit() {
    // Has to precede the query, which takes its system fragment from this record.
    if (GetBiosOption().CompareNoCase("yes") == 0)
        GetSysInfoRecord()->ReadSmbios();
    SaveToRecord();
    // Built before Persist, so the record already holds its registration number when it is saved.
    CString query = BuildRegistrationQuery();
    Persist();
    offer_->AddChosenBookmarks();
    if (GetConnectOption().CompareNoCase("no") == 0) {
        RegLogLine(query);
        const bool regression = GetRegressionTestOption().CompareNoCase("yes") == 0;
        RegLogLine("OS: " + (regression ? CString("Windows Regression OS") : GetOsName()));
        RegLogLine("Version: " +
                   (regression ? CString("Windows Regression Version") : GetOsVersion()));
        // By now the answers are saved and the chosen sites handled; only the posting is left out.
        // OnSubmit takes over the exception and deletes it.
        throw new CRegException(IDS_CONNECTION_ERROR, CRegException::Detail::Before,
                                LoadRegString(IDS_NO_CONNECT));
    }
    CRegPoster poster;
    poster.SetQuery(query);
    poster.Run();
    SetFocus();
    // Reached only when Run returns normally; an exception from it leaves the page open for
    // another try.
    OnOK();
    if (WizardDialogs* dialogs = WizardDialogs::installed())
        dialogs->RunThankYou();
}

void CSurveyPage::OnSubmit() {
    try {
        Submit();
    } catch (CRegException* failure) {
        ReportRegException(failure);
        // The window may already be gone when the failure comes after OnOK. The control is read
        // from the exception, so Delete must stay last.
        if (m_hWnd != nullptr && failure->GetFocusControl() != nullptr)
            FocusIfVisible(failure->GetFocusControl());
        failure->Delete();
    }
}

void CSurveyPage::OnBack() {
    SaveToRecord();
    // EndDialog lets the dialog end once this handler returns, so the contact page runs while this
    // object still exists. The answers are in the record by then, but not in the registry.
    EndDialog(IDCANCEL);
    CContactPage contact;
    contact.DoModal();
}

void CSurveyPage::OnCancel() {
    if (!closeWithoutAsking_ && PresentNow(IDS_EXIT_CONFIRMATION) != IDC_EXIT_LEAVE)
        return;
    CDialog::OnCancel();
}

void CSurveyPage::CloseWithoutAsking() {
    // Set before OnCancel, which then skips the question; the flag stays set until OnInitDialog
    // clears it.
    closeWithoutAsking_ = 1;
    OnCancel();
}
