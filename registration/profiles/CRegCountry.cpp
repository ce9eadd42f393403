/*
 * Checks what a buyer typed against the rules of one country, and supplies that country's state
 * list, registration telephone numbers and mail-in address. GetCurrentCountry turns the user's
 * locale into an index, and GetCountryProfile builds the matching object on first use and keeps
 * it. That index ties the tables together: it picks the row of minimums, the class, the mail
 * address and the id of the country's name. The language decides which fields are looked at and
 * the product which of them must be filled. The first broken rule throws, so the order of the
 * checks decides which message the buyer sees.
 */
#include "registration/profiles/CRegCountry.h"

#include "platform/dialog/Mbcs.h"
#include "registration/app/CRegException.h"
#include "registration/app/CharacterChecks.h"
#include "registration/app/RegStrings.h"
#include "registration/profiles/CRegDataFile.h"
#include "registration/profiles/CRegLanguage.h"
#include "registration/profiles/CRegProduct.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <vector>

namespace {

// A row's position is the country's index, which the locale table, makeProfile, the mail addresses
// and the name strings all repeat as plain numbers, so inserting or reordering rows breaks them. A
// negative last value means digits only: AT with -4 needs at least four digits, while CA with 6
// counts letters as well.
const CountryRow countries[COUNTRY_COUNT] = {
    {"AL", 1, 1},  {"DZ", 1, 1},  {"AD", 1, 1},  {"AO", 1, 1},   {"AG", 1, 1},  {"AR", 1, 1},
    {"AU", 1, 1},  {"AT", 1, -4}, {"AZ", 1, 1},  {"BS", 1, 1},   {"BH", 1, 1},  {"BD", 1, 1},
    {"BB", 1, 1},  {"BY", 1, 1},  {"BE", 1, 1},  {"BZ", 1, 1},   {"BJ", 1, 1},  {"BM", 1, 1},
    {"BO", 1, 1},  {"BA", 1, 1},  {"BW", 1, 1},  {"BR", 10, 8},  {"BN", 1, 1},  {"BG", 1, 1},
    {"BF", 1, 1},  {"BI", 1, 1},  {"CM", 1, 1},  {"CA", 10, 6},  {"CV", 1, 1},  {"KY", 1, 1},
    {"CF", 1, 1},  {"CD", 1, 1},  {"CL", 1, 1},  {"CN", 8, -6},  {"CO", 1, 1},  {"KM", 1, 1},
    {"CG", 1, 1},  {"CR", 1, 1},  {"HR", 1, 1},  {"CY", 1, 1},   {"CZ", 8, 5},  {"DK", 8, 4},
    {"DO", 1, 1},  {"EC", 1, 1},  {"EG", 1, 1},  {"SV", 1, 1},   {"GQ", 1, 1},  {"EE", 1, 1},
    {"ET", 1, 1},  {"FJ", 1, 1},  {"FI", 6, -5}, {"FR", 10, -5}, {"GF", 1, 1},  {"PF", 1, 1},
    {"GA", 1, 1},  {"GM", 1, 1},  {"GE", 8, 5},  {"GH", 1, 1},   {"GI", 1, 1},  {"GR", 9, -5},
    {"GP", 1, 1},  {"GT", 1, 1},  {"GN", 1, 1},  {"GY", 1, 1},   {"HT", 1, 1},  {"HN", 1, 1},
    {"HK", 1, 1},  {"HU", 10, 4}, {"IS", 1, 1},  {"IN", 1, 1},   {"ID", 1, 1},  {"IR", 1, 1},
    {"IE", 1, 1},  {"IL", 1, 1},  {"IT", 7, 5},  {"JM", 1, 1},   {"JP", 10, 7}, {"JO", 1, 1},
    {"KZ", 1, 1},  {"KE", 1, 1},  {"KW", 1, 1},  {"LV", 1, 1},   {"LB", 1, 1},  {"LS", 1, 1},
    {"LR", 1, 1},  {"LI", 1, 1},  {"LT", 1, 1},  {"LU", 1, 1},   {"MO", 1, 1},  {"MK", 1, 1},
    {"MG", 1, 1},  {"MW", 1, 1},  {"MY", 1, 1},  {"MV", 1, 1},   {"ML", 1, 1},  {"MT", 1, 1},
    {"MQ", 1, 1},  {"MR", 1, 1},  {"MU", 1, 1},  {"YT", 1, 1},   {"MX", 1, 1},  {"MC", 1, 1},
    {"MA", 1, 1},  {"MZ", 1, 1},  {"MN", 1, 1},  {"NL", 10, 6},  {"AN", 1, 1},  {"NC", 1, 1},
    {"NZ", 1, 1},  {"NI", 1, 1},  {"NE", 1, 1},  {"NG", 1, 1},   {"NO", 8, 4},  {"OM", 1, 1},
    {"PK", 1, 1},  {"PA", 1, 1},  {"PG", 1, 1},  {"PY", 1, 1},   {"PE", 1, 1},  {"PH", 1, 1},
    {"PL", 9, -5}, {"PT", 8, 4},  {"QA", 1, 1},  {"RE", 1, 1},   {"RO", 1, 1},  {"RU", 6, 6},
    {"RW", 1, 1},  {"ST", 1, 1},  {"SA", 1, 1},  {"SN", 1, 1},   {"SP", 1, 1},  {"SC", 1, 1},
    {"SG", 1, 1},  {"SK", 1, 1},  {"SI", 1, 1},  {"ZA", 1, 1},   {"KR", 9, 6},  {"ES", 9, 5},
    {"LK", 1, 1},  {"SD", 1, 1},  {"SR", 1, 1},  {"SZ", 1, 1},   {"SE", 7, 5},  {"CH", 1, -4},
    {"SY", 1, 1},  {"TW", 9, 3},  {"TJ", 1, 1},  {"TZ", 1, 1},   {"TH", 9, 5},  {"TG", 1, 1},
    {"TT", 1, 1},  {"TN", 1, 1},  {"TR", 10, 5}, {"TM", 1, 1},   {"UG", 1, 1},  {"UA", 1, 1},
    {"AE", 1, 1},  {"GB", 1, 1},  {"US", 10, 1}, {"UY", 1, 1},   {"UZ", 1, 1},  {"VU", 1, 1},
    {"VE", 1, 1},  {"VN", 1, 1},  {"WF", 1, 1},  {"YE", 1, 1},   {"ZR", 1, 1},  {"ZM", 1, 1},
    {"ZW", 1, 1},
};

// The lists of four countries stand end to end, and each profile sees only its own slice. Codes
// repeat between the slices (AL is 187 in the first and 1401 in the third), so a code means
// nothing without its country.
const CRegCountryWithStates::State states[] = {
    // United States
    {"AL", 187},
    {"AK", 188},
    {"AZ", 189},
    {"AR", 190},
    {"CA", 191},
    {"CO", 192},
    {"CT", 193},
    {"DE", 194},
    {"DC", 195},
    {"FL", 196},
    {"GA", 197},
    {"HI", 198},
    {"ID", 199},
    {"IL", 200},
    {"IN", 201},
    {"IA", 202},
    {"KS", 203},
    {"KY", 204},
    {"LA", 205},
    {"ME", 206},
    {"MD", 207},
    {"MA", 208},
    {"MI", 209},
    {"MN", 210},
    {"MS", 211},
    {"MO", 212},
    {"MT", 213},
    {"NE", 214},
    {"NV", 215},
    {"NH", 216},
    {"NJ", 217},
    {"NM", 218},
    {"NY", 219},
    {"NC", 220},
    {"ND", 221},
    {"OH", 222},
    {"OK", 223},
    {"OR", 224},
    {"PA", 225},
    {"RI", 226},
    {"SC", 227},
    {"SD", 228},
    {"TN", 229},
    {"TX", 230},
    {"UT", 231},
    {"VT", 232},
    {"VA", 233},
    {"WA", 234},
    {"WV", 235},
    {"WI", 236},
    {"WY", 237},
    // Canada
    {"AB", 238},
    {"BC", 239},
    {"MB", 240},
    {"NB", 241},
    {"NF", 242},
    {"NT", 243},
    {"NS", 244},
    {"ON", 245},
    {"PE", 246},
    {"QC", 247},
    {"SK", 248},
    {"YT", 249},
    // Brazil
    {"AC", 1400},
    {"AL", 1401},
    {"AM", 1402},
    {"AP", 1403},
    {"BA", 1404},
    {"CE", 1405},
    {"DF", 1406},
    {"ES", 1407},
    {"GO", 1408},
    {"MA", 1409},
    {"MT", 1410},
    {"MS", 1411},
    {"MG", 1412},
    {"PA", 1413},
    {"PB", 1414},
    {"PR", 1415},
    {"PE", 1416},
    {"PI", 1417},
    {"RJ", 1418},
    {"RN", 1419},
    {"RS", 1420},
    {"RO", 1421},
    {"RR", 1422},
    {"SC", 1423},
    {"SP", 1424},
    {"SE", 1425},
    {"TO", 1426},
    // Japan
    {"12", 881},
    {"3", 882},
    {"16", 883},
    {"24", 884},
    {"2", 885},
    {"45", 886},
    {"8", 887},
    {"14", 888},
    {"39", 889},
    {"10", 890},
    {"35", 891},
    {"4", 892},
    {"41", 893},
    {"19", 894},
    {"47", 895},
    {"26", 896},
    {"29", 897},
    {"43", 898},
    {"15", 899},
    {"6", 900},
    {"9", 901},
    {"38", 902},
    {"1", 903},
    {"23", 904},
    {"36", 905},
    {"22", 906},
    {"33", 907},
    {"13", 908},
    {"28", 909},
    {"44", 910},
    {"42", 911},
    {"37", 912},
    {"31", 913},
    {"11", 914},
    {"46", 915},
    {"40", 916},
    {"17", 917},
    {"5", 918},
    {"20", 919},
    {"7", 920},
    {"34", 921},
    {"27", 922},
    {"21", 923},
    {"30", 924},
    {"25", 925},
    {"18", 926},
    {"32", 927},
};
// Start and length of each slice of the table above. Each start is the previous start plus the
// previous count (51 + 12 = 63, 63 + 27 = 90), so a row added to one list moves every later start.
constexpr int usStates = 0, usStateCount = 51;
constexpr int canadaProvinces = 51, canadaProvinceCount = 12;
constexpr int brazilStates = 63, brazilStateCount = 27;
constexpr int japanPrefectures = 90, japanPrefectureCount = 47;
// Catches a row added or removed without adjusting the numbers: 90 + 47 must equal the 137 rows.
// It sees only the total, not a row moved across a boundary.
static_assert(sizeof(states) / sizeof(states[0]) == japanPrefectures + japanPrefectureCount);

// One spelling of a country in a locale name, with its index in the country table.
struct LocaleCountry {
    int index;
    const char* name;
};

// Names must be lower case, because the Windows-style branch of CountryIndexOfLocale lowers its
// text before the lookup. One index may have several spellings, and the row with -1 ends the
// search.
const LocaleCountry localeCountries[] = {
    {6, "aus"},
    {6, "australia"},
    {7, "aut"},
    {7, "austria"},
    {14, "bel"},
    {14, "belgium"},
    {21, "bra"},
    {21, "brazil"},
    {27, "can"},
    {27, "canada"},
    {40, "cze"},
    {40, "czech"},
    {40, "czech republic"},
    {41, "dnk"},
    {41, "denmark"},
    {50, "fin"},
    {50, "finland"},
    {51, "fra"},
    {51, "france"},
    {56, "deu"},
    {56, "germany"},
    {59, "grc"},
    {59, "greece"},
    {66, "hkg"},
    {66, "hong kong"},
    {66, "hong-kong"},
    {67, "hun"},
    {67, "hungary"},
    {68, "iceland"},
    {68, "isl"},
    {72, "ireland"},
    {72, "irl"},
    {74, "ita"},
    {74, "italy"},
    {76, "japan"},
    {76, "jpn"},
    {100, "mex"},
    {100, "mexico"},
    {105, "nld"},
    {105, "holland"},
    {105, "netherlands"},
    {108, "new zealand"},
    {108, "new-zealand"},
    {108, "nz"},
    {108, "nzl"},
    {112, "nor"},
    {112, "norway"},
    {112, "norwegian"},
    {33, "china"},
    {33, "chn"},
    {33, "pr china"},
    {33, "pr-china"},
    {33, "people's republic of china"},
    {120, "pol"},
    {120, "poland"},
    {121, "portugal"},
    {121, "prt"},
    {125, "rus"},
    {125, "russia"},
    {132, "sgp"},
    {132, "singapore"},
    {133, "svk"},
    {133, "slovak"},
    {136, "kor"},
    {136, "korea"},
    {136, "south korea"},
    {136, "south-korea"},
    {137, "esp"},
    {137, "spain"},
    {142, "swe"},
    {142, "sweden"},
    {143, "che"},
    {143, "switzerland"},
    {145, "taiwan"},
    {145, "twn"},
    {152, "tur"},
    {152, "turkey"},
    {157, "britain"},
    {157, "england"},
    {157, "gbr"},
    {157, "great britain"},
    {157, "uk"},
    {157, "united kingdom"},
    {157, "united-kingdom"},
    {158, "america"},
    {158, "united states"},
    {158, "united-states"},
    {158, "us"},
    {158, "usa"},
    {148, "thailand"},
    {-1, "endoflist"},
};

// POSIX country codes and the names of the locale table they stand for.
const char* const posixCountries[][2] = {
    {"AU", "aus"}, {"AT", "aut"}, {"BE", "bel"}, {"BR", "bra"}, {"CA", "can"}, {"CZ", "cze"},
    {"DK", "dnk"}, {"FI", "fin"}, {"FR", "fra"}, {"DE", "deu"}, {"GR", "grc"}, {"HK", "hkg"},
    {"HU", "hun"}, {"IS", "isl"}, {"IE", "irl"}, {"IT", "ita"}, {"JP", "jpn"}, {"MX", "mex"},
    {"NL", "nld"}, {"NZ", "nzl"}, {"NO", "nor"}, {"CN", "chn"}, {"PL", "pol"}, {"PT", "prt"},
    {"RU", "rus"}, {"SG", "sgp"}, {"SK", "svk"}, {"KR", "kor"}, {"ES", "esp"}, {"SE", "swe"},
    {"CH", "che"}, {"TW", "twn"}, {"TR", "tur"}, {"GB", "gbr"}, {"US", "usa"}, {"TH", "thailand"},
};

// Accepted in both the number and the extension; only the ten digits count toward a country's
// minimum.
const char* const phoneCharacters = "0123456789- .()+";

// Does not own the profile; the object belongs to the map in profiles(). Null means that the
// locale has not been consulted yet.
CRegCountry*& currentCountry() {
    static CRegCountry* country = nullptr;
    return country;
}

// The map is allocated once and not deleted, so profile pointers handed out stay valid until the
// process ends, even while other static objects are being destroyed.
std::map<int, std::unique_ptr<CRegCountry>>& profiles() {
    static auto* made = new std::map<int, std::unique_ptr<CRegCountry>>;
    return *made;
}

// Picks the class by index. The countries with a state list or language-dependent numbers have
// their own class, the grouped cases differ only in where the first telephone number comes from,
// and the rest use the base rules with their table row.
std::unique_ptr<CRegCountry> makeProfile(int index) {
    switch (index) {
    case COUNTRY_USA:
        return std::make_unique<CRegCountryUSA>();
    case 27:
        return std::make_unique<CRegCountryCanada>();
    case 21:
        return std::make_unique<CRegCountryBrazil>();
    case 76:
        return std::make_unique<CRegCountryJapan>();
    case 14:
        return std::make_unique<CRegCountryBelgium>();
    case 143:
        return std::make_unique<CRegCountrySwitzerland>();
    case 7:
    case 41:
    case 50:
    case 51:
    case 56:
    case 72:
    case 74:
    case 112:
    case 121:
    case 137:
    case 142:
    case 157:
        return std::make_unique<CRegCountryProductPhone>(index);
    default:
        return std::make_unique<CRegCountry>(index);
    }
}

bool blank(const CString& text) {
    return IsBlank(text) == 1;
}

bool hasPipe(const CString& text) {
    return FindPipeOrBackslash(text) >= 0;
}

// Throws a pointer, so a handler must catch CRegException* and not a reference. Since it does not
// return, code after a call can rely on the rule having held. The window, when given, is the
// control of the offending field.
[[noreturn]] void fail(int id, HWND focus = nullptr) {
    throw new CRegException(id, focus);
}

// The street's own rules once it is known to be asked.
void checkStreet(const AddressEntry& address, bool required) {
    // Works on one copy of the text, so all three rules judge the same value. Only the last one
    // passes on a control.
    CString street = address.GetStreet();
    if (blank(street) && required)
        fail(IDS_ADDRESS_REQUIRED);
    if (!ContainsLetter(street))
        fail(IDS_NO_LETTER_IN_ADDRESS);
    if (hasPipe(street))
        fail(IDS_PIPE_OR_BACKSLASH, address.GetStreetControl());
}

// The country part of a locale name, lower-cased, looked up in the table.
int lookUpLocaleCountry(const CString& part) {
    // Compares the whole text with each spelling, so "korea" matches but "the korea" would fall
    // through to the United States.
    for (const LocaleCountry& row : localeCountries) {
        if (row.index < 0)
            break;
        if (part == row.name)
            return row.index;
    }
    return COUNTRY_USA;
}

} // namespace

