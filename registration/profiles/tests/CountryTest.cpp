/*
 * Checks the rules a country profile applies to postal codes, addresses, names and telephone
 * numbers, and the tables behind it: codes, states, registration numbers and mail addresses. The
 * stub entries hold values that pass in English for the United States; a case changes a field or
 * two and hands the stub to a profile from GetCountryProfile. A failed rule throws a
 * CRegException, which attempt turns into a message id and a control that can be compared. Results
 * also hang on the current language and the current data file, both shared by the whole program,
 * so a test sets them before it asks.
 */
#include "registration/testsupport/RegTestSupport.h"

#include "platform/dialog/Mbcs.h"
#include "registration/app/CRegException.h"
#include "registration/profiles/CRegCountry.h"
#include "registration/profiles/CRegDataFile.h"
#include "registration/profiles/CRegLanguage.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// Makes a window handle out of a small number, so that a test can tell which control an exception
// points at. No window stands behind it, so it may only be compared. Numbers start at 1 because
// control(0) would be null, which the cases use for "no control".
HWND control(int n) {
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(n));
}

// An address that passes every check of country 158 as it stands, so an id other than 0 comes from
// what the case changed. country is a position in the country table, with -1 for none chosen.
// Controls 1 to 4 are the focus values the address cases name.
struct Address : AddressEntry {
    CString street = "1 Main Street", second, city = "Springfield", state = "IL", postal = "62701";
    int country = 158;
    bool accepted = false;
    CString GetStreet() const override { return street; }
    CString GetSecondLine() const override { return second; }
    CString GetCity() const override { return city; }
    CString GetState() const override { return state; }
    CString GetPostalCode() const override { return postal; }
    int GetCountryPosition() const override { return country; }
    bool IsPostalCodeAccepted() const override { return accepted; }
    HWND GetStreetControl() const override { return control(1); }
    HWND GetSecondLineControl() const override { return control(2); }
    HWND GetCityControl() const override { return control(3); }
    HWND GetPostalCodeControl() const override { return control(4); }
};

// A name that passes in English. The initial and the suffix are left empty: English lets that
// pass, while Japanese answers the empty suffix with 606. Controls 11 to 13 do not overlap those
// of Address.
struct Name : NameEntry {
    CString first = "Ann", initial, last = "Smith", prefix = "Ms", suffix;
    CString GetFirstName() const override { return first; }
    CString GetInitial() const override { return initial; }
    CString GetLastName() const override { return last; }
    CString GetPrefix() const override { return prefix; }
    CString GetSuffix() const override { return suffix; }
    HWND GetFirstNameControl() const override { return control(11); }
    HWND GetInitialControl() const override { return control(12); }
    HWND GetLastNameControl() const override { return control(13); }
};

// Starts with no number and no extension, which is itself a passing entry. accepted set to true
// lets a number through that is otherwise refused as 601.
struct Phone : PhoneEntry {
    CString number, extension;
    bool accepted = false;
    CString GetNumber() const override { return number; }
    CString GetExtension() const override { return extension; }
    bool IsNumberAccepted() const override { return accepted; }
};

// The outcome of one check. The defaults describe a check that threw nothing, so passing cases
// compare in the same way as failing ones.
struct Thrown {
    int id = 0; // 0: passed
    HWND focus = nullptr;
};

// Runs the check and returns what it threw. Only CRegException pointers are caught; anything else
// leaves the function and fails the test.
Thrown attempt(const std::function<void()>& check) {
    try {
        check();
    } catch (CRegException* exception) {
        // The id and the control are copied out first, because the exception may not be used after
        // Delete.
        Thrown thrown{exception->GetMessageId(), exception->GetFocusControl()};
        exception->Delete();
        return thrown;
    }
    return {};
}

