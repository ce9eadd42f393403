/*
 * Moves the contact page's fields between the saved record and the controls. Each controller
 * copies its group of the record into members when constructed; the exchange binds the controls
 * and shows those values, and Initialise, where there is one, then fills the lists and selects the
 * saved entries, so it must follow the first exchange. After that, checks and saving read the
 * controls themselves, not the members. A list entry carries its own index as item data, because
 * its position in the list may differ. The two accepted flags let an entry the buyer insisted on
 * pass the next check, until the field is left again.
 */
#include "registration/pages/ContactControllers.h"

#include "registration/app/CRegException.h"
#include "registration/app/CharacterChecks.h"
#include "registration/app/RegPresenter.h"
#include "registration/app/RegResources.h"
#include "registration/app/RegStrings.h"
#include "registration/pages/PageSupport.h"
#include "registration/profiles/CRegLanguage.h"
#include "registration/profiles/CRegProduct.h"
#include "registration/record/CRegRecord.h"

namespace {

// The Windows values of IDYES and IDNO.
constexpr int IDYES_ANSWER = 6;
constexpr int IDNO_ANSWER = 7;
// A country index as kept in the item data of the country list, not a position in that list.
constexpr int FRENCH_MAIL_COUNTRY = 27;

// A control that is not bound to a window yet gives an empty text, so the getters can be called
// before the first exchange.
CString windowText(const CWnd& control) {
    CString text;
    if (control.m_hWnd != nullptr)
        control.GetWindowText(text);
    return text;
}

// A single space counts as blank, so a string resource holding just that adds no entry to a list;
// two spaces would.
bool blankOrEmpty(const CString& text) {
    return text.IsEmpty() || text == " ";
}

// Checks what the buyer left in the field: IDS_PIPE_OR_BACKSLASH for "|" or "\",
// then (names) 133 for a digit; the focus goes back to the field.
bool reportBadField(CWnd& edit, bool digitsToo) {
    CString text = windowText(edit);
    bool bad = false;
    if (HasPipeOrBackslash(text)) {
        PresentNow(IDS_PIPE_OR_BACKSLASH);
        bad = true;
    }
    // Not an alternative to the first check: a name such as "Jo|3" brings both messages, and the
    // focus returns once, after them.
    if (digitsToo && FindFirstDigit(text) > 0) {
        PresentNow(IDS_DIGIT_IN_NAME);
        bad = true;
    }
    if (bad)
        FocusIfVisible(edit.m_hWnd);
    return bad;
}

// The strings first to last.
std::vector<int> stringIds(int first, int last) {
    std::vector<int> ids;
    for (int id = first; id <= last; ++id)
        ids.push_back(id);
    return ids;
}

// Selects the entry a saved choice names, in this language or the one it
// was saved in; an empty one chooses nothing: the buyer answers the field.
void selectSaved(CComboBox& list, const CString& saved, const std::vector<int>& ids) {
    // The search from -1 covers the whole list. Windows matches an entry that begins with the
    // text, ignoring case, and gives a negative result when there is none.
    if (saved.IsEmpty() || list.SelectString(-1, TranslateSavedChoice(saved, ids)) < 0)
        list.SetCurSel(-1);
}

} // namespace

// The name row.

CContactNameCtrl::CContactNameCtrl(CDialog& page) : page_(page), language_(GetCurrentLanguage()) {
    // These copies only feed the first exchange; SaveToRecord and the getters read the controls
    // instead.
    CRegRecordName& name = GetRegRecord()->GetNameFields();
    firstName_ = name.GetFirstName();
    initial_ = name.GetInitial();
    lastName_ = name.GetLastName();
    suffix_ = name.GetSuffix();
    prefix_ = name.GetPrefix();
}

// Tells the two templates apart by the window class of the prefix control. It needs the dialog's
// window, and a missing control counts as a list.
bool CContactNameCtrl::FreeTextTitles() const {
    CWnd* prefix = page_.GetDlgItem(IDC_PREFIX);
    return prefix != nullptr && prefix->GetClassName() == "Edit";
}