// An index outside the table gets the United States row, so the reference is valid for any
// argument. A profile made for -1 would therefore ask for 10 telephone digits.
const CountryRow& GetCountryRow(int index) {
    return countries[index >= 0 && index < COUNTRY_COUNT ? index : COUNTRY_USA];
}

// Searches from the front and returns the position, the same number that GetCountryProfile takes.
// The -1 for an unknown code must be tested before it is used as an index; GetCountryRow would
// turn it into the United States.
int CountryIndexOfCode(const CString& code) {
    for (int index = 0; index < COUNTRY_COUNT; ++index) {
        if (code == countries[index].code)
            return index;
    }
    return -1;
}

// The first argument is the number's field in the data file: 1, 2 and 3 stand for its phone1,
// phone2 and phone3 lines. A missing file and a missing line both give an empty string.
CString CRegCountry::GetPhoneNumber() const {
    return GetRegPhoneNumber(1, index_).value_or(CString());
}

CString CRegCountry::GetPhoneNumber2() const {
    return GetRegPhoneNumber(2, index_).value_or(CString());
}

CString CRegCountry::GetPhoneNumber3() const {
    return GetRegPhoneNumber(3, index_).value_or(CString());
}

CString CRegCountry::GetStateName(int) const {
    return CString();
}

// Placeholder of a country without a state list; CRegCountryWithStates returns an empty string
// instead when its index is out of range.
CString CRegCountry::GetStateCode(int) const {
    return "XX";
}

