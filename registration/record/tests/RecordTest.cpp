/*
 * Checks the record, its field groups, the survey questions and the printed form against exact
 * expected texts. The fixture gives a case its own registry and drops the process-wide record and
 * options afterwards. A next run is imitated by releasing the record, or making a second question,
 * and loading from the same sandbox. Expected queries follow the map's walk order, so the order of
 * the setter calls matters when keys share a bucket.
 */
#include "registration/testsupport/RegTestSupport.h"

#include "registration/app/RegOptions.h"
#include "registration/posting/RegistryUtils.h"
#include "registration/profiles/CRegCountry.h"
#include "registration/profiles/CRegProduct.h"
#include "registration/record/CRegFormLines.h"
#include "registration/record/CRegRecord.h"
#include "registration/record/CSurveyQuestion.h"
#include "registration/record/CSurveyRecord.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Installs itself as the system information for as long as it lives. The destructor installs null
// rather than an earlier object, so two of these must not overlap.
class FakeSystemInfo : public RegSystemInfo {
  public:
    explicit FakeSystemInfo(const char* products = "2") : products_(products) {
        SetRegSystemInfo(this);
    }
    ~FakeSystemInfo() override { SetRegSystemInfo(nullptr); }
    CString GetToolVersion() const override { return "RGX 2.0.990723 Zentrivo registration"; }
    CString GetProdName() const override { return "Zentrivo"; }
    CString GetNumOfProds() const override { return products_; }
    CString GetValue(const CString& key) const override {
        // Logs the requested keys in order, so a test can check which products the form looked up;
        // mutable because this method is const.
        asked.push_back(key.str());
        return key == "prod1" ? "Zentrivo" : "Question Pack";
    }
    mutable std::vector<std::string> asked;

  private:
    const char* products_;
};

// A private registry and a fresh record; the options put back afterwards.
class RecordTest : public ::testing::Test {
  protected:
    // The body runs before the sandbox member is destroyed, so the record is released while the
    // private registry still stands.
    ~RecordTest() override {
        GetRegOptions() = RegOptions();
        ReleaseRegRecord();
    }
    // Fetched anew on each call, so after ReleaseRegRecord it gives the new record and not a stale
    // pointer.
    CRegRecord& record() { return *GetRegRecord(); }
    static std::string product() { return GetCurrentProduct()->GetRegistryName().str(); }

    RegSandbox sandbox;
};

TEST_F(RecordTest, QueryInMapOrderWithEmptyValuesAsEscapedBlanks) {
    FakeSystemInfo info;
    record().GetNameFields().SetFirstName("Ann");
    record().GetNameFields().SetLastName("");
    record().SetEmail("ann@x.org");
    record().GetAddressFields().SetCountry("United States",
                                           COUNTRY_USA); // the same bucket as firstName
    record().GetNameFields().SetFirstName("Anna Lee");   // keeps its place
    // Country was set after firstName but comes first, since a newer key goes to the front of its
    // bucket. The empty last name becomes %20, and the at sign and the dot become %40 and %2e.
    EXPECT_EQ(record().BuildQuery(),
              "country=US&firstName=Anna%20Lee&lastName=%20&email=ann%40x%2eorg"
              "&q14=RGX%202%2e0%2e990723%20Zentrivo%20registration");
}

TEST_F(RecordTest, RegressionRunsSendTheFixedNumberAndVersion) {
    GetRegOptions().regressionTest = "YES";
    record().SetRegistrationNumber("FFFFFFFFFFFFFFF");
    EXPECT_EQ(record().GetRegistrationNumber(), REGRESSION_REGISTRATION_NUMBER);
    const std::string query = record().BuildQuery().str();
    // The version text of a regression run is expected with plain spaces, unlike the escaped one
    // in the case above.
    EXPECT_EQ(query, "q13=0123456789ABCDE&q14=RGX Regression Test Version");
}

TEST_F(RecordTest, ContactPermissionText) {
    EXPECT_EQ(record().GetContactPermission(), 1);
    // 0 comes first because 1 is already the default; the text must then change from "2" to "0".
    record().SetContactPermission(0);
    EXPECT_EQ(record().GetContactPermissionText(), "2");
    record().SetContactPermission(1);
    EXPECT_EQ(record().GetContactPermissionText(), "0");
}

