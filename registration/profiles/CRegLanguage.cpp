/*
 * Turns a locale or language name into an index from 0 to 22, and derives from it the language
 * code, the code page, the fields asked and the resource file name. A locale passes through
 * LanguageNameOfLocale and FindLanguageId to CreateLanguage, whose new profile loads its resource
 * file. Making a profile already switches the program's resource handle and text code page, before
 * SetCurrentLanguage stores it. The file name needs the product code, so the current product is
 * made on the way if there is none.
 */
#include "registration/profiles/CRegLanguage.h"

#include "platform/dialog/Mbcs.h"
#include "platform/mfc/AfxResources.h"
#include "registration/app/CRegException.h"
#include "registration/app/RegLog.h"
#include "registration/app/RegResources.h"
#include "registration/profiles/CRegCountry.h"
#include "registration/profiles/CRegProduct.h"
#include "registration/profiles/LanguageResources.h"

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <initializer_list>
#include <memory>

namespace {

// A code's position is its language index, which the name tables, flagOf and codePageOf use as
// plain numbers: ITA is 0, ENU 18, PTB 22. Reordering the codes would mix up the languages.
const char* const languageCodes[] = {"ITA", "ELL", "DAN", "RUS", "JPN", "CHS", "KOR", "SVE",
                                     "THA", "FRA", "ESP", "DEU", "CHT", "NLD", "NOR", "CSY",
                                     "TRK", "PLK", "ENU", "HUN", "FIN", "PTG", "PTB"};
constexpr int languageCount = 23;

struct LanguageName {
    int index;
    const char* name;
};

// Names are compared exactly, so they stand in lower case, as LanguageNameOfLocale returns them.
// Several names may share an index: "french" and "french-canadian" both give 9. The row with index
// -1 ends the search and must stay last.
const LanguageName languageNames[] = {
    {5, "chinese"},
    {5, "chinese-simplified"},
    {5, "chs"},
    {5, "chinese(prc)"},
    {12, "chinese-traditional"},
    {12, "chinese(taiwan)"},
    {12, "cht"},
    {15, "csy"},
    {15, "czech"},
    {2, "dan"},
    {2, "danish"},
    {13, "belgian"},
    {13, "dutch-belgian"},
    {13, "nlb"},
    {13, "dutch"},
    {13, "nld"},
    {18, "australian"},
    {18, "ena"},
    {18, "english-aus"},
    {18, "canadian"},
    {18, "enc"},
    {18, "english-can"},
    {18, "english"},
    {18, "english-nz"},
    {18, "enz"},
    {18, "eng"},
    {18, "english-uk"},
    {18, "uk"},
    {18, "american"},
    {18, "american english"},
    {18, "american-english"},
    {18, "english-american"},
    {18, "english-us"},
    {18, "english-usa"},
    {18, "enu"},
    {18, "us"},
    {18, "usa"},
    {20, "fin"},
    {20, "finnish"},
    {9, "frb"},
    {9, "french-belgian"},
    {9, "frc"},
    {9, "french-canadian"},
    {9, "fra"},
    {9, "french"},
    {9, "french-swiss"},
    {9, "frs"},
    {11, "dea"},
    {11, "german-austrian"},
    {11, "deu"},
    {11, "german"},
    {11, "des"},
    {11, "german-swiss"},
    {11, "swiss"},
    {1, "ell"},
    {1, "greek"},
    {19, "hun"},
    {19, "hungarian"},
    {0, "ita"},
    {0, "italian"},
    {0, "italian-swiss"},
    {0, "its"},
    {4, "japanese"},
    {4, "jpn"},
    {6, "kor"},
    {6, "korean"},
    {14, "nor"},
    {14, "norwegian-bokmal"},
    {14, "norwegian"},
    {14, "non"},
    {14, "norwegian-nynorsk"},
    {17, "plk"},
    {17, "polish"},
    {22, "portuguese-brazilian"},
    {22, "portuguese_brazil"},
    {22, "ptb"},
    {21, "portuguese"},
    {21, "ptg"},
    {3, "rus"},
    {3, "russian"},
    {10, "esp"},
    {10, "spanish"},
    {10, "esm"},
    {10, "spanish-mexican"},
    {10, "esn"},
    {10, "spanish-modern"},
    {10, "spanish - modern sort"},
    {7, "sve"},
    {7, "swedish"},
    {8, "tha"},
    {8, "thai"},
    {16, "trk"},
    {16, "turkish"},
    {-1, "endoflist"},
};

// POSIX language codes and the table names they stand for.
const LanguageName posixLanguages[] = {
    {0, "it"},  {1, "el"},  {2, "da"},  {3, "ru"},  {4, "ja"},  {5, "zh"},  {6, "ko"},  {7, "sv"},
    {8, "th"},  {9, "fr"},  {10, "es"}, {11, "de"}, {13, "nl"}, {14, "nb"}, {14, "nn"}, {14, "no"},
    {15, "cs"}, {16, "tr"}, {17, "pl"}, {18, "en"}, {19, "hu"}, {20, "fi"}, {21, "pt"},
};

// The order is fixed, because the header asks by number: flag(2) must stay Prefix and flag(17)
// BoldHeadings.
enum Flag {
    FirstName,
    LastName,
    Prefix,
    Suffix,
    Initial,
    SecondLine,
    Street,
    City,
    State,
    PostalCode,
    Country,
    JobTitle,
    Company,
    Phone,
    Extension,
    Field17,
    FrenchMail,
    BoldHeadings,
    flagCount
};

bool among(int index, std::initializer_list<int> indexes) {
    return std::find(indexes.begin(), indexes.end(), index) != indexes.end();
}

// A flag without a case, such as LastName or City, holds for every language. Prefix gives false
// for index 7 and true for 18. The index is not checked here, so callers check its range first.
bool flagOf(int flag, int index) {
    switch (flag) {
    case FirstName:
        return index != 6;
    case Prefix:
        return !among(index, {7, 14, 16, 20, 21, 22});
    // French asks the name as English does: its buyers include Americans.
    case Suffix:
        return among(index, {4, 8, 9, 11, 15, 18, 19});
    case Initial:
        return among(index, {1, 7, 8, 9, 18, 21, 22});
    case SecondLine:
        return !among(index, {10, 17, 22});
    case State:
        return among(index, {4, 9, 18, 22});
    case FrenchMail:
        return among(index, {9, 18});
    case BoldHeadings:
        return !among(index, {4, 5, 6, 8, 12});
    default:
        return true;
    }
}

// Languages without a case, such as ITA and ENU, share 1252. TranslateSavedChoice compares these
// numbers to find languages whose stored bytes mean the same characters.
unsigned codePageOf(int index) {
    switch (index) {
    case 4:
        return 932;
    case 5:
        return 936;
    case 6:
        return 949;
    case 12:
        return 950;
    case 15:
    case 17:
    case 19:
        return 1250;
    case 3:
        return 1251;
    case 1:
        return 1253;
    case 16:
        return 1254;
    case 8:
        return 874;
    default:
        return 1252;
    }
}

// "PR" + product code + language code + ".res".
CString resourceFileNameOf(int index) {
    // Index 11 with product code ZNV gives "PRZNVDEU.res".
    return "PR" + GetCurrentProduct()->GetCode().Left(3) + GetLanguageCodeOf(index) + ".res";
}

std::unique_ptr<CRegLanguage>& current() {
    static std::unique_ptr<CRegLanguage> language;
    return language;
}

// No country gives -1, which equals none of the ids tested below, so the state is then not asked.
int countryIndexOf(const CRegCountry* country) {
    return country ? country->GetId() : -1;
}

// The United States, Brazil, Canada and Japan; French asks them as English
// does, so that an American address keeps its state in either.
bool asksStateAsEnglish(const CRegCountry* country) {
    return among(countryIndexOf(country), {158, 21, 27, 76});
}

// "de_DE.UTF-8" splits into language "de" and country "DE"; "de" has index 11, whose code in lower
// case, "deu", is a row of languageNames. Without a "." or "@" the length passed to substr is
// huge, and substr stops at the end of the name.
CString posixLanguageName(const CString& locale) {
    const std::string& name = locale.str();
    std::string language = name.substr(0, name.find_first_of("_.@"));
    std::string country;
    if (std::size_t underscore = name.find('_'); underscore != std::string::npos)
        country =
            name.substr(underscore + 1, name.find_first_of(".@", underscore) - underscore - 1);
    // Brazil and the traditional Chinese regions must be tested before the table, which knows the
    // language alone and would give 21 for "pt" and 5 for "zh".
    if (language == "pt" && country == "BR")
        return "portuguese_brazil";
    if (language == "zh" && (country == "TW" || country == "HK" || country == "MO"))
        return "cht";
    for (const LanguageName& posix : posixLanguages) {
        if (language == posix.name) {
            CString code = GetLanguageCodeOf(posix.index);
            code.MakeLower();
            return code;
        }
    }
    // Reached by "C" and "POSIX" as well as by languages without a table row.
    return "english";
}

} // namespace