// Checks street and second line together, then city, state, postal code and country. Each field is
// looked at only if the current language asks for it, and blank ones are refused according to the
// product's settings.
void CRegCountry::ValidateAddress(const AddressEntry& address) const {
    const CRegLanguage* language = GetCurrentLanguage();
    const CRegProduct* product = GetCurrentProduct();
    bool addressRequired = product->IsAddressRequired();
    if (language->AsksSecondAddressLine()) {
        CString second = address.GetSecondLine();
        // The two address lines can stand in for each other: when the second is blank, the street
        // has to carry the address.
        if (blank(second)) {
            if (!language->AsksStreet())
                fail(IDS_ADDRESS_REQUIRED);
            checkStreet(address, addressRequired);
        } else {
            if (!ContainsLetter(second))
                fail(IDS_NO_LETTER_IN_ADDRESS);
            if (hasPipe(second))
                fail(IDS_PIPE_OR_BACKSLASH, address.GetSecondLineControl());
            // A filled second line, such as a post-office box, is enough by itself. The street is
            // then checked only if something was typed there, so its required flag no longer
            // matters.
            if (language->AsksStreet() && !blank(address.GetStreet()))
                checkStreet(address, addressRequired);
        }
    } else if (language->AsksStreet()) {
        checkStreet(address, addressRequired);
    }
    if (language->AsksCity()) {
        CString city = address.GetCity();
        if (blank(city) && product->IsCityRequired())
            fail(IDS_CITY_REQUIRED);
        if (hasPipe(city))
            fail(IDS_PIPE_OR_BACKSLASH, address.GetCityControl());
    }
    // The profile is passed along because whether a state is asked depends on the country as well
    // as on the language. The text is tested only for being blank and not compared with the state
    // list.
    if (language->AsksState(this) && blank(address.GetState()) && product->IsStateRequired())
        fail(IDS_STATE_REQUIRED);
    // Once the buyer has answered No to the question about the code, both the blank test and the
    // format test are skipped, so the same code is not questioned again.
    if (language->AsksPostalCode() && !address.IsPostalCodeAccepted()) {
        // Tested here although the base ValidatePostalCode has a similar test, because only this
        // place can pass on the control.
        if (blank(address.GetPostalCode()) && product->IsPostalCodeRequired())
            fail(IDS_POSTAL_CODE_REQUIRED, address.GetPostalCodeControl());
        // A virtual call, so a United States profile applies its own ZIP rule here and the other
        // classes use the table row.
        ValidatePostalCode(address.GetPostalCode());
    }
    if (language->AsksCountry() && address.GetCountryPosition() < 0 && product->IsCountryRequired())
        fail(IDS_COUNTRY_REQUIRED);
}

