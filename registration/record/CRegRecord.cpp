/*
 * Holds the buyer's answers in one string map, registration_, whose address the name, address and
 * phone parts also receive. BuildQuery turns that map into a URL query, while saving and loading
 * pass the answers to and from the registry. GetRegRecord makes the single record on first use;
 * after ReleaseRegRecord the next call starts an empty one.
 */
#include "registration/record/CRegRecord.h"

#include "registration/app/RegOptions.h"
#include "registration/posting/RegistryUtils.h"
#include "registration/posting/UrlEscape.h"
#include "registration/profiles/CRegProduct.h"

#include <memory>

const char* const REGRESSION_REGISTRATION_NUMBER = "0123456789ABCDE";

namespace {

// Section for answers shared between products; those tied to one product go under ProductKey().
const char* const GENERAL = "General";

std::unique_ptr<CRegRecord>& Instance() {
    static std::unique_ptr<CRegRecord> record;
    return record;
}

const RegSystemInfo*& SystemInfo() {
    static const RegSystemInfo* info = nullptr;
    return info;
}

bool IsRegressionTest() {
    return GetRegressionTestOption().CompareNoCase("yes") == 0;
}

CString StringResource(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

CString Escaped(CString text) {
    // An empty value is sent as one escaped space, so no parameter from the map goes out without a
    // value.
    if (text.IsEmpty())
        text = " ";
    UrlEscape(text);
    return text;
}

CString ProductKey() {
    return GetCurrentProduct()->GetRegistryName();
}

} // namespace

// Only the pointer is kept, so the object must stay alive until another one or null is set.
void SetRegSystemInfo(const RegSystemInfo* info) {
    SystemInfo() = info;
}

const RegSystemInfo* GetRegSystemInfo() {
    return SystemInfo();
}

CRegRecord::CRegRecord()
    : name_(&registration_), address_(&registration_), phone_(&registration_) {}

// A regression test gets the fixed number whatever is passed in, also when loading from the
// registry.
void CRegRecord::SetRegistrationNumber(CString number) {
    registration_.SetAt("q13",
                        IsRegressionTest() ? CString(REGRESSION_REGISTRATION_NUMBER) : number);
}

// The answer is kept twice: the number for the registry, the text for the query. 1 selects string
// 558, any other value 559.
void CRegRecord::SetContactPermission(int flag) {
    contactPermission_ = flag;
    registration_.SetAt("q26", StringResource(flag == 1 ? 558 : 559));
}

CString CRegRecord::BuildQuery() {
    query_.Empty();
    CString key, value;
    // The map decides the order of the parameters, so nothing should depend on it.
    for (POSITION at = registration_.GetStartPosition(); at != nullptr;) {
        registration_.GetNextAssoc(at, key, value);
        if (!query_.IsEmpty())
            query_ += "&";
        query_ += key + "=" + Escaped(value);
    }
    query_ += "&q14=";
    if (IsRegressionTest())
        query_ += "RGX Regression Test Version";
    else
        query_ += Escaped(SystemInfo() ? SystemInfo()->GetToolVersion() : CString());
    return query_;
}

void CRegRecord::SaveToRegistry() {
    name_.SaveToRegistry();
    address_.SaveToRegistry();
    phone_.SaveToRegistry();
    // Products with their own survey store a school name in place of job title and company;
    // LoadFromRegistry must branch the same way.
    if (GetCurrentProduct()->HasOwnSurvey()) {
        WriteRegistryString(ProductKey(), "q22", GetSchoolName());
    } else {
        WriteRegistryString(GENERAL, "jobTitle", GetJobTitle());
        WriteRegistryString(GENERAL, "company", GetCompany());
    }
    WriteRegistryString(GENERAL, "q1", GetLanguageCode());
    WriteRegistryString(GENERAL, "email", GetEmail());
    WriteRegistryNumber(ProductKey(), "q26", contactPermission_);
    WriteRegistryString(ProductKey(), "q10", GetQ10());
    WriteRegistryString(ProductKey(), "q11", GetQ11());
    WriteRegistryString(GENERAL, "q13", GetRegistrationNumber());
}

void CRegRecord::LoadFromRegistryOnce() {
    if (loaded_)
        return;
    // Later calls do nothing, so answers changed since the first load are not overwritten by
    // stored ones.
    loaded_ = true;
    LoadFromRegistry();
}

void CRegRecord::LoadFromRegistry() {
    name_.LoadFromRegistry();
    address_.LoadFromRegistry();
    phone_.LoadFromRegistry();
    if (GetCurrentProduct()->HasOwnSurvey()) {
        SetSchoolName(ReadRegistryString(ProductKey(), "q22"));
    } else {
        SetJobTitle(ReadRegistryString(GENERAL, "jobTitle"));
        SetCompany(ReadRegistryString(GENERAL, "company"));
    }
    SetEmail(ReadRegistryString(GENERAL, "email"));
    const long permission = ReadRegistryNumber(ProductKey(), "q26");
    // -1 stands for no stored answer; passing it on would record text 559 as if the buyer had
    // chosen it.
    if (permission != -1)
        SetContactPermission(static_cast<int>(permission));
    SetQ11(ReadRegistryString(ProductKey(), "q11"));
    SetQ10(ReadRegistryString(ProductKey(), "q10"));
    SetRegistrationNumber(ReadRegistryString(GENERAL, "q13"));
}

CRegRecord* GetRegRecord() {
    auto& record = Instance();
    if (!record)
        record = std::make_unique<CRegRecord>();
    return record.get();
}

// Pointers obtained earlier from GetRegRecord are invalid after this.
void ReleaseRegRecord() {
    Instance().reset();
}