// The file name comes from GetLanguageCodeOf, not from the virtual GetLanguageCode, whose English
// form depends on the current country. When the file can't be used, the handle is that of the
// wizard's own resources, but the code page is still the language's.
CRegLanguage::CRegLanguage(int index) : index_(index) {
    CString fileName = GetResourceFileName();
    AfxSetResourceHandle(LoadLanguageResources(fileName, GetCodePage()));
    Mbcs::setCodePage(GetCodePage());
    RegLogLine(fileName + CString(std::to_string(index)));
}

// Without the range check, an index such as -1 would reach flagOf's default and answer true to
// most questions; here it answers false to each.
bool CRegLanguage::flag(int n) const {
    return index_ >= 0 && index_ < languageCount && flagOf(n, index_);
}

// The plain profile decides by language alone; the overrides below decide by country instead and
// don't use the State flag.
bool CRegLanguage::AsksState(const CRegCountry*) const {
    return index_ >= 0 && index_ < languageCount && flagOf(State, index_);
}

CString CRegLanguage::GetLanguageCode() const {
    return GetLanguageCodeOf(index_);
}

unsigned CRegLanguage::GetCodePage() const {
    return codePageOf(index_);
}

CString CRegLanguage::GetResourceFileName() const {
    return resourceFileNameOf(index_);
}