TEST_F(RecordTest, ConnectionChoices) {
    EXPECT_TRUE(record().IsChoicePromptLater());
    record().SetChoiceSubmitNow();
    EXPECT_EQ(record().GetConnectionChoice(), -1);
    EXPECT_TRUE(record().IsChoiceSubmitNow());
    record().SetChoicePrintAndMail();
    EXPECT_EQ(record().GetConnectionChoice(), -2);
    EXPECT_FALSE(record().IsChoiceSubmitNow());
}

TEST_F(RecordTest, AddressGroupCodesAndMarkers) {
    CRegRecordAddress& address = record().GetAddressFields();
    address.SetCountry("Nowhere", -1);
    EXPECT_EQ(address.GetCountryName(), "");
    EXPECT_EQ(address.GetCountryCode(), "");
    address.SetCountry("United States", COUNTRY_USA);
    EXPECT_EQ(address.GetCountryCode(), "US");
    // COUNTRY_COUNT is one past the last row. The name set just before must be cleared, not merely
    // left unset.
    address.SetCountry("Past the table", COUNTRY_COUNT);
    EXPECT_EQ(address.GetCountryName(), "");

    address.SetState("Ohio", "OH");
    EXPECT_EQ(address.GetStateName(), "Ohio");
    address.SetState("Ohio", "  ");
    EXPECT_EQ(address.GetStateName(), "");
    EXPECT_EQ(address.GetStateCode(), "  ");

    address.SetFrenchMail(1);
    EXPECT_EQ(address.GetFrenchMailText(), "fr_CA");
    address.SetFrenchMail(2);
    EXPECT_EQ(address.GetFrenchMailText(), "");
    // Rejected index, flag 2 and blank code each left an empty text in the map, and each is sent
    // as %20. The 37 characters are 11 for country, 7 for q6, 14 for stateProv and 5 for "&q14=",
    // which stops just before the version text.
    EXPECT_EQ(record().BuildQuery().Left(37), "country=%20&q6=%20&stateProv=%20&q14=");
}

TEST_F(RecordTest, NameGroupKeepsOnlyListedChoices) {
    // The indexes sit on the edges of both lists: 4 is the last prefix and 5 the first one
    // refused, 9 is the last suffix and 10 is refused by both.
    struct Case {
        int index;
        bool prefixKept, suffixKept;
    } cases[] = {{-1, false, false}, {0, true, true},  {4, true, true},
                 {5, false, true},   {9, false, true}, {10, false, false}};
    CRegRecordName& name = record().GetNameFields();
    for (const Case& c : cases) {
        name.SetPrefix("Dr.", c.index);
        name.SetSuffix("Jr.", c.index);
        EXPECT_EQ(name.GetPrefix(), c.prefixKept ? "Dr." : "") << c.index;
        EXPECT_EQ(name.GetSuffix(), c.suffixKept ? "Jr." : "") << c.index;
        // The index is kept even when its text is refused.
        EXPECT_EQ(name.GetPrefixIndex(), c.index);
    }
}

TEST_F(RecordTest, SavedEntriesComeBackOnTheNextRun) {
    CRegRecord& first = record();
    first.GetNameFields().SetFirstName("Ann");
    first.GetNameFields().SetPrefix("Ms.", 2);
    first.GetAddressFields().SetCountry("United States", COUNTRY_USA);
    // The lower-case name checks that the "XX" test ignores case; the save must then leave
    // "stateProv" unwritten.
    first.GetAddressFields().SetState("xx", "XX");
    first.GetAddressFields().SetFrenchMail(1);
    first.GetAddressFields().SetPostalCode("K1A 0B1");
    first.GetPhoneFields().SetPhone("555 0100");
    first.SetSchoolName("Hill School");
    first.SetEmail("ann@x.org");
    // 0 differs from the default 1, so the later check proves that the value was loaded.
    first.SetContactPermission(0);
    first.SetQ10("9");
    first.SetRegistrationNumber("ABCDEF012345678");
    first.SaveToRegistry();

    EXPECT_EQ(ReadRegistryString("General", "stateProv"), "");
    EXPECT_EQ(ReadRegistryString("General", "country"), "United States");
    // The contact permission and the school name are filed under the product's name, while the
    // address fields are under "General".
    EXPECT_EQ(ReadRegistryNumber(product().c_str(), "q26"), 0);
    EXPECT_EQ(ReadRegistryString(product().c_str(), "q22"), "Hill School");

    // Only the registry carries values over from here; the reference named first is no longer
    // valid.
    ReleaseRegRecord();
    CRegRecord& next = record();
    next.LoadFromRegistry();
    EXPECT_EQ(next.GetNameFields().GetFirstName(), "Ann");
    EXPECT_EQ(next.GetNameFields().GetPrefix(), "Ms.");
    EXPECT_EQ(next.GetAddressFields().GetCountryName(), "United States");
    EXPECT_EQ(next.GetAddressFields().GetFrenchMailText(), "fr_CA");
    EXPECT_EQ(next.GetAddressFields().GetPostalCode(), "K1A 0B1");
    EXPECT_EQ(next.GetPhoneFields().GetPhone(), "555 0100");
    EXPECT_EQ(next.GetSchoolName(), "Hill School");
    EXPECT_EQ(next.GetEmail(), "ann@x.org");
    EXPECT_EQ(next.GetContactPermissionText(), "2");
    EXPECT_EQ(next.GetQ10(), "9");
    EXPECT_EQ(next.GetRegistrationNumber(), "ABCDEF012345678");
    // Display names wait for the contact page to give their codes again.
    const std::string query = next.BuildQuery().str();
    EXPECT_EQ(query.find("country="), std::string::npos);
    EXPECT_EQ(query.find("prefix="), std::string::npos);
}

