// User-interface language profiles: which contact fields are asked, the
// language code the name rules see, bold headings, the Windows code page the
// wizard's texts are held in, and, when a profile is made, the language
// resource file that supplies every text, dialog and picture (the wizard's
// own English resources when there is none). The current language is chosen
// once at start-up from the lang option or the user's locale and lives until
// exit. User-interface thread only.
#pragma once

#include "platform/mfc/CString.h"

#include <vector>

class CRegCountry;

constexpr int LANGUAGE_ENGLISH = 18;

class CRegLanguage {
  public:
    explicit CRegLanguage(int index);
    virtual ~CRegLanguage() = default;

    virtual bool AsksFirstName() const { return flag(0); }
    virtual bool AsksLastName() const { return flag(1); }
    virtual bool AsksPrefix() const { return flag(2); }
    virtual bool AsksSuffix() const { return flag(3); }
    virtual bool AsksInitial() const { return flag(4); }
    virtual bool AsksSecondAddressLine() const { return flag(5); }
    virtual bool AsksStreet() const { return flag(6); }
    virtual bool AsksCity() const { return flag(7); }
    virtual bool AsksState(const CRegCountry* country) const;
    virtual bool AsksPostalCode() const { return flag(9); }
    virtual bool AsksCountry() const { return flag(10); }
    virtual CString GetLanguageCode() const;
    virtual bool AsksJobTitle() const { return flag(11); }
    virtual bool AsksCompany() const { return flag(12); }
    virtual bool AsksPhone() const { return flag(13); }
    virtual bool AsksExtension() const { return flag(14); }
    virtual bool AsksField17() const { return flag(15); }
    virtual bool OffersFrenchMail() const { return flag(16); }
    virtual bool UsesBoldHeadings() const { return flag(17); }

    int GetId() const { return index_; }
    // The Windows code page of the language's texts.
    unsigned GetCodePage() const;
    // "PR" + product code + language code + ".res".
    CString GetResourceFileName() const;

  private:
    bool flag(int n) const;

    int index_;
};

class CRegLanguageEnglish : public CRegLanguage {
  public:
    CRegLanguageEnglish() : CRegLanguage(LANGUAGE_ENGLISH) {}
    bool AsksState(const CRegCountry* country) const override;
    CString GetLanguageCode() const override;
};

class CRegLanguageFrench : public CRegLanguage {
  public:
    CRegLanguageFrench() : CRegLanguage(9) {}
    bool AsksState(const CRegCountry* country) const override;
    CString GetLanguageCode() const override;
};

class CRegLanguageJapanese : public CRegLanguage {
  public:
    CRegLanguageJapanese() : CRegLanguage(4) {}
    bool AsksState(const CRegCountry* country) const override;
};

class CRegLanguagePortugueseBrazil : public CRegLanguage {
  public:
    CRegLanguagePortugueseBrazil() : CRegLanguage(22) {}
    bool AsksState(const CRegCountry* country) const override;
};

// A choice saved as the text of one of the strings ids, in the current
// language or in another of its code page (the wizard's own English, a
// language file in folder, the program folder when empty): that string's
// text in the current language; otherwise the saved text as it is.
CString TranslateSavedChoice(const CString& saved, const std::vector<int>& ids,
                             const CString& folder = CString());

// The three-letter code of a language index ("ENU"); empty outside 0..22.
CString GetLanguageCodeOf(int index);
// The index of the first row of the name table equal to name (exact); -1.
int FindLanguageId(const CString& name);
// The profile of the named language (English for an unknown name); making it
// loads its resource file.
CRegLanguage* CreateLanguage(const CString& name);
// The current language, chosen from the user's locale on the first call
// unless SetCurrentLanguage came first.
CRegLanguage* GetCurrentLanguage();
// Makes the language (owned from now on) the current one.
void SetCurrentLanguage(CRegLanguage* language);

// The user's locale name: LC_ALL, LC_MESSAGES or LANG, the first that is set
// and not empty; "C" when none is.
CString GetUserLocaleName();
// Whether a locale name has the POSIX form (de_DE.UTF-8, C, POSIX).
bool IsPosixLocaleName(const CString& locale);
// The language-table name a locale names: POSIX names (de_DE.UTF-8) by
// their language code, others (Portuguese_Brazil.1252) by the text before
// the first "_" or blank.
CString LanguageNameOfLocale(const CString& locale);