bool CRegLanguageEnglish::AsksState(const CRegCountry* country) const {
    return asksStateAsEnglish(country);
}

bool CRegLanguageFrench::AsksState(const CRegCountry* country) const {
    return asksStateAsEnglish(country);
}

// Read from the current country at each call, so the code can change while the profile stays the
// same.
CString CRegLanguageEnglish::GetLanguageCode() const {
    return GetCurrentCountry()->GetId() == COUNTRY_USA ? "en_US" : "en_CA";
}

CString CRegLanguageFrench::GetLanguageCode() const {
    return GetCurrentCountry()->GetId() == 27 ? "fr_CA" : "FRA";
}

bool CRegLanguageJapanese::AsksState(const CRegCountry* country) const {
    return countryIndexOf(country) == 76;
}

bool CRegLanguagePortugueseBrazil::AsksState(const CRegCountry* country) const {
    return countryIndexOf(country) == 21;
}

// Looks for the saved text among the strings ids of each module in turn, and uses the id that
// matches to load the text in the current language. A choice saved in German thus comes back in
// French after a change of language.
CString TranslateSavedChoice(const CString& saved, const std::vector<int>& ids,
                             const CString& folder) {
    if (saved.IsEmpty())
        return saved;
    // The current language's texts first, so that a choice of its own stays.
    std::vector<HINSTANCE> modules{AfxGetResourceHandle()};
    // LoadLanguageResources gives the wizard's own module for every file it can't use, so the same
    // handle may come several times; each module is searched once.
    auto add = [&](HINSTANCE module) {
        if (std::find(modules.begin(), modules.end(), module) == modules.end())
            modules.push_back(module);
    };
    if (Mbcs::codePage() == codePageOf(LANGUAGE_ENGLISH))
        add(RegOwnResources().instance());
    // Only languages of the current code page are tried, since the comparison is by bytes. Under
    // 1250 these are indexes 15, 17 and 19.
    for (int index = 0; index < languageCount; ++index) {
        if (codePageOf(index) == Mbcs::codePage())
            add(LoadLanguageResources(resourceFileNameOf(index), codePageOf(index), folder));
    }
    // The first match wins, so module order comes before id order. LoadStringA returns 0 for an id
    // the module lacks and cuts a text at 1023 bytes, so a longer one can't match.
    for (HINSTANCE module : modules) {
        for (int id : ids) {
            char text[1024];
            int length = LoadStringA(module, static_cast<UINT>(id), text, sizeof text);
            if (length > 0 && saved == CString(std::string(text, static_cast<std::size_t>(length))))
                return LoadRegString(id);
        }
    }
    return saved;
}

