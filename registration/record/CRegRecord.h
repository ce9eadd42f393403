// The registration record: what the buyer entered, as the key/value texts
// that go on the wire, the survey answers, and the small dialogs' switches.
// It builds its part of the registration query and keeps the buyer's
// entries in the registry for the next run. One per process
// (GetRegRecord); user-interface thread only.
#pragma once

#include "platform/mfc/CMapStringToString.h"
#include "platform/mfc/CString.h"
#include "registration/record/CRegRecordFields.h"

// The number sent in place of a generated one in regression-test runs.
extern const char* const REGRESSION_REGISTRATION_NUMBER;

// What the record and the printed form read of the system-information
// record, which the program installs (not owned); without one the texts are
// empty.
class RegSystemInfo {
  public:
    virtual ~RegSystemInfo() = default;
    virtual CString GetToolVersion() const = 0;
    virtual CString GetProdName() const = 0;
    virtual CString GetNumOfProds() const = 0;
    virtual CString GetValue(const CString& key) const = 0;
};
void SetRegSystemInfo(const RegSystemInfo* info);
const RegSystemInfo* GetRegSystemInfo();

class CRegRecord {
  public:
    CRegRecord();
    virtual ~CRegRecord() = default;
    CRegRecord(const CRegRecord&) = delete;
    CRegRecord& operator=(const CRegRecord&) = delete;

    void SetLanguageCode(CString text) { registration_.SetAt("q1", text); }
    CString GetLanguageCode() const { return text("q1"); }
    void SetQ4(CString text) { registration_.SetAt("q4", text); }
    void SetJobTitle(CString text) { registration_.SetAt("jobTitle", text); }
    CString GetJobTitle() const { return text("jobTitle"); }
    void SetCompany(CString text) { registration_.SetAt("company", text); }
    CString GetCompany() const { return text("company"); }
    void SetEmail(CString text) { registration_.SetAt("email", text); }
    CString GetEmail() const { return text("email"); }
    void SetQ10(CString text) { registration_.SetAt("q10", text); }
    CString GetQ10() const { return text("q10"); }
    void SetQ11(CString text) { registration_.SetAt("q11", text); }
    CString GetQ11() const { return text("q11"); }
    void SetSchoolName(CString text) { registration_.SetAt("q22", text); }
    CString GetSchoolName() const { return text("q22"); }
    CString GetRegistrationNumber() const { return text("q13"); }
    CString GetContactPermissionText() const { return text("q26"); }

    // In regression-test runs the fixed number whatever is given.
    void SetRegistrationNumber(CString number);
    // "q26" is "0" for flag 1 and "2" for any other.
    void SetContactPermission(int flag);
    int GetContactPermission() const { return contactPermission_; }

    // By query key ("q23").
    void SetSurveyAnswer(CString key, CString text) { survey_.SetAt(key, text); }
    CString GetSurveyAnswer(CString key) const { return LookupText(survey_, key); }
    // By printed-form field number ("7523").
    void SetFormAnswer(CString key, CString text) { form_.SetAt(key, text); }
    CString GetFormAnswer(CString key) const { return LookupText(form_, key); }

    CRegRecordName& GetNameFields() { return name_; }
    CRegRecordAddress& GetAddressFields() { return address_; }
    CRegRecordPhone& GetPhoneFields() { return phone_; }

    void SetWebSiteChoice1(int choice) { webSiteChoice1_ = choice; }
    void SetWebSiteChoice2(int choice) { webSiteChoice2_ = choice; }
    void SetWebSiteChoice3(int choice) { webSiteChoice3_ = choice; }
    int GetWebSiteChoice1() const { return webSiteChoice1_; }
    int GetWebSiteChoice2() const { return webSiteChoice2_; }
    int GetWebSiteChoice3() const { return webSiteChoice3_; }
    void SetRegisterLater(int flag) { registerLater_ = flag; }
    int GetRegisterLater() const { return registerLater_; }

    // The connection-error dialog's choice.
    void SetChoicePromptLater() { connectionChoice_ = 0; }
    void SetChoiceSubmitNow() { connectionChoice_ = -1; }
    void SetChoicePrintAndMail() { connectionChoice_ = -2; }
    int IsChoicePromptLater() const { return connectionChoice_ == 0; }
    int IsChoiceSubmitNow() const { return connectionChoice_ == -1; }
    int IsChoicePrintAndMail() const { return connectionChoice_ == -2; }
    int GetConnectionChoice() const { return connectionChoice_; }

    // The pairs in map order, each value escaped (empty as a blank), then
    // "&q14=" and the version text; kept as the query text.
    CString BuildQuery();
    void SaveToRegistry();
    void LoadFromRegistry();
    // LoadFromRegistry the first time only, so that going back to the start
    // keeps what the buyer entered in this run.
    void LoadFromRegistryOnce();

  private:
    CString text(const char* key) const { return LookupText(registration_, key); }

    int contactPermission_ = 1;
    int webSiteChoice1_ = 0, webSiteChoice2_ = 0, webSiteChoice3_ = 0;
    int registerLater_ = 1;
    int connectionChoice_ = 0;
    bool loaded_ = false;
    CString query_;
    CMapStringToString registration_, survey_, form_;
    CRegRecordName name_;
    CRegRecordAddress address_;
    CRegRecordPhone phone_;
};

CRegRecord* GetRegRecord();
void ReleaseRegRecord();
