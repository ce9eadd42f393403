// Country profiles: what a buyer's address, name and telephone number must
// look like in one country, its states or provinces, and its registration
// telephone numbers. One table of 169 countries; a few countries have a
// class of their own. A profile holds only its index and never changes; the
// current country is chosen once from the user's locale. Every failed rule
// throws a CRegException (by pointer) with its message id. User-interface
// thread only.
#pragma once

#include "platform/mfc/CString.h"

constexpr int COUNTRY_COUNT = 169;
constexpr int COUNTRY_USA = 158;

// What the checks read of the contact page's field controllers.
class AddressEntry {
  public:
    virtual ~AddressEntry() = default;
    virtual CString GetStreet() const = 0;
    // Post-office box, apartment or suite.
    virtual CString GetSecondLine() const = 0;
    virtual CString GetCity() const = 0;
    virtual CString GetState() const = 0;
    virtual CString GetPostalCode() const = 0;
    // The country list's position; negative when none is chosen.
    virtual int GetCountryPosition() const = 0;
    // The buyer answered No to a postal-code question.
    virtual bool IsPostalCodeAccepted() const = 0;
    virtual HWND GetStreetControl() const = 0;
    virtual HWND GetSecondLineControl() const = 0;
    virtual HWND GetCityControl() const = 0;
    virtual HWND GetPostalCodeControl() const = 0;
};

class NameEntry {
  public:
    virtual ~NameEntry() = default;
    virtual CString GetFirstName() const = 0;
    virtual CString GetInitial() const = 0;
    virtual CString GetLastName() const = 0;
    virtual CString GetPrefix() const = 0;
    virtual CString GetSuffix() const = 0;
    virtual HWND GetFirstNameControl() const = 0;
    virtual HWND GetInitialControl() const = 0;
    virtual HWND GetLastNameControl() const = 0;
};

class PhoneEntry {
  public:
    virtual ~PhoneEntry() = default;
    virtual CString GetNumber() const = 0;
    virtual CString GetExtension() const = 0;
    // The buyer answered No to the minimum-digits question.
    virtual bool IsNumberAccepted() const = 0;
};

class CRegCountry {
  public:
    explicit CRegCountry(int index) : index_(index) {}
    virtual ~CRegCountry() = default;

    // The country's registration numbers, as the product-description file
    // gives them (empty when it does not).
    virtual CString GetPhoneNumber() const;
    virtual CString GetPhoneNumber2() const;
    virtual CString GetPhoneNumber3() const;
    virtual void ValidateAddress(const AddressEntry& address) const;
    virtual void ValidateName(const NameEntry& name) const;
    virtual void ValidatePhone(const PhoneEntry& phone) const;
    virtual CString GetStateName(int i) const;
    // The string id of state i's name; -1 for none.
    virtual int GetStateNameId(int) const { return -1; }
    virtual CString GetStateCode(int i) const;
    virtual int GetStateCount() const { return 0; }
    virtual void ValidatePostalCode(const CString& text) const;
    // The lines of the address the printed form is mailed to (three to
    // seven), and the string id of line n (0 for none).
    int GetMailAddressLineCount() const;
    int GetMailAddressLineId(int n) const;
    CString GetMailAddressLine(int n) const;

    int GetId() const { return index_; }

    // The two halves of ValidatePhone, also run when the buyer leaves a field.
    void ValidatePhoneNumber(const PhoneEntry& phone) const;
    void ValidatePhoneExtension(const PhoneEntry& phone) const;

  private:
    int index_;
};

// A country whose states or provinces are listed.
class CRegCountryWithStates : public CRegCountry {
  public:
    struct State {
        const char* code;
        int nameId;
    };
    CRegCountryWithStates(int index, const State* states, int count)
        : CRegCountry(index), states_(states), count_(count) {}
    CString GetStateName(int i) const override;
    int GetStateNameId(int i) const override {
        return i >= 0 && i < count_ ? states_[i].nameId : -1;
    }
    CString GetStateCode(int i) const override;
    int GetStateCount() const override { return count_; }

  private:
    const State* states_;
    int count_;
};

class CRegCountryUSA : public CRegCountryWithStates {
  public:
    CRegCountryUSA();
    void ValidatePostalCode(const CString& text) const override;
};

class CRegCountryCanada : public CRegCountryWithStates {
  public:
    CRegCountryCanada();
};

class CRegCountryBrazil : public CRegCountryWithStates {
  public:
    CRegCountryBrazil();
};

class CRegCountryJapan : public CRegCountryWithStates {
  public:
    CRegCountryJapan();
};

// A country whose first registration number depends on the UI language:
// the product-description file's number for the current language (the
// product's own when it has numbers of its own); " " when it gives none.
class CRegCountryByLanguage : public CRegCountry {
  public:
    using CRegCountry::CRegCountry;
    CString GetPhoneNumber() const override;
};

class CRegCountryBelgium : public CRegCountryByLanguage {
  public:
    CRegCountryBelgium() : CRegCountryByLanguage(14) {}
};

class CRegCountrySwitzerland : public CRegCountryByLanguage {
  public:
    CRegCountrySwitzerland() : CRegCountryByLanguage(143) {}
};

// A country whose first registration number is the product's own when the
// product has numbers of its own.
class CRegCountryProductPhone : public CRegCountry {
  public:
    using CRegCountry::CRegCountry;
    CString GetPhoneNumber() const override;
};

// The row of the country table: two-letter code, minimum telephone digits,
// minimum postal-code length (negative: digits only). Its registration
// numbers are the product-description file's.
struct CountryRow {
    const char* code;
    int minPhoneDigits;
    int minPostalLength;
};
const CountryRow& GetCountryRow(int index);
// The index of a two-letter code of the table; -1 when none has it.
int CountryIndexOfCode(const CString& code);

// The current country, chosen from the user's locale on the first call.
CRegCountry* GetCurrentCountry();
// The profile of any index (the current one when it has that index).
CRegCountry* GetCountryProfile(int index);
// The country index a locale names (POSIX names by their country code,
// others by the text between "_" and "."); 158 when none.
int CountryIndexOfLocale(const CString& locale);
CString GetCountryName(int index);
int GetCountryNameId(int index);