// Checks first and last name in an order set by the language, then the initial, then prefix and
// suffix.
void CRegCountry::ValidateName(const NameEntry& name) const {
    const CRegLanguage* language = GetCurrentLanguage();
    const CRegProduct* product = GetCurrentProduct();
    CString code = language->GetLanguageCode();
    bool japanese = code == "JPN";
    // Kept as a local function, like the one for the last name, so that the two checks can run in
    // either order below. A blank name leaves early, as the character rules apply only to typed
    // text.
    auto firstName = [&] {
        if (!language->AsksFirstName())
            return;
        CString text = name.GetFirstName();
        if (blank(text)) {
            if (product->IsFirstNameRequired())
                fail(IDS_FIRST_NAME_REQUIRED);
            return;
        }
        if (FindFirstDigit(text) > 0)
            fail(IDS_DIGIT_IN_NAME, name.GetFirstNameControl());
        if (hasPipe(text))
            fail(IDS_PIPE_OR_BACKSLASH, name.GetFirstNameControl());
    };
    auto lastName = [&] {
        if (!language->AsksLastName())
            return;
        CString text = name.GetLastName();
        if (blank(text)) {
            if (product->IsLastNameRequired())
                fail(IDS_LAST_NAME_REQUIRED);
            return;
        }
        if (FindFirstDigit(text) > 0)
            fail(IDS_DIGIT_IN_NAME, name.GetLastNameControl());
        if (hasPipe(text))
            fail(IDS_PIPE_OR_BACKSLASH, name.GetLastNameControl());
    };
    // The order decides which message comes first when both names are wrong: with CHS the first
    // name is judged first, with other codes the last name.
    if (code == "CHS") {
        firstName();
        lastName();
    } else {
        lastName();
        firstName();
    }
    if (language->AsksInitial()) {
        CString text = name.GetInitial();
        if (blank(text) && product->IsInitialRequired())
            fail(IDS_FIRST_NAME_REQUIRED);
        if (!blank(text) && hasPipe(text))
            fail(IDS_PIPE_OR_BACKSLASH, name.GetInitialControl());
    }
    // Prefix and suffix share the same rules, so both are gathered in a table and run through one
    // loop. All values are read before either is judged.
    struct Optional {
        bool asked;
        CString text;
        bool required;
        int id;
    } optionals[] = {
        {language->AsksPrefix(), name.GetPrefix(), product->IsPrefixRequired(),
         IDS_PREFIX_REQUIRED},
        {language->AsksSuffix(), name.GetSuffix(), product->IsSuffixRequired(),
         IDS_SUFFIX_REQUIRED},
    };
    for (const Optional& field : optionals) {
        if (!field.asked)
            continue;
        // With JPN a prefix or suffix that is asked must be filled even if the product does not
        // require it.
        if (blank(field.text) && (field.required || japanese))
            fail(field.id);
        if (!blank(field.text) && hasPipe(field.text))
            fail(IDS_PIPE_OR_BACKSLASH);
    }
}

