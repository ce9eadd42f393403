#include "registration/app/tests/RegTestSupport.h"

#include "registration/app/RegOptions.h"
#include "registration/posting/RegistryUtils.h"
#include "registration/profiles/CRegCountry.h"
#include "registration/profiles/CRegProduct.h"
#include "registration/record/CRegRecord.h"
#include "registration/record/CSurveyQuestion.h"
#include "registration/record/CSurveyRecord.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A private registry and a fresh record; the options put back afterwards.
class RecordTest : public ::testing::Test {
  protected:
    ~RecordTest() override {
        GetRegOptions() = RegOptions();
        ReleaseRegRecord();
        SetToolVersionSource({});
    }
    CRegRecord& record() { return *GetRegRecord(); }
    static std::string product() { return GetCurrentProduct()->GetRegistryName().str(); }

    RegSandbox sandbox;
};

TEST_F(RecordTest, QueryInMapOrderWithEmptyValuesAsEscapedBlanks) {
    SetToolVersionSource([] { return CString("RGX 2.0.990723 Zentrivo registration"); });
    record().GetNameFields().SetFirstName("Ann");
    record().GetNameFields().SetLastName("");
    record().SetEmail("ann@x.org");
    record().GetAddressFields().SetCountry("United States",
                                           COUNTRY_USA); // the same bucket as firstName
    record().GetNameFields().SetFirstName("Anna Lee");   // keeps its place
    EXPECT_EQ(record().BuildQuery(),
              "country=US&firstName=Anna%20Lee&lastName=%20&email=ann%40x%2eorg"
              "&q14=RGX%202%2e0%2e990723%20Zentrivo%20registration");
}

TEST_F(RecordTest, RegressionRunsSendTheFixedNumberAndVersion) {
    GetRegOptions().regressionTest = "YES";
    record().SetRegistrationNumber("FFFFFFFFFFFFFFF");
    EXPECT_EQ(record().GetRegistrationNumber(), REGRESSION_REGISTRATION_NUMBER);
    const std::string query = record().BuildQuery().str();
    EXPECT_EQ(query, "q13=0123456789ABCDE&q14=RGX Regression Test Version");
}

TEST_F(RecordTest, ContactPermissionText) {
    EXPECT_EQ(record().GetContactPermission(), 1);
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
    EXPECT_EQ(record().BuildQuery().Left(37), "country=%20&q6=%20&stateProv=%20&q14=");
}

TEST_F(RecordTest, NameGroupKeepsOnlyListedChoices) {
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
        EXPECT_EQ(name.GetPrefixIndex(), c.index);
    }
}

TEST_F(RecordTest, SavedEntriesComeBackOnTheNextRun) {
    CRegRecord& first = record();
    first.GetNameFields().SetFirstName("Ann");
    first.GetNameFields().SetPrefix("Ms.", 2);
    first.GetAddressFields().SetCountry("United States", COUNTRY_USA);
    first.GetAddressFields().SetState("xx", "XX");
    first.GetAddressFields().SetFrenchMail(1);
    first.GetAddressFields().SetPostalCode("K1A 0B1");
    first.GetPhoneFields().SetPhone("555 0100");
    first.SetSchoolName("Hill School");
    first.SetEmail("ann@x.org");
    first.SetContactPermission(0);
    first.SetQ10("9");
    first.SetRegistrationNumber("ABCDEF012345678");
    first.SaveToRegistry();

    EXPECT_EQ(ReadRegistryString("General", "stateProv"), "");
    EXPECT_EQ(ReadRegistryString("General", "country"), "United States");
    EXPECT_EQ(ReadRegistryNumber(product().c_str(), "q26"), 0);
    EXPECT_EQ(ReadRegistryString(product().c_str(), "q22"), "Hill School");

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

TEST_F(RecordTest, NothingSavedLeavesTheDefaults) {
    record().LoadFromRegistry();
    EXPECT_EQ(record().GetContactPermission(), 1);
    EXPECT_EQ(record().GetContactPermissionText(), "");
    EXPECT_EQ(record().GetRegistrationNumber(), "");
    EXPECT_EQ(record().GetAddressFields().GetFrenchMail(), 0);
}

TEST(SurveyRecord, FragmentInMapOrder) {
    CSurveyRecord record;
    EXPECT_EQ(record.GetQueryFragment(), "");
    record.SetCampaign("056");
    record.SetService("RegistrationServices.Register");
    record.SetMethod("InsertReg");
    record.SetSurveyId("");
    record.SetNumOfQuestions("26");
    EXPECT_EQ(record.GetQueryFragment(), "method=InsertReg&numOfQuestions=26&campaign=056"
                                         "&service=RegistrationServices%2eRegister&surveyId=%20");
}

TEST(SurveyRecord, NewerOfCampaignAndQuestionCountComesFirst) {
    CSurveyRecord record;
    record.SetNumOfQuestions("26");
    record.SetCampaign("056");
    record.SetNumOfQuestions("27");
    EXPECT_EQ(record.GetQueryFragment(), "campaign=056&numOfQuestions=27");
}

TEST(SurveyAnswers, TablesOfTheThreeQuestions) {
    RegSandbox sandbox;
    ASSERT_EQ(PurchasePlaceAnswers().size(), 11u);
    ASSERT_EQ(PurchaseReasonAnswers().size(), 10u);
    ASSERT_EQ(UserAgeAnswers().size(), 7u);
    const CSurveyAnswer& retail = *PurchasePlaceAnswers()[7];
    EXPECT_EQ(retail.GetText(), "Retail store");
    EXPECT_EQ(retail.GetCode(), "RETL");
    EXPECT_EQ(retail.GetValue(), "8");
    EXPECT_EQ(UserAgeAnswers().front()->GetText(), "2 - 4");
    EXPECT_EQ(UserAgeAnswers().back()->GetCode(), "16OVR");
    EXPECT_EQ(PurchaseReasonAnswers()[1]->GetText(), "Confidence in brand reputation ");
    EXPECT_EQ(&SurveyAnswersOfRow(1), &PurchaseReasonAnswers());
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(CString().LoadString(GetCurrentProduct()->GetQuestionPromptId(row, 2)), true);
}

TEST_F(RecordTest, SurveyAnswerKeptForTheNextRun) {
    CSurveyQuestion question(1600, "q23", "7523");
    question.LoadSaved();
    EXPECT_EQ(question.GetText(), "");
    question.GetCode() = " ";
    EXPECT_EQ(question.GetQueryPair(), "q23=%20");
    question.SetCurrentText("Retail store");
    question.Persist();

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
    EXPECT_EQ(record().BuildQuery().Left(4), "&q14"); // not part of the record's pairs
}

} // namespace