// Makes a language current for one test.
class LanguageFor {
  public:
    // Standard output is captured around the creation and the text dropped, so that nothing
    // printed there mixes with the test's own output.
    explicit LanguageFor(const char* name) {
        testing::internal::CaptureStdout();
        SetCurrentLanguage(CreateLanguage(name));
        testing::internal::GetCapturedStdout();
    }
    // Puts English back, not the language that was current before, so two of these must not be
    // nested. In these tests the sandbox is declared first and so outlives this object.
    ~LanguageFor() {
        testing::internal::CaptureStdout();
        SetCurrentLanguage(CreateLanguage("english"));
        testing::internal::GetCapturedStdout();
        Mbcs::setCodePage(1252);
    }
};

} // namespace

// Three ids share the work: 136 for a malformed United States code, 602 for one that is too short
// and 603 for one of the wrong form. "75O01" has a letter O among its digits and gives 603, and
// "123456789" passes without its hyphen. For country 0 "A" is enough but "#" is not, so a sign
// does not count towards the length.
TEST(Country, PostalCodesByCountry) {
    RegSandbox sandbox;
    LanguageFor english("english");
    struct Case {
        int country;
        const char* postal;
        int id;
    } cases[] = {
        {158, "12345-6789", 0}, {158, "123456789", 0}, {158, "1234", 136},
        {158, "12-345", 136},   {158, "12345 ", 136},  {158, "12345-67-8", 136},
        {27, "K1A 0B1", 0},     {27, "K1A", 602},      {56, "1234", 602},
        {56, "12345", 0},       {56, "1234A", 0},      {51, "75O01", 603},
        {51, "75001", 0},       {143, "12 34", 0},     {143, "12A4", 603},
        {76, "1234567", 0},     {76, "123456", 602},   {33, "10008", 603},
        {33, "100080", 0},      {14, "1000", 0},       {0, "A", 0},
        {0, "#", 602},
    };
    for (const Case& c : cases)
        EXPECT_EQ(attempt([&] { GetCountryProfile(c.country)->ValidatePostalCode(c.postal); }).id,
                  c.id)
            << c.country << " " << c.postal;
    // An empty code gives 107, the id of a missing postal code, and not 602 for a short one.
    EXPECT_EQ(attempt([&] { GetCountryProfile(56)->ValidatePostalCode(""); }).id, 107);
}

// Each case spoils one thing in a passing address, so the id names the rule that fired. Forbidden
// characters (125) and a missing postal code (107) also name the control to go to; the other
// failures leave it null.
TEST(Country, AddressRulesInOrder) {
    RegSandbox sandbox;
    LanguageFor english("english");
    struct Case {
        const char* what;
        std::function<void(Address&)> change;
        int country, id;
        int focus;
    } cases[] = {
        {"whole", [](Address&) {}, 158, 0, 0},
        {"no street", [](Address& a) { a.street = " "; }, 158, 104, 0},
        {"digits only", [](Address& a) { a.street = "123 45"; }, 158, 134, 0},
        {"pipe", [](Address& a) { a.street = "1 Main | St"; }, 158, 125, 1},
        {"box only",
         [](Address& a) {
             // An empty street passes as long as the second line is filled. With both blank, as in
             // "no street", the answer is 104.
             a.street = "";
             a.second = "PO Box 1";
         },
         158, 0, 0},
        {"box digits", [](Address& a) { a.second = "12"; }, 158, 134, 0},
        {"box backslash", [](Address& a) { a.second = "Box \\ 1"; }, 158, 125, 2},
        {"no city", [](Address& a) { a.city = ""; }, 158, 105, 0},
        {"city pipe", [](Address& a) { a.city = "a|b"; }, 158, 125, 3},
        {"no state", [](Address& a) { a.state = ""; }, 158, 106, 0},
        {"no state abroad",
         [](Address& a) {
             // The profile asked is 56 while the entry still says 158, so it is the profile that
             // decides whether a state is needed, not the position in the entry.
             a.state = "";
             a.postal = "12345";
         },
         56, 0, 0},
        {"no postal code", [](Address& a) { a.postal = ""; }, 158, 107, 4},
        {"bad zip", [](Address& a) { a.postal = "1234"; }, 158, 136, 0},
        {"zip accepted",
         [](Address& a) {
             // The same four digits give 136 in the case above; the accepted flag alone makes them
             // pass.
             a.postal = "1234";
             a.accepted = true;
         },
         158, 0, 0},
        {"no country", [](Address& a) { a.country = -1; }, 158, 108, 0},
    };
    for (const Case& c : cases) {
        // A fresh address for each case keeps one case's change out of the next.
        Address address;
        c.change(address);
        Thrown thrown = attempt([&] { GetCountryProfile(c.country)->ValidateAddress(address); });
        EXPECT_EQ(thrown.id, c.id) << c.what;
        EXPECT_EQ(thrown.focus, c.focus ? control(c.focus) : nullptr) << c.what;
    }
}