// The number is judged before the extension, so a fault in the number hides one in the extension
// until it is corrected.
void CRegCountry::ValidatePhone(const PhoneEntry& phone) const {
    ValidatePhoneNumber(phone);
    ValidatePhoneExtension(phone);
}

// Skipped when the language asks for no telephone or the buyer has already answered No to the
// minimum-digits question. A blank number is an error only if the product requires one.
void CRegCountry::ValidatePhoneNumber(const PhoneEntry& phone) const {
    if (!GetCurrentLanguage()->AsksPhone() || phone.IsNumberAccepted())
        return;
    CString number = phone.GetNumber();
    if (blank(number)) {
        if (GetCurrentProduct()->IsPhoneRequired())
            fail(IDS_PHONE_REQUIRED);
        return;
    }
    int digits = 0;
    // A character outside the permitted set throws at once, before the number of digits is judged.
    for (char c : number.str()) {
        if (std::strchr(phoneCharacters, c) == nullptr)
            fail(IDS_BAD_CHARACTER);
        if (c >= '0' && c <= '9')
            ++digits;
    }
    // Punctuation is allowed but not counted: "(012) 345-6789" has 10 digits and meets the United
    // States minimum of 10, whereas "012-3456" has 7 and fails.
    if (digits < GetCountryRow(index_).minPhoneDigits)
        fail(IDS_PHONE_DIGITS);
}