void CContactNameCtrl::DoDataExchange(CDataExchange* exchange) {
    // The controls are bound first, since Initialise, the getters and the focus handling all work
    // through these objects.
    DDX_Control(exchange, IDC_INITIAL, initialEdit_);
    DDX_Control(exchange, IDC_LAST_NAME, lastNameEdit_);
    DDX_Control(exchange, IDC_FIRST_NAME, firstNameEdit_);
    DDX_Control(exchange, IDC_PREFIX, prefixList_);
    DDX_Control(exchange, IDC_SUFFIX, suffixList_);
    if (FreeTextTitles()) {
        DDX_Text(exchange, IDC_SUFFIX, suffix_, 50);
        DDX_Text(exchange, IDC_PREFIX, prefix_, 50);
    } else {
        // On the first loading the lists are still empty, so there is no entry to select here;
        // Initialise selects the saved one after filling them.
        DDX_CBString(exchange, IDC_SUFFIX, suffix_);
        DDX_CBString(exchange, IDC_PREFIX, prefix_);
    }
    DDX_Text(exchange, IDC_FIRST_NAME, firstName_, 30);
    DDX_Text(exchange, IDC_INITIAL, initial_, 1);
    DDX_Text(exchange, IDC_LAST_NAME, lastName_, 30);
    const bool first = language_->AsksFirstName(), initial = language_->AsksInitial();
    ShowControl(page_, IDC_FIRST_NAME_LABEL, first);
    ShowControl(page_, IDC_FIRST_NAME, first);
    ShowControl(page_, IDC_INITIAL_LABEL, initial);
    ShowControl(page_, IDC_INITIAL, initial);
    ShowControl(page_, IDC_LAST_NAME, language_->AsksLastName());
    ShowControl(page_, IDC_PREFIX_LABEL, language_->AsksPrefix());
    ShowControl(page_, IDC_PREFIX, language_->AsksPrefix());
    ShowControl(page_, IDC_SUFFIX_LABEL, language_->AsksSuffix());
    ShowControl(page_, IDC_SUFFIX, language_->AsksSuffix());
}

void CContactNameCtrl::Initialise() {
    // Edits have no entries to fill: the saved texts are put in as they are.
    if (FreeTextTitles()) {
        prefixList_.SetWindowText(prefix_);
        suffixList_.SetWindowText(suffix_);
        return;
    }
    for (int id = 172; id <= 176; ++id) {
        CString text = LoadRegString(id);
        // The item data is the offset from the first string, so string 174 gets 2. Skipped blanks
        // or a sorted list would make the position a different number.
        if (!blankOrEmpty(text))
            prefixList_.SetItemData(prefixList_.AddString(text), static_cast<DWORD_PTR>(id - 172));
    }
    for (int id = 177; id <= 186; ++id) {
        CString text = LoadRegString(id);
        // A lone space is kept for string 177 only, which gives the buyer a blank entry to choose
        // for no suffix. Offsets count from 177, so string 180 gets 3.
        if (!text.IsEmpty() && (text != " " || id == 177))
            suffixList_.SetItemData(suffixList_.AddString(text), static_cast<DWORD_PTR>(id - 177));
    }
    // Has to wait until the lists are filled, as it searches their entries.
    selectSaved(prefixList_, prefix_, stringIds(172, 176));
    selectSaved(suffixList_, suffix_, stringIds(177, 186));
}

void CContactNameCtrl::SaveToRecord() {
    CRegRecordName& name = GetRegRecord()->GetNameFields();
    name.SetFirstName(windowText(firstNameEdit_));
    name.SetInitial(windowText(initialEdit_));
    name.SetLastName(windowText(lastNameEdit_));
    if (FreeTextTitles()) {
        // Free text has no entry behind it, so index 0 is passed with whatever was typed.
        name.SetSuffix(windowText(suffixList_), 0);
        name.SetPrefix(windowText(prefixList_), 0);
        return;
    }
    auto chosen = [](const CComboBox& list) {
        int at = list.GetCurSel();
        // With nothing chosen the index is -1, and GetItemData is not asked about a position that
        // does not exist.
        return at < 0 ? -1 : static_cast<int>(list.GetItemData(at));
    };
    name.SetSuffix(windowText(suffixList_), chosen(suffixList_));
    name.SetPrefix(windowText(prefixList_), chosen(prefixList_));
}

