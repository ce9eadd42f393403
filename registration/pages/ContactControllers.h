// The contact page's three field controllers: the name row (prefix, first
// name, initial, last name, suffix), the address block (second line, street,
// city, state, postal code, country, French correspondence) and the
// telephone row. Each exchanges and fills its controls, hides what the
// user-interface language does not ask, answers the country profile's checks
// from what is on screen, saves into the record's group, handles the
// messages of its fields and checks a field when the buyer leaves it.
// Owned by the page; user-interface thread only.
#pragma once

#include "platform/mfc/CDialog.h"
#include "registration/profiles/CRegCountry.h"

class CRegLanguage;
class CRegProduct;

class CContactNameCtrl : public NameEntry {
  public:
    explicit CContactNameCtrl(CDialog& page);

    void DoDataExchange(CDataExchange* exchange);
    void Initialise();
    void SaveToRecord();
    void FocusField(int id);
    void OnFirstNameKillFocus();
    void OnInitialKillFocus();
    void OnLastNameKillFocus();

    CString GetFirstName() const override;
    CString GetInitial() const override;
    CString GetLastName() const override;
    CString GetPrefix() const override;
    CString GetSuffix() const override;
    HWND GetFirstNameControl() const override { return firstNameEdit_.m_hWnd; }
    HWND GetInitialControl() const override { return initialEdit_.m_hWnd; }
    HWND GetLastNameControl() const override { return lastNameEdit_.m_hWnd; }

  private:
    // Prefix and suffix are free text when the template has edits there.
    bool FreeTextTitles() const;

    CDialog& page_;
    const CRegLanguage* language_;
    CWnd lastNameEdit_, firstNameEdit_, initialEdit_;
    CComboBox prefixList_, suffixList_;
    CString firstName_, initial_, lastName_, suffix_, prefix_;
};

class CContactAddressCtrl : public AddressEntry {
  public:
    explicit CContactAddressCtrl(CDialog& page);

    void DoDataExchange(CDataExchange* exchange);
    void Initialise();
    void SaveToRecord();
    void OnCountryChanged();
    void FillStates(const CRegCountry* profile);
    // 1 to accept the entry and check again, 0 to stay.
    int HandleMessage(int id, int answer);
    void OnCityKillFocus() { CheckField(cityEdit_); }
    void OnSecondLineKillFocus() { CheckField(secondLineEdit_); }
    void OnStreetKillFocus() { CheckField(streetEdit_); }
    void OnPostalCodeKillFocus();

    // The item data of the chosen country, -1 when none is chosen.
    int GetCountryIndex() const;

    CString GetStreet() const override { return TextOf(streetEdit_); }
    CString GetSecondLine() const override { return TextOf(secondLineEdit_); }
    CString GetCity() const override { return TextOf(cityEdit_); }
    CString GetState() const override { return TextOf(stateList_); }
    CString GetPostalCode() const override { return TextOf(postalCodeEdit_); }
    int GetCountryPosition() const override { return countryList_.GetCurSel(); }
    bool IsPostalCodeAccepted() const override { return postalCodeAccepted_ != 0; }
    HWND GetStreetControl() const override { return streetEdit_.m_hWnd; }
    HWND GetSecondLineControl() const override { return secondLineEdit_.m_hWnd; }
    HWND GetCityControl() const override { return cityEdit_.m_hWnd; }
    HWND GetPostalCodeControl() const override { return nullptr; }

  private:
    static CString TextOf(const CWnd& control);
    void CheckField(CWnd& edit);
    void ShowFrenchBox(int countryIndex);
    void Show(int id, bool shown);

    int postalCodeAccepted_ = 0;
    CDialog& page_;
    const CRegLanguage* language_;
    const CRegProduct* product_;
    CWnd cityEdit_, secondLineEdit_, postalCodeEdit_, streetEdit_;
    CComboBox stateList_, countryList_;
    CWnd frenchBox_;
    int frenchMail_ = 0;
    CString secondLine_, street_, postalCode_, city_, country_, state_;
};

class CContactPhoneCtrl : public PhoneEntry {
  public:
    explicit CContactPhoneCtrl(CDialog& page);

    void DoDataExchange(CDataExchange* exchange);
    void SaveToRecord();
    int HandleMessage(int id, int answer);
    void OnPhoneKillFocus();
    void OnExtensionKillFocus();

    CString GetNumber() const override;
    CString GetExtension() const override;
    bool IsNumberAccepted() const override { return phoneAccepted_ != 0; }

  private:
    void CheckField(CWnd& edit, void (CRegCountry::*check)(const PhoneEntry&) const);

    int phoneAccepted_ = 0;
    CDialog& page_;
    CWnd numberEdit_, extensionEdit_;
    CString number_, extension_;
    const CRegLanguage* language_;
};