CString GetLanguageCodeOf(int index) {
    return index >= 0 && index < languageCount ? CString(languageCodes[index]) : CString();
}

int FindLanguageId(const CString& name) {
    for (const LanguageName& row : languageNames) {
        if (row.index < 0)
            break;
        if (name == row.name)
            return row.index;
    }
    return -1;
}

// The caller owns the result. An unknown name must not reach the default case, where index -1
// would make a profile that asks for no field and has an empty language code.
CRegLanguage* CreateLanguage(const CString& name) {
    switch (FindLanguageId(name)) {
    case 9:
        return new CRegLanguageFrench;
    case 4:
        return new CRegLanguageJapanese;
    case 22:
        return new CRegLanguagePortugueseBrazil;
    case -1:
    case LANGUAGE_ENGLISH:
        return new CRegLanguageEnglish;
    default:
        return new CRegLanguage(FindLanguageId(name));
    }
}

CString GetUserLocaleName() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // A variable that is set but empty counts as unset, and the next one is tried.
        if (value != nullptr && *value != 0)
            return value;
    }
    return "C";
}

bool IsPosixLocaleName(const CString& locale) {
    const std::string& name = locale.str();
    if (name == "C" || name == "POSIX" || name.starts_with("C."))
        return true;
    std::size_t letters = 0;
    while (letters < name.size() && name[letters] >= 'a' && name[letters] <= 'z')
        ++letters;
    // "de_DE.UTF-8" has two small letters before "_" and passes. "German_Germany.1252" starts with
    // a capital, so it has none and fails; "french" fails with six.
    return letters >= 2 && letters <= 3 &&
           (letters == name.size() || name[letters] == '_' || name[letters] == '.' ||
            name[letters] == '@');
}

CString LanguageNameOfLocale(const CString& locale) {
    if (IsPosixLocaleName(locale))
        return posixLanguageName(locale);
    CString name = locale;
    name.MakeLower();
    int end = name.FindOneOf("_ ");
    CString part = end < 0 ? name : name.Left(end);
    // The table tells Brazil apart only by the longer name. "Portuguese_Brazil.1252" is cut at the
    // point to "portuguese_brazil", index 22, where "portuguese" alone would give 21.
    if (part == "portuguese" && name.Find("brazil") >= 0) {
        int point = name.Find('.');
        part = point < 0 ? name : name.Left(point);
    }
    return part;
}

CRegLanguage* GetCurrentLanguage() {
    // The locale is consulted only while no language is held; if SetCurrentLanguage came first,
    // setlocale is not called here either.
    if (!current()) {
        std::setlocale(LC_ALL, "");
        CString locale = GetUserLocaleName();
        RegLogLine(locale);
        current().reset(CreateLanguage(LanguageNameOfLocale(locale)));
    }
    return current().get();
}

// Deletes the former profile, so pointers from GetCurrentLanguage go stale. Resources are not
// switched here: the profile made last has already set them. After NULL the next
// GetCurrentLanguage chooses from the locale again.
void SetCurrentLanguage(CRegLanguage* language) {
    current().reset(language);
}