// Takes the message id of a failed check and moves to the field it is about; other ids leave the
// focus where it is.
void CContactNameCtrl::FocusField(int id) {
    if (id == IDS_FIRST_NAME_REQUIRED)
        FocusIfVisible(firstNameEdit_.m_hWnd);
    else if (id == IDS_LAST_NAME_REQUIRED)
        FocusIfVisible(lastNameEdit_.m_hWnd);
    else if (id == IDS_PREFIX_REQUIRED)
        FocusIfVisible(prefixList_.m_hWnd);
    else if (id == IDS_SUFFIX_REQUIRED)
        FocusIfVisible(suffixList_.m_hWnd);
}

void CContactNameCtrl::OnFirstNameKillFocus() {
    reportBadField(firstNameEdit_, true);
}

void CContactNameCtrl::OnInitialKillFocus() {
    // Without the digit check: only a pipe or backslash is reported for the initial.
    reportBadField(initialEdit_, false);
}

void CContactNameCtrl::OnLastNameKillFocus() {
    reportBadField(lastNameEdit_, true);
}

CString CContactNameCtrl::GetFirstName() const {
    // A field the language does not ask reads as empty, even if its hidden control still holds a
    // saved text. SaveToRecord makes no such test and stores the hidden text too.
    return language_->AsksFirstName() ? windowText(firstNameEdit_) : CString();
}

CString CContactNameCtrl::GetInitial() const {
    return language_->AsksInitial() ? windowText(initialEdit_) : CString();
}

CString CContactNameCtrl::GetLastName() const {
    return language_->AsksLastName() ? windowText(lastNameEdit_) : CString();
}

CString CContactNameCtrl::GetPrefix() const {
    return language_->AsksPrefix() ? windowText(prefixList_) : CString();
}

CString CContactNameCtrl::GetSuffix() const {
    return language_->AsksSuffix() ? windowText(suffixList_) : CString();
}

// The address block.

CContactAddressCtrl::CContactAddressCtrl(CDialog& page)
    : page_(page), language_(GetCurrentLanguage()), product_(GetCurrentProduct()) {
    CRegRecordAddress& address = GetRegRecord()->GetAddressFields();
    secondLine_ = address.GetSecondLine();
    street_ = address.GetStreet();
    postalCode_ = address.GetPostalCode();
    city_ = address.GetCity();
    country_ = address.GetCountryName();
    state_ = address.GetStateName();
    frenchMail_ = address.GetFrenchMail();
}

// Gives the getters written in the class definition a way to the file's own windowText.
CString CContactAddressCtrl::TextOf(const CWnd& control) {
    return windowText(control);
}

void CContactAddressCtrl::Show(int id, bool shown) {
    ShowControl(page_, id, shown);
}