// With nothing saved, the permission flag keeps its default 1 while "q26" stays absent, so flag
// and text agree only once SetContactPermission has run.
TEST_F(RecordTest, NothingSavedLeavesTheDefaults) {
    record().LoadFromRegistry();
    EXPECT_EQ(record().GetContactPermission(), 1);
    EXPECT_EQ(record().GetContactPermissionText(), "");
    EXPECT_EQ(record().GetRegistrationNumber(), "");
    EXPECT_EQ(record().GetAddressFields().GetFrenchMail(), 0);
}

TEST(SurveyRecord, FragmentInMapOrder) {
    CSurveyRecord record;
    // An empty map gives an empty text, without a stray separator.
    EXPECT_EQ(record.GetQueryFragment(), "");
    record.SetCampaign("056");
    record.SetService("RegistrationServices.Register");
    record.SetMethod("InsertReg");
    record.SetSurveyId("");
    record.SetNumOfQuestions("26");
    // The order comes from the map's buckets, not from the calls: method was set third but leads.
    // The question count precedes campaign because it was set later.
    EXPECT_EQ(record.GetQueryFragment(), "method=InsertReg&numOfQuestions=26&campaign=056"
                                         "&service=RegistrationServices%2eRegister&surveyId=%20");
}

TEST(SurveyRecord, NewerOfCampaignAndQuestionCountComesFirst) {
    CSurveyRecord record;
    record.SetNumOfQuestions("26");
    record.SetCampaign("056");
    // Setting an existing key changes its value in place: the count becomes 27 but stays behind
    // campaign, which was added after it.
    record.SetNumOfQuestions("27");
    EXPECT_EQ(record.GetQueryFragment(), "campaign=056&numOfQuestions=27");
}

TEST(SurveyAnswers, TablesOfTheThreeQuestions) {
    RegSandbox sandbox;
    ASSERT_EQ(PurchasePlaceAnswers().size(), 11u);
    ASSERT_EQ(PurchaseReasonAnswers().size(), 10u);
    ASSERT_EQ(UserAgeAnswers().size(), 7u);
    // Index 7 is the eighth row, hence the value "8".
    const CSurveyAnswer& retail = *PurchasePlaceAnswers()[7];
    EXPECT_EQ(retail.GetText(), "Retail store");
    EXPECT_EQ(retail.GetCode(), "RETL");
    EXPECT_EQ(retail.GetValue(), "8");
    EXPECT_EQ(UserAgeAnswers().front()->GetText(), "2 - 4");
    EXPECT_EQ(UserAgeAnswers().back()->GetCode(), "16OVR");
    // The trailing blank belongs to the resource text.
    EXPECT_EQ(PurchaseReasonAnswers()[1]->GetText(), "Confidence in brand reputation ");
    // Compares addresses: the row lookup must hand out the same list, not an equal copy.
    EXPECT_EQ(&SurveyAnswersOfRow(1), &PurchaseReasonAnswers());
    // Checks that a prompt string exists for each of the three rows.
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(CString().LoadString(GetCurrentProduct()->GetQuestionPromptId(row, 2)), true);
}