// Follows the same skip conditions as the number, but an extension is optional and has no minimum
// length; only its characters are checked.
void CRegCountry::ValidatePhoneExtension(const PhoneEntry& phone) const {
    if (!GetCurrentLanguage()->AsksPhone() || phone.IsNumberAccepted())
        return;
    CString extension = phone.GetExtension();
    if (blank(extension))
        return;
    for (char c : extension.str()) {
        if (std::strchr(phoneCharacters, c) == nullptr)
            fail(IDS_BAD_CHARACTER);
    }
}

// The general rule: after spaces are removed, letters and digits are counted against the country's
// minimum, hyphens are allowed without counting, and anything else is refused. There is no
// maximum.
void CRegCountry::ValidatePostalCode(const CString& text) const {
    if (!GetCurrentLanguage()->AsksPostalCode())
        return;
    if (blank(text)) {
        if (GetCurrentProduct()->IsPostalCodeRequired())
            fail(IDS_POSTAL_CODE_REQUIRED);
        return;
    }
    int minimum = GetCountryRow(index_).minPostalLength;
    // The sign must be read before abs drops it. PL has -5, so "00-950" passes with five digits;
    // CA has 6, so "K1A 0B1" passes with six letters and digits.
    bool digitsOnly = minimum < 0;
    minimum = std::abs(minimum);
    CString code = text;
    code.Remove(' ');
    const std::string& bytes = code.str();
    int counted = 0;
    bool bad = false;
    for (std::size_t at = 0; at < bytes.size() && !bad;) {
        // Steps by whole characters of the multibyte text. The digit and hyphen tests demand
        // length 1, because a byte inside a longer character may have the same value as an ASCII
        // one.
        std::size_t length = Mbcs::charLength(bytes, at);
        if (length == 1 && Mbcs::isDigit(bytes, at))
            ++counted;
        else if (length == 1 && bytes[at] == '-')
            ;
        else if (!digitsOnly && Mbcs::isLetter(bytes, at))
            ++counted;
        else
            bad = true;
        at += length;
    }
    // One message covers a wrong character and too few characters alike; its wording depends on
    // whether the country takes digits only.
    if (bad || counted < minimum)
        fail(digitsOnly ? IDS_POSTAL_DIGITS : IDS_POSTAL_CHARACTERS);
}