void CContactAddressCtrl::DoDataExchange(CDataExchange* exchange) {
    DDX_Control(exchange, IDC_COUNTRY, countryList_);
    DDX_Control(exchange, IDC_STATE, stateList_);
    DDX_Control(exchange, IDC_POSTAL_CODE, postalCodeEdit_);
    DDX_Control(exchange, IDC_STREET, streetEdit_);
    DDX_Control(exchange, IDC_CITY, cityEdit_);
    DDX_Control(exchange, IDC_SECOND_LINE, secondLineEdit_);
    DDX_Text(exchange, IDC_SECOND_LINE, secondLine_, 50);
    DDX_Text(exchange, IDC_STREET, street_, 50);
    DDX_Text(exchange, IDC_POSTAL_CODE, postalCode_, 10);
    DDX_Text(exchange, IDC_CITY, city_, 40);
    // A list's own entries are never refused, however long.
    DDX_CBString(exchange, IDC_COUNTRY, country_);
    DDX_CBString(exchange, IDC_STATE, state_);
    DDX_Control(exchange, IDC_FRENCH_MAIL, frenchBox_);
    DDX_Check(exchange, IDC_FRENCH_MAIL, frenchMail_);
    CheckDlgButton(page_.m_hWnd, IDC_FRENCH_MAIL,
                   GetRegRecord()->GetAddressFields().GetFrenchMail() ? BST_CHECKED
                                                                      : BST_UNCHECKED);
    Show(IDC_SECOND_LINE_LABEL, language_->AsksSecondAddressLine());
    Show(IDC_SECOND_LINE, language_->AsksSecondAddressLine());
    Show(IDC_STREET_LABEL, language_->AsksStreet());
    Show(IDC_STREET, language_->AsksStreet());
    Show(IDC_CITY_LABEL, language_->AsksCity());
    Show(IDC_CITY, language_->AsksCity());
    Show(IDC_POSTAL_CODE_LABEL, language_->AsksPostalCode());
    Show(IDC_POSTAL_CODE, language_->AsksPostalCode());
    Show(IDC_COUNTRY_LABEL, language_->AsksCountry());
    Show(IDC_COUNTRY, language_->AsksCountry());
}

void CContactAddressCtrl::Initialise() {
    for (int index = 0; index < COUNTRY_COUNT; ++index) {
        CString name = LoadRegString(GetCountryNameId(index));
        // The index goes into the item data, since blank names are left out and position and index
        // then drift apart: with country 0 blank, country 1 may stand at position 0.
        if (!blankOrEmpty(name))
            countryList_.SetItemData(countryList_.AddString(name), static_cast<DWORD_PTR>(index));
    }
    const CRegCountry* profile = nullptr;
    CString saved = GetRegRecord()->GetAddressFields().GetCountryName();
    // Holds the name of every country, blank ones included, for TranslateSavedChoice to recognise
    // a name saved in another language.
    std::vector<int> countryIds;
    for (int index = 0; index < COUNTRY_COUNT; ++index)
        countryIds.push_back(GetCountryNameId(index));
    if (IsBlank(saved) != 1 &&
        countryList_.SelectString(-1, TranslateSavedChoice(saved, countryIds)) >= 0)
        profile = GetCountryProfile(GetCountryIndex());
    // Reached when no country was saved, when its name is not in the list, or when it has no
    // profile. The current country is then looked up by item data, which must equal the profile's
    // id; if no entry has it, the selection stays as it is.
    if (profile == nullptr) {
        profile = GetCurrentCountry();
        for (int at = 0; at < countryList_.GetCount(); ++at) {
            if (static_cast<int>(countryList_.GetItemData(at)) == profile->GetId()) {
                countryList_.SetCurSel(at);
                break;
            }
        }
    }
    // Both calls depend on the country settled above: the index is read back from the list's
    // selection.
    ShowFrenchBox(GetCountryIndex());
    FillStates(profile);
    if (language_->AsksState(profile)) {
        std::vector<int> stateIds;
        for (int i = 0; i < profile->GetStateCount(); ++i)
            stateIds.push_back(profile->GetStateNameId(i));
        // Follows FillStates, because a saved state can be selected only among the entries of its
        // country.
        selectSaved(stateList_, GetRegRecord()->GetAddressFields().GetStateName(), stateIds);
    } else {
        Show(IDC_STATE_LABEL, false);
        Show(IDC_STATE, false);
    }
}

void CContactAddressCtrl::ShowFrenchBox(int countryIndex) {
    // Country, language and product must all agree before the box is offered.
    bool offered = countryIndex == FRENCH_MAIL_COUNTRY && language_->OffersFrenchMail() &&
                   product_->AllowsFrenchMail();
    Show(IDC_FRENCH_MAIL, offered);
    if (offered)
        frenchBox_.EnableWindow(true);
    else
        CheckDlgButton(page_.m_hWnd, IDC_FRENCH_MAIL, BST_UNCHECKED);
}