TEST_F(RecordTest, SurveyAnswerKeptForTheNextRun) {
    CSurveyQuestion question(1600, "q23", "7523");
    question.LoadSaved();
    EXPECT_EQ(question.GetText(), "");
    // Assigns through the reference that GetCode returns. A blank code still yields a pair.
    question.GetCode() = " ";
    EXPECT_EQ(question.GetQueryPair(), "q23=%20");
    question.SetCurrentText("Retail store");
    question.Persist();

    // A second object with the same key stands for the next run; it shares nothing with the first
    // but the registry.
    CSurveyQuestion next(1600, "q23", "7523");
    next.LoadSaved();
    EXPECT_EQ(next.GetText(), "Retail store");
    EXPECT_EQ(ReadRegistryString(product().c_str(), "q23"), "Retail store");
}

TEST_F(RecordTest, SurveyAndFormAnswers) {
    record().SetSurveyAnswer("q23", "Retail store");
    record().SetFormAnswer("7523", "8");
    EXPECT_EQ(record().GetSurveyAnswer("q23"), "Retail store");
    EXPECT_EQ(record().GetFormAnswer("7523"), "8");
    EXPECT_EQ(record().GetSurveyAnswer("q24"), "");
    // With no registration pairs set, the query begins directly with the version pair, its leading
    // "&" included.
    EXPECT_EQ(record().BuildQuery().Left(4), "&q14"); // not part of the record's pairs
}

TEST_F(RecordTest, PrintedFormLines) {
    FakeSystemInfo info;
    CRegRecord& r = record();
    r.GetNameFields().SetPrefix("Mr.", 0);
    r.GetNameFields().SetFirstName("Bo");
    r.GetNameFields().SetLastName("Lund");
    r.GetNameFields().SetSuffix("Jr.", 1);
    r.GetAddressFields().SetStreet("1 Main St");
    r.GetAddressFields().SetCity("Dayton");
    r.GetAddressFields().SetState("Ohio", "OH");
    r.GetAddressFields().SetPostalCode("45402");
    r.GetAddressFields().SetCountry("United States", COUNTRY_USA);
    r.GetPhoneFields().SetPhone("937 555 0100");
    r.SetEmail("bo@x.org");
    r.SetLanguageCode("en");
    r.SetQ10("9");
    r.SetQ11("2");
    r.SetSchoolName("Hill School");
    r.SetContactPermission(1);
    r.SetRegistrationNumber("ABCDEF012345678");
    r.SetFormAnswer("7523", "8");

    // The old entry must be gone afterwards: the expected text starts with the mailing heading.
    std::vector<CString> lines{"left over"};
    CRegFormLines().BuildLines(lines);
    std::string text;
    for (const CString& line : lines)
        text += line.str() + "\n";
    // Fields 54 and 56 print the codes OH and US, not the names. Fields without an entry still
    // print their number and colon, and the phone line ends in three blanks.
    EXPECT_EQ(text,
              "Please mail your registration to:\n"
              "Zentrivo Product Registration\nKorvath Learning Software\n100 Example Way\n"
              "Springfield, ZZ 00000\n\n"
              "23:Zentrivo\n21:Zentrivo\n21:Question Pack\n\n"
              "31:Mr.\n32:Bo\n33:\n34:Lund\n35:Jr.\n51:1 Main St\n52:\n53:Dayton\n54:OH\n"
              "55:45402\n56:US\n43:\n44:\n61:937 555 0100   \n64:bo@x.org\n\n"
              "36:en\n7502:\n7503:\n25:1\n41:9\n37:2\n\n7505:\n7506:\n7507:\n7508:\n"
              "7509:\n7512:\n7513:ABCDEF012345678\n7514:RGX 2.0.990723 Zentrivo registration\n"
              "7518:\n7519:\n7520:\n7521:\n7522:Hill School\n7523:8\n7524:\n7525:\n7526:0\n");
    // The joined text would also match if one entry held a line break, so the number of entries is
    // checked separately.
    EXPECT_EQ(lines.size(), 50u);
    // The product count "2" leads to two lookups, numbered from 1, and to the two lines of field
    // 21.
    EXPECT_EQ(info.asked, (std::vector<std::string>{"prod1", "prod2"}));
}

TEST_F(RecordTest, PrintedFormWithoutProducts) {
    // A count of "0" must cause no product lookup.
    FakeSystemInfo info("0");
    std::vector<CString> lines;
    CRegFormLines().BuildLines(lines);
    EXPECT_TRUE(info.asked.empty());
    // No country chosen: no mail-in address between the heading and the empty line.
    EXPECT_EQ(lines.at(1), "");
    EXPECT_EQ(lines.at(2), "23:Zentrivo");
    // The empty line directly after field 23 shows that no field 21 line was printed.
    EXPECT_EQ(lines.at(3), "");
}

} // namespace