// Leaves the range check to GetStateNameId, whose -1 for a position outside the list becomes an
// empty name.
CString CRegCountryWithStates::GetStateName(int i) const {
    const int id = GetStateNameId(i);
    return id >= 0 ? LoadRegString(id) : CString();
}

// The position counts within this country's slice, from 0 to count_ - 1, and matches the one used
// for GetStateName.
CString CRegCountryWithStates::GetStateCode(int i) const {
    return i >= 0 && i < count_ ? CString(states_[i].code) : CString();
}

// Points into the static state table without copying it, so the rows outlive every profile.
CRegCountryUSA::CRegCountryUSA()
    : CRegCountryWithStates(COUNTRY_USA, states + usStates, usStateCount) {}

// Replaces the table rule with the ZIP format: digits throughout, with a hyphen permitted only at
// offset 5. "12345" and "12345-6789" pass, while "1234-5678" fails at its hyphen. A space is
// refused too, since nothing is removed first.
void CRegCountryUSA::ValidatePostalCode(const CString& text) const {
    const std::string& bytes = text.str();
    int digits = 0;
    bool hyphen = false;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        char c = bytes[at];
        if (c >= '0' && c <= '9') {
            ++digits;
        } else if (c == '-' && at == 5 && !hyphen) {
            hyphen = true;
        } else {
            fail(IDS_ZIP_FIVE_DIGITS);
        }
    }
    if (digits < 5)
        fail(IDS_ZIP_FIVE_DIGITS);
}

CRegCountryCanada::CRegCountryCanada()
    : CRegCountryWithStates(27, states + canadaProvinces, canadaProvinceCount) {}

CRegCountryBrazil::CRegCountryBrazil()
    : CRegCountryWithStates(21, states + brazilStates, brazilStateCount) {}

CRegCountryJapan::CRegCountryJapan()
    : CRegCountryWithStates(76, states + japanPrefectures, japanPrefectureCount) {}

// Looks the number up under the current language's id. A line without a language name is stored
// under -1 and so is a different entry. Field 0 holds the product's own numbers, field 1 the
// general ones.
CString CRegCountryByLanguage::GetPhoneNumber() const {
    const int field = GetCurrentProduct()->HasOwnPhoneNumbers() ? 0 : 1;
    return GetRegPhoneNumber(field, GetId(), GetCurrentLanguage()->GetId()).value_or(" ");
}

// Asks the product first and falls back to the base class's phone1 number only when the product
// has no numbers of its own.
CString CRegCountryProductPhone::GetPhoneNumber() const {
    const CRegProduct* product = GetCurrentProduct();
    return product->HasOwnPhoneNumbers() ? product->GetOwnPhoneNumber(GetId())
                                         : CRegCountry::GetPhoneNumber();
}