void CContactAddressCtrl::OnCountryChanged() {
    const int index = GetCountryIndex();
    const CRegCountry* profile = GetCountryProfile(index);
    const bool asks = language_->AsksState(profile);
    Show(IDC_STATE_LABEL, asks);
    Show(IDC_STATE, asks);
    if (asks)
        FillStates(profile);
    ShowFrenchBox(index);
}

void CContactAddressCtrl::FillStates(const CRegCountry* profile) {
    if (profile == nullptr || !language_->AsksState(profile))
        return;
    // Clears the old entries together with the selection, so the buyer has to choose a state again
    // after a change of country.
    stateList_.ResetContent();
    const bool inOrder = language_->GetLanguageCode() == "JPN";
    for (int i = 0; i < profile->GetStateCount(); ++i) {
        CString name = profile->GetStateName(i);
        if (IsBlank(name) == 1)
            continue;
        // InsertString at -1 appends without sorting, which keeps the profile's own order for
        // "JPN"; AddString sorts when the list has the sort style.
        int at = inOrder ? stateList_.InsertString(-1, name) : stateList_.AddString(name);
        // The index in the profile, not the position: GetStateCode needs it, and skipped blank
        // names or sorting make the two differ.
        stateList_.SetItemData(at, static_cast<DWORD_PTR>(i));
    }
}

int CContactAddressCtrl::GetCountryIndex() const {
    int at = countryList_.GetCurSel();
    return at < 0 ? -1 : static_cast<int>(countryList_.GetItemData(at));
}

void CContactAddressCtrl::SaveToRecord() {
    CRegRecord* record = GetRegRecord();
    CRegRecordAddress& address = record->GetAddressFields();
    address.SetSecondLine(windowText(secondLineEdit_));
    address.SetStreet(windowText(streetEdit_));
    address.SetCity(windowText(cityEdit_));
    address.SetPostalCode(windowText(postalCodeEdit_));
    const int index = GetCountryIndex();
    // The displayed name and the index are saved together; the index is -1 when no country is
    // chosen.
    address.SetCountry(windowText(countryList_), index);
    address.SetFrenchMail(IsDlgButtonChecked(page_.m_hWnd, IDC_FRENCH_MAIL) == BST_CHECKED ? 1 : 0);
    record->SetLanguageCode(language_->GetLanguageCode());
    const CRegCountry* profile = GetCountryProfile(index);
    // Stays empty when no state is chosen or the country has no profile; the text of the list is
    // saved all the same.
    CString code;
    if (profile != nullptr && stateList_.GetCurSel() >= 0)
        code =
            profile->GetStateCode(static_cast<int>(stateList_.GetItemData(stateList_.GetCurSel())));
    address.SetState(windowText(stateList_), code);
}

int CContactAddressCtrl::HandleMessage(int id, int answer) {
    switch (id) {
    case IDS_ADDRESS_REQUIRED:
    case IDS_NO_LETTER_IN_ADDRESS:
        FocusIfVisible(streetEdit_.m_hWnd);
        return 0;
    case IDS_CITY_REQUIRED:
        FocusIfVisible(cityEdit_.m_hWnd);
        return 0;
    case IDS_STATE_REQUIRED:
        FocusIfVisible(stateList_.m_hWnd);
        return 0;
    case IDS_POSTAL_CODE_REQUIRED:
        FocusIfVisible(postalCodeEdit_.m_hWnd);
        return 0;
    case IDS_COUNTRY_REQUIRED:
        FocusIfVisible(countryList_.m_hWnd);
        return 0;
    case IDS_ZIP_FIVE_DIGITS:
    case 137:
    case IDS_POSTAL_CHARACTERS:
    case IDS_POSTAL_DIGITS:
        // No means the buyer keeps the code as typed. The flag makes IsPostalCodeAccepted true,
        // and 1 asks the caller to check again with it set. Every other answer returns to the
        // field.
        if (answer == IDNO_ANSWER) {
            postalCodeAccepted_ = 1;
            return 1;
        }
        FocusIfVisible(postalCodeEdit_.m_hWnd);
        return 0;
    default:
        return 0;
    }
}

