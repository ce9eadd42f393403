// A postal address, a personal name and a telephone number as operations on
// their fields. The record's groups keep the values as pairs of the
// registration map (the keys that go on the wire) and in the registry under
// "General"; the contact page's controllers implement the same operations
// over its controls. User-interface thread only.
#pragma once

#include "platform/mfc/CMapStringToString.h"
#include "platform/mfc/CString.h"
#include "platform/winuser/WinUserTypes.h"

class CRegAddressFields {
  public:
    virtual ~CRegAddressFields() = default;
    virtual int GetCountryIndex() = 0;
    virtual void SetCountry(CString name, int index) = 0;
    virtual void SetCountryName(CString name) = 0;
    virtual CString GetCountryName() = 0;
    virtual void SetStateName(CString name) = 0;
    virtual CString GetStateName() = 0;
    virtual void SetCity(CString text) = 0;
    virtual CString GetCity() = 0;
    virtual void SetStreet(CString text) = 0;
    virtual CString GetStreet() = 0;
    // Post-office box, apartment or suite.
    virtual void SetSecondLine(CString text) = 0;
    virtual CString GetSecondLine() = 0;
    virtual void SetPostalCode(CString text) = 0;
    virtual CString GetPostalCode() = 0;
    virtual HWND GetSecondLineControl() { return nullptr; }
    virtual HWND GetStreetControl() { return nullptr; }
    virtual HWND GetCityControl() { return nullptr; }
    virtual HWND GetPostalCodeControl() { return nullptr; }
};

class CRegNameFields {
  public:
    virtual ~CRegNameFields() = default;
    virtual CString GetFirstName() = 0;
    virtual CString GetInitial() = 0;
    virtual CString GetLastName() = 0;
    virtual CString GetPrefix() = 0;
    virtual CString GetSuffix() = 0;
    virtual void SetFirstName(CString text) = 0;
    virtual void SetInitial(CString text) = 0;
    virtual void SetLastName(CString text) = 0;
    virtual void SetPrefixText(CString text) = 0;
    // The index is the choice's position in the contact page's list.
    virtual void SetPrefix(CString text, int index) = 0;
    virtual void SetSuffixText(CString text) = 0;
    virtual void SetSuffix(CString text, int index) = 0;
    virtual HWND GetFirstNameControl() { return nullptr; }
    virtual HWND GetInitialControl() { return nullptr; }
    virtual HWND GetLastNameControl() { return nullptr; }
};

class CRegPhoneFields {
  public:
    virtual ~CRegPhoneFields() = default;
    virtual void SetPhone(CString text) = 0;
    virtual CString GetPhone() = 0;
    virtual void SetExtension(CString text) = 0;
    virtual CString GetExtension() = 0;
};

// The text under a key of the map; empty when the key is absent.
CString LookupText(const CMapStringToString& map, const char* key);

class CRegRecordAddress : public CRegAddressFields {
  public:
    explicit CRegRecordAddress(CMapStringToString* map) : map_(map) {}

    int GetCountryIndex() override { return countryIndex_; }
    // Index 0 to 168: the name kept, "country" the row's ISO code; else both empty.
    void SetCountry(CString name, int index) override;
    void SetCountryName(CString name) override { countryName_ = name; }
    CString GetCountryName() override { return countryName_; }
    void SetStateName(CString name) override { stateName_ = name; }
    CString GetStateName() override { return stateName_; }
    void SetCity(CString text) override { map_->SetAt("city", text); }
    CString GetCity() override { return LookupText(*map_, "city"); }
    void SetStreet(CString text) override { map_->SetAt("addr1", text); }
    CString GetStreet() override { return LookupText(*map_, "addr1"); }
    void SetSecondLine(CString text) override { map_->SetAt("addr2", text); }
    CString GetSecondLine() override { return LookupText(*map_, "addr2"); }
    void SetPostalCode(CString text) override { map_->SetAt("zip", text); }
    CString GetPostalCode() override { return LookupText(*map_, "zip"); }

    CString GetCountryCode() const;
    // A code of white space only empties "stateProv" and the state name.
    void SetState(CString name, CString code);
    CString GetStateCode() const { return stateCode_; }
    // Flag 1: "q6" is "fr_CA" (French correspondence); else empty.
    void SetFrenchMail(int flag);
    int GetFrenchMail() const { return frenchMail_; }
    CString GetFrenchMailText() const { return LookupText(*map_, "q6"); }

    void SaveToRegistry();
    void LoadFromRegistry();

  private:
    int frenchMail_ = 0;
    int countryIndex_ = -1;
    CString countryName_, stateCode_, stateName_;
    CMapStringToString* map_;
};

class CRegRecordName : public CRegNameFields {
  public:
    explicit CRegRecordName(CMapStringToString* map) : map_(map) {}

    CString GetFirstName() override { return LookupText(*map_, "firstName"); }
    CString GetInitial() override { return LookupText(*map_, "initial"); }
    CString GetLastName() override { return LookupText(*map_, "lastName"); }
    CString GetPrefix() override { return prefix_; }
    CString GetSuffix() override { return suffix_; }
    void SetFirstName(CString text) override { map_->SetAt("firstName", text); }
    void SetInitial(CString text) override { map_->SetAt("initial", text); }
    void SetLastName(CString text) override { map_->SetAt("lastName", text); }
    void SetPrefixText(CString text) override { prefix_ = text; }
    // Index 0 to 4 (the five titles): kept and in "prefix"; else both empty.
    void SetPrefix(CString text, int index) override;
    void SetSuffixText(CString text) override { suffix_ = text; }
    // Index 0 to 9 (a blank and nine suffixes), likewise.
    void SetSuffix(CString text, int index) override;
    int GetPrefixIndex() const { return prefixIndex_; }
    int GetSuffixIndex() const { return suffixIndex_; }

    void SaveToRegistry();
    void LoadFromRegistry();

  private:
    CMapStringToString* map_;
    CString prefix_, suffix_;
    int suffixIndex_ = -1;
    int prefixIndex_ = -1;
};

class CRegRecordPhone : public CRegPhoneFields {
  public:
    explicit CRegRecordPhone(CMapStringToString* map) : map_(map) {}

    void SetPhone(CString text) override { map_->SetAt("phone", text); }
    CString GetPhone() override { return LookupText(*map_, "phone"); }
    void SetExtension(CString text) override { map_->SetAt("extension", text); }
    CString GetExtension() override { return LookupText(*map_, "extension"); }

    void SaveToRegistry();
    void LoadFromRegistry();

  private:
    CMapStringToString* map_;
};