// Reduces both kinds of locale name to a spelling of localeCountries, so one table decides the
// index. A name that leads nowhere gives the United States.
int CountryIndexOfLocale(const CString& locale) {
    const std::string& name = locale.str();
    if (IsPosixLocaleName(locale)) {
        std::size_t underscore = name.find('_');
        if (underscore == std::string::npos)
            return COUNTRY_USA;
        // Cuts out the text between the underscore and the first "." or "@": "de_DE.UTF-8" gives
        // "DE", then "deu", then 56. Without either mark the length becomes very large and substr
        // stops at the end of the name.
        std::string country =
            name.substr(underscore + 1, name.find_first_of(".@", underscore) - underscore - 1);
        for (const auto& posix : posixCountries) {
            if (country == posix[0])
                return lookUpLocaleCountry(posix[1]);
        }
        return COUNTRY_USA;
    }
    std::size_t underscore = name.find('_');
    // Without an underscore the whole name up to the point is taken as the country.
    // "German_Germany.1252" starts at 7 and ends at 14, which gives "germany" and index 56.
    std::size_t start = underscore == std::string::npos ? 0 : underscore + 1;
    std::size_t point = name.find('.', start);
    CString part(
        name.substr(start, point == std::string::npos ? std::string::npos : point - start));
    part.MakeLower();
    return lookUpLocaleCountry(part);
}

// The locale is read on the first call only; a later change of the user's locale does not change
// the current country.
CRegCountry* GetCurrentCountry() {
    if (currentCountry() == nullptr)
        currentCountry() = GetCountryProfile(CountryIndexOfLocale(GetUserLocaleName()));
    return currentCountry();
}

// At most one object exists per index, so pointers can be compared to see whether two profiles are
// the same. The caller must not delete the result.
CRegCountry* GetCountryProfile(int index) {
    auto found = profiles().find(index);
    if (found == profiles().end())
        found = profiles().emplace(index, makeProfile(index)).first;
    return found->second.get();
}

CString GetCountryName(int index) {
    return LoadRegString(GetCountryNameId(index));
}

namespace {

// The addresses the printed form is mailed to, as the string ids of their
// lines (three to seven; 0 after the last), and the countries each serves.
using MailAddress = std::array<int, 7>;
// Used for a country that no row below lists. Unfilled places of the array are 0, which marks the
// end of the lines.
const MailAddress internationalMail = {636, 637, 675, 638, 639, 676};
// Each row pairs the lines with country indexes of the table at the top, and no index stands in
// two rows.
const struct {
    MailAddress lines;
    std::vector<int> countries;
} mailAddresses[] = {
    {{636, 637, 638, 639}, {COUNTRY_USA}},
    {{636, 640, 641, 642, 643}, {27}},             // Canada
    {{636, 644, 645, 646, 647, 648}, {72, 157}},   // Ireland, the United Kingdom
    {{649, 650, 651, 652, 653}, {7, 56, 85, 143}}, // German-speaking
    {{654, 655, 656, 657, 658},                    // French-speaking
     {14, 51, 52, 53, 60, 87, 96, 99, 101, 107, 123, 164}},
    {{636, 659, 660, 661, 662}, {76}},     // Japan
    {{636, 663, 664, 665, 666}, {6, 108}}, // Australia, New Zealand
    {{667, 637, 668, 669, 670, 671, 672},  // Latin America
     {5, 18, 21, 32, 34, 37, 42, 43, 45, 61, 65, 100, 109, 115, 117, 118, 159, 162}},
    {{636, 673, 674}, {41, 50, 68, 112, 142}}, // the Nordic countries
};

// No country chosen (an index outside the table) has no mail-in address.
const MailAddress& mailAddressOf(int country) {
    // All zeros, so it counts as no lines. It is static because the function returns a reference.
    static const MailAddress none{};
    if (country < 0 || country >= COUNTRY_COUNT)
        return none;
    for (const auto& address : mailAddresses) {
        if (std::find(address.countries.begin(), address.countries.end(), country) !=
            address.countries.end())
            return address.lines;
    }
    return internationalMail;
}

} // namespace

// Counts the ids that are not 0 instead of looking for a closing 0, since a seven-line address
// fills the array and has none.
int CRegCountry::GetMailAddressLineCount() const {
    const MailAddress& lines = mailAddressOf(index_);
    return static_cast<int>(
        std::count_if(lines.begin(), lines.end(), [](int id) { return id != 0; }));
}

// Testing against the count also keeps n inside the array, as the zeros stand only at the end.
int CRegCountry::GetMailAddressLineId(int n) const {
    return n >= 0 && n < GetMailAddressLineCount() ? mailAddressOf(index_)[n] : 0;
}

CString CRegCountry::GetMailAddressLine(int n) const {
    const int id = GetMailAddressLineId(n);
    return id != 0 ? LoadRegString(id) : CString();
}

// The name strings must have consecutive ids in the order of the country table. The index is not
// checked, so it has to come from that table.
int GetCountryNameId(int index) {
    return IDS_COUNTRY_NAMES + index;
}