void CContactAddressCtrl::CheckField(CWnd& edit) {
    reportBadField(edit, false);
}

void CContactAddressCtrl::OnPostalCodeKillFocus() {
    CheckField(postalCodeEdit_);
    // An acceptance holds only until the field is left again, so a code changed afterwards is
    // questioned anew.
    postalCodeAccepted_ = 0;
}

// The telephone row.

CContactPhoneCtrl::CContactPhoneCtrl(CDialog& page) : page_(page), language_(GetCurrentLanguage()) {
    CRegRecordPhone& phone = GetRegRecord()->GetPhoneFields();
    number_ = phone.GetPhone();
    extension_ = phone.GetExtension();
}

void CContactPhoneCtrl::DoDataExchange(CDataExchange* exchange) {
    DDX_Control(exchange, IDC_EXTENSION, extensionEdit_);
    DDX_Control(exchange, IDC_PHONE, numberEdit_);
    DDX_Text(exchange, IDC_PHONE, number_, 20);
    DDX_Text(exchange, IDC_EXTENSION, extension_, 5);
    ShowControl(page_, IDC_PHONE_LABEL, language_->AsksPhone());
    ShowControl(page_, IDC_PHONE, language_->AsksPhone());
    ShowControl(page_, IDC_EXTENSION_LABEL, language_->AsksExtension());
    ShowControl(page_, IDC_EXTENSION, language_->AsksExtension());
}

void CContactPhoneCtrl::SaveToRecord() {
    CRegRecordPhone& phone = GetRegRecord()->GetPhoneFields();
    phone.SetPhone(windowText(numberEdit_));
    phone.SetExtension(windowText(extensionEdit_));
}

int CContactPhoneCtrl::HandleMessage(int id, int answer) {
    // Handled before the focus test below, so that test sees IDS_PHONE_DIGITS only with answers
    // other than No. Message 135 moves the focus only on Yes.
    if (id == IDS_PHONE_DIGITS && answer == IDNO_ANSWER) {
        phoneAccepted_ = 1;
        return 1;
    }
    if (id == IDS_PHONE_REQUIRED || id == IDS_PHONE_DIGITS || (id == 135 && answer == IDYES_ANSWER))
        FocusIfVisible(numberEdit_.m_hWnd);
    return 0;
}

// Runs one of the country's two telephone checks, given as a member pointer, with this controller
// as the entry, so the check reads the controls as they are now.
void CContactPhoneCtrl::CheckField(CWnd& edit,
                                   void (CRegCountry::*check)(const PhoneEntry&) const) {
    reportBadField(edit, false);
    // Cleared before the check, so an earlier acceptance cannot influence it. Leaving either the
    // number or the extension withdraws the acceptance.
    phoneAccepted_ = 0;
    try {
        (GetCurrentCountry()->*check)(*this);
    } catch (CRegException* failure) {
        // Leaving a field reports a bad character and nothing else; other failures of the check
        // are dropped here, so moving on from an incomplete number brings no message.
        if (failure->GetMessageId() == IDS_BAD_CHARACTER) {
            ReportRegException(failure);
            FocusIfVisible(edit.m_hWnd);
        }
        // The exception is caught by pointer, so it is deleted here whether or not it was
        // reported.
        failure->Delete();
    }
}

void CContactPhoneCtrl::OnPhoneKillFocus() {
    CheckField(numberEdit_, &CRegCountry::ValidatePhoneNumber);
}

void CContactPhoneCtrl::OnExtensionKillFocus() {
    CheckField(extensionEdit_, &CRegCountry::ValidatePhoneExtension);
}

// Unlike the name getters, this makes no test of the language: a hidden number or extension still
// gives its text to the checks.
CString CContactPhoneCtrl::GetNumber() const {
    return windowText(numberEdit_);
}

CString CContactPhoneCtrl::GetExtension() const {
    return windowText(extensionEdit_);
}