// The profile is 158 throughout, so the differences come from the language alone. With both names
// empty English gives 103 and Simplified Chinese 102. A field the language does not ask for may be
// empty: Swedish passes without a prefix, Korean without a first name. An empty suffix is refused
// in Japanese only, of the two languages tried, although English asks for one too.
TEST(Country, NameRulesByLanguage) {
    RegSandbox sandbox;
    struct Case {
        const char *language, *what;
        std::function<void(Name&)> change;
        int id, focus;
    } cases[] = {
        {"english", "whole", [](Name&) {}, 0, 0},
        {"english", "no names", [](Name& n) { n.first = n.last = ""; }, 103, 0},
        {"chs", "no names", [](Name& n) { n.first = n.last = ""; }, 102, 0},
        {"english", "digit", [](Name& n) { n.first = "Ann2"; }, 133, 11},
        {"english", "backslash", [](Name& n) { n.last = "Sm\\ith"; }, 125, 13},
        {"english", "initial pipe", [](Name& n) { n.initial = "|"; }, 125, 12},
        {"english", "no prefix", [](Name& n) { n.prefix = ""; }, 605, 0},
        {"english", "no suffix", [](Name&) {}, 0, 0},
        {"japanese", "no suffix", [](Name&) {}, 606, 0},
        {"swedish", "no prefix asked", [](Name& n) { n.prefix = ""; }, 0, 0},
        {"korean", "no first name asked", [](Name& n) { n.first = ""; }, 0, 0},
    };
    for (const Case& c : cases) {
        // Made inside the loop, so English is current again before the next case chooses its
        // language.
        LanguageFor language(c.language);
        Name name;
        c.change(name);
        Thrown thrown = attempt([&] { GetCountryProfile(158)->ValidateName(name); });
        EXPECT_EQ(thrown.id, c.id) << c.language << " " << c.what;
        EXPECT_EQ(thrown.focus, c.focus ? control(c.focus) : nullptr) << c.what;
    }
}

// Signs and blanks do not count: "+1 (555) 123-4567" has 11 digits and passes, "555 1234" has 7
// and gives 601 unless accepted. A letter gives 935 in the number and in the extension alike,
// while a hyphen is allowed in both. An empty number passes, so the telephone is optional at this
// level.
TEST(Country, TelephoneRules) {
    RegSandbox sandbox;
    LanguageFor english("english");
    struct Case {
        int country;
        const char *number, *extension;
        bool accepted;
        int id;
    } cases[] = {
        {158, "+1 (555) 123-4567", "", false, 0},
        {158, "555-CALL", "", false, 935},
        {158, "555 1234", "", false, 601},
        {158, "555 1234", "", true, 0},
        {158, "", "", false, 0},
        {56, "0301234567", "12a", false, 935},
        {56, "0301234567", "12-3", false, 0},
        {0, "1", "", false, 0},
    };
    for (const Case& c : cases) {
        Phone phone;
        phone.number = c.number;
        phone.extension = c.extension;
        phone.accepted = c.accepted;
        EXPECT_EQ(attempt([&] { GetCountryProfile(c.country)->ValidatePhone(phone); }).id, c.id)
            << c.country << " " << c.number;
    }
}

