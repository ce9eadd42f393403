/*
 * Builds the form as four blocks in a fixed order: mail address, products, contact and survey.
 * Each block function reads its values afresh and appends them through one FormWriter to the
 * caller's list. A missing country or missing system information shortens the form or leaves
 * values blank; it does not stop the build. The first three blocks each end with an empty line.
 */
#include "registration/record/CRegFormLines.h"

#include "registration/app/RegStrings.h"
#include "registration/profiles/CRegCountry.h"
#include "registration/profiles/CRegProduct.h"
#include "registration/record/CRegRecord.h"

#include <cstdlib>

namespace {

// Appends to the caller's list and owns nothing, so the list must outlive it.
class FormWriter {
  public:
    explicit FormWriter(std::vector<CString>& lines) : lines_(lines) {}
    void line(const CString& text) { lines_.push_back(text); }
    // field("25", "1") gives "25:1", and field("7502") gives "7502:", a number with nothing filled
    // in.
    void field(const char* number, const CString& value = CString()) {
        lines_.push_back(CString(number) + ":" + value);
    }

  private:
    std::vector<CString>& lines_;
};

// Takes the getter as a member pointer so that the null test stands in one place; without system
// information the value is empty.
CString InfoText(CString (RegSystemInfo::*get)() const) {
    const RegSystemInfo* info = GetRegSystemInfo();
    return info ? (info->*get)() : CString();
}

void MailAddress(FormWriter& form, CRegRecord& record) {
    CString heading;
    heading.LoadString(IDS_MAIL_TO);
    form.line(heading);
    const CRegCountry* country = GetCountryProfile(record.GetAddressFields().GetCountryIndex());
    // With no country profile the block is just the heading and the empty line.
    for (int n = 0; country && n < country->GetMailAddressLineCount(); ++n)
        form.line(country->GetMailAddressLine(n));
    form.line("");
}

void Products(FormWriter& form) {
    form.field("23", InfoText(&RegSystemInfo::GetProdName));
    const RegSystemInfo* info = GetRegSystemInfo();
    // Text without a leading number, including empty text, counts as 0 and gives no "21" lines. A
    // count of "2" reads prod1 and prod2.
    const long count = std::strtol(InfoText(&RegSystemInfo::GetNumOfProds), nullptr, 10);
    for (long j = 1; info && j <= count; ++j) {
        CString key;
        key.Format("prod%ld", j);
        form.field("21", info->GetValue(key));
    }
    form.line("");
}

void Contact(FormWriter& form, CRegRecord& record) {
    CRegRecordName& name = record.GetNameFields();
    form.field("31", name.GetPrefix());
    form.field("32", name.GetFirstName());
    form.field("33", name.GetInitial());
    form.field("34", name.GetLastName());
    form.field("35", name.GetSuffix());
    CRegRecordAddress& address = record.GetAddressFields();
    form.field("51", address.GetStreet());
    form.field("52", address.GetSecondLine());
    form.field("53", address.GetCity());
    form.field("54", address.GetStateCode());
    form.field("55", address.GetPostalCode());
    form.field("56", address.GetCountryCode());
    form.field("43", record.GetJobTitle());
    form.field("44", record.GetCompany());
    CRegRecordPhone& phone = record.GetPhoneFields();
    // The three spaces are added even when there is no extension.
    form.field("61", phone.GetPhone() + "   " + phone.GetExtension());
    form.field("64", record.GetEmail());
    form.line("");
}

// Each key serves twice, as the printed field number and as the name the answer is looked up by.
void FormAnswers(FormWriter& form, CRegRecord& record, std::initializer_list<const char*> keys) {
    for (const char* key : keys)
        form.field(key, record.GetFormAnswer(key));
}

void Survey(FormWriter& form, CRegRecord& record) {
    form.field("36", record.GetLanguageCode());
    form.field("7502");
    form.field("7503");
    form.field("25", "1");
    form.field("41", record.GetQ10());
    form.field("37", record.GetQ11());
    form.line("");
    form.field("7505");
    form.field("7506", record.GetAddressFields().GetFrenchMailText());
    FormAnswers(form, record, {"7507", "7508", "7509", "7512"});
    form.field("7513", record.GetRegistrationNumber());
    form.field("7514", InfoText(&RegSystemInfo::GetToolVersion));
    FormAnswers(form, record, {"7518", "7519", "7520", "7521"});
    // The number is printed for every product, but the school name only for one with its own
    // survey.
    form.field("7522", GetCurrentProduct()->HasOwnSurvey() ? record.GetSchoolName() : CString());
    FormAnswers(form, record, {"7523", "7524", "7525"});
    form.field("7526", record.GetContactPermissionText());
}

} // namespace

void CRegFormLines::BuildLines(std::vector<CString>& lines) const {
    lines.clear();
    FormWriter form(lines);
    // GetRegRecord creates the record when there is none, so the result can be dereferenced.
    CRegRecord& record = *GetRegRecord();
    MailAddress(form, record);
    Products(form);
    Contact(form, record);
    Survey(form, record);
}