// Countries are known by their position in the table, here and in the other tests, so a row put in
// or taken out would shift every later one. Rows near the start, the middle and the end are pinned
// to catch that. The codes are the table's own: position 56, which the locale de_DE leads to, has
// GE.
TEST(Country, TableRowsAndStateLists) {
    RegSandbox sandbox;
    EXPECT_STREQ(GetCountryRow(56).code, "GE");
    EXPECT_STREQ(GetCountryRow(130).code, "SP");
    EXPECT_STREQ(GetCountryRow(168).code, "ZW");
    EXPECT_EQ(GetCountryRow(7).minPostalLength, -4);
    EXPECT_EQ(GetCountryRow(21).minPhoneDigits, 10);
    EXPECT_EQ(GetCountryRow(21).minPostalLength, 8);
    EXPECT_EQ(GetCountryRow(100).minPhoneDigits, 1);
    EXPECT_EQ(GetCountryName(0).str(), "Albania");
    EXPECT_EQ(GetCountryName(158).str(), "United States");
    EXPECT_EQ(GetCountryName(45).str(), "El Savador");
    // Count, first row and last row together pin a list. A code need not follow its row: the 47
    // Japanese rows begin with 12 and end with 32.
    struct List {
        int country, count;
        const char *firstCode, *firstName, *lastCode, *lastName;
    } lists[] = {
        {158, 51, "AL", "Alabama", "WY", "Wyoming"},
        {27, 12, "AB", "Alberta", "YT", "Yukon Territory"},
        {21, 27, "AC", "Acre", "TO", "Tocantins"},
        {76, 47, "12", "Hokkaido", "32", "Okinawa"},
    };
    for (const List& list : lists) {
        const CRegCountry* country = GetCountryProfile(list.country);
        // Stops the test on a wrong count, since the rows below are reached through it.
        ASSERT_EQ(country->GetStateCount(), list.count);
        EXPECT_EQ(country->GetStateCode(0).str(), list.firstCode);
        EXPECT_EQ(country->GetStateName(0).str(), list.firstName);
        EXPECT_EQ(country->GetStateCode(list.count - 1).str(), list.lastCode);
        EXPECT_EQ(country->GetStateName(list.count - 1).str(), list.lastName);
        EXPECT_EQ(country->GetStateCode(list.count).str(), ""); // never read past the list
    }
    // The name is compared as bytes of code page 1252, where E1 is an a with an acute accent; the
    // same letter in UTF-8 would not match.
    EXPECT_EQ(GetCountryProfile(21)->GetStateName(3).str(), "Amap\xE1");
    // A country without a list answers "XX" for a code, unlike the empty text given past the end
    // of a real list.
    EXPECT_EQ(GetCountryProfile(56)->GetStateCount(), 0);
    EXPECT_EQ(GetCountryProfile(56)->GetStateCode(0).str(), "XX");
}

TEST(Country, ClassesByIndex) {
    RegSandbox sandbox;
    LanguageFor english("english");
    EXPECT_NE(dynamic_cast<CRegCountryUSA*>(GetCountryProfile(158)), nullptr);
    EXPECT_NE(dynamic_cast<CRegCountryProductPhone*>(GetCountryProfile(51)), nullptr);
    EXPECT_EQ(dynamic_cast<CRegCountryProductPhone*>(GetCountryProfile(33)), nullptr);
    EXPECT_NE(dynamic_cast<CRegCountrySwitzerland*>(GetCountryProfile(143)), nullptr);
    EXPECT_EQ(GetCountryProfile(14)->GetPhoneNumber().str(), " "); // Belgium has no English row
    // Asking twice gives the same object, so a profile is shared and the caller does not delete
    // it.
    EXPECT_EQ(GetCountryProfile(51), GetCountryProfile(51));
}

// The first registration number of each kind of country, from the
// product-description file, without and with numbers of the product's own.
TEST(Country, RegistrationNumbersComeFromTheDescriptionFile) {
    // An empty text and a single blank are different answers. Belgium and Switzerland give " "
    // when no line fits the language, and the line "phone1 CH" without a language does not help
    // German there. The other countries tried give "" when they have no number.
    RegSandbox sandbox;
    const std::vector<std::string> countryLines = {
        "phone1 US: +1 800 555 0100", "phone1 FR: +33 1 99 00 12 34", "phone1 BE nld: be-nld",
        "phone1 BE fra: be-fra",      "phone1 CH ita: ch-ita",        "phone1 CH: ch-row",
    };
    // Once the product has numbers of its own, France no longer falls back to its phone1 line and
    // gives "", while the United States still reads phone1.
    std::vector<std::string> productLines = countryLines;
    productLines.insert(productLines.end(),
                        {"productPhone GB: gb-own", "productPhone BE fra: be-own"});
    struct Case {
        const std::vector<std::string>* lines;
        const char* language;
        int country;
        const char* number;
    } cases[] = {
        {&countryLines, "english", 158, "+1 800 555 0100"},
        {&countryLines, "english", 27, ""}, // none given
        {&countryLines, "french", 51, "+33 1 99 00 12 34"},
        {&countryLines, "dutch", 14, "be-nld"},
        {&countryLines, "french", 14, "be-fra"},
        {&countryLines, "english", 14, " "}, // no row for the language
        {&countryLines, "italian", 143, "ch-ita"},
        {&countryLines, "german", 143, " "},
        {&productLines, "english", 157, "gb-own"},
        {&productLines, "french", 51, ""}, // the product has numbers, none for France
        {&productLines, "french", 14, "be-own"},
        {&productLines, "dutch", 14, " "},
        {&productLines, "english", 158, "+1 800 555 0100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.country));
        // The file is replaced before each question, and the same country then expects another
        // answer: France has a number with the first set of lines and none with the second. A
        // number must therefore not be carried over from an earlier file.
        SetRegDataFile(std::make_unique<CRegDataFile>(*CRegDataFile::Write(*c.lines)));
        LanguageFor language(c.language);
        EXPECT_EQ(GetCountryProfile(c.country)->GetPhoneNumber().str(), c.number);
    }
    // Drops the last file, so that no later test reads its numbers.
    ReleaseRegDataFile();
}

// Each country mails to its region's address, of three to seven lines;
// others to the international one.
TEST(Country, MailAddressesByCountry) {
    RegSandbox sandbox;
    // Goes through the whole table, so a country added without an address fails here.
    for (int country = 0; country < COUNTRY_COUNT; ++country) {
        const int lines = GetCountryProfile(country)->GetMailAddressLineCount();
        EXPECT_TRUE(lines >= 3 && lines <= 7) << country;
    }
    // The last line is enough to tell the regions apart. Switzerland (143) mails to Germany and
    // Belgium (14) to France; country 0 stands for those that use the international address.
    const struct {
        int country, lines;
        const char* last;
    } cases[] = {
        {158, 4, "Springfield, ZZ 00000"},
        {27, 5, "Canada"},
        {72, 6, "United Kingdom"},
        {143, 5, "Deutschland"},
        {14, 5, "France"},
        {76, 5, "Japan"},
        {108, 5, "Australia"},
        {100, 7, "Mexico"},
        {142, 3, "SE-000 00 Exempelstad, Sweden"},
        {0, 6, "USA"},
    };
    for (const auto& c : cases) {
        const CRegCountry* profile = GetCountryProfile(c.country);
        ASSERT_EQ(profile->GetMailAddressLineCount(), c.lines) << c.country;
        EXPECT_EQ(profile->GetMailAddressLine(c.lines - 1).str(), c.last) << c.country;
        // Reading one line past the end must give an empty text.
        EXPECT_EQ(profile->GetMailAddressLine(c.lines).str(), "") << c.country;
    }
    // Position -1 still gives a profile that can be asked, not null.
    EXPECT_EQ(GetCountryProfile(-1)->GetMailAddressLineCount(), 0); // no country chosen
}
