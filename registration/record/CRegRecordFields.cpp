/*
 * Splits the address, name and telephone groups between the record's shared map, whose pairs go on
 * the wire, and members holding display names, list indexes and raw codes. Saving writes the
 * display names of country, state, prefix and suffix, not their codes. Loading puts those names
 * back through setters that leave the map alone, so their pairs join the query only once
 * SetCountry, SetState, SetPrefix or SetSuffix has run.
 */
#include "registration/record/CRegRecordFields.h"

#include "registration/app/CharacterChecks.h"
#include "registration/posting/RegistryUtils.h"
#include "registration/profiles/CRegCountry.h"

namespace {

const char* const GENERAL = "General";

// The choice kept with its text when its index is in the list, else nothing.
CString ChosenText(const CString& text, int index, int count) {
    return index >= 0 && index < count ? text : CString();
}

} // namespace

// A key stored with an empty text gives the same result as an absent one, yet only the stored key
// takes part in the query.
CString LookupText(const CMapStringToString& map, const char* key) {
    CString value;
    map.Lookup(key, value);
    return value;
}

void CRegRecordAddress::SetCountry(CString name, int index) {
    // Set before GetCountryCode below, which reads this member. A rejected index is kept too, and
    // "country" is then stored empty rather than removed.
    countryIndex_ = index;
    countryName_ = ChosenText(name, index, COUNTRY_COUNT);
    map_->SetAt("country", GetCountryCode());
}

CString CRegRecordAddress::GetCountryCode() const {
    if (countryIndex_ < 0 || countryIndex_ >= COUNTRY_COUNT)
        return CString();
    return GetCountryRow(countryIndex_).code;
}

void CRegRecordAddress::SetState(CString name, CString code) {
    // The code is kept as given: two blanks stay in stateCode_ while "stateProv" and the name
    // become empty.
    stateCode_ = code;
    const bool given = IsBlank(code) != 1;
    map_->SetAt("stateProv", given ? code : CString());
    stateName_ = given ? name : CString();
}

void CRegRecordAddress::SetFrenchMail(int flag) {
    // The raw flag is what SaveToRegistry writes, so 2 is saved as 2 although "q6" is empty.
    frenchMail_ = flag;
    map_->SetAt("q6", flag == 1 ? "fr_CA" : "");
}

void CRegRecordAddress::SaveToRegistry() {
    WriteRegistryString(GENERAL, "addr2", GetSecondLine());
    WriteRegistryString(GENERAL, "addr1", GetStreet());
    WriteRegistryString(GENERAL, "city", GetCity());
    // For "XX" in any letter case nothing is written, so whatever the registry already holds under
    // the key stays.
    if (stateName_.CompareNoCase("XX") != 0)
        WriteRegistryString(GENERAL, "stateProv", stateName_);
    WriteRegistryString(GENERAL, "country", countryName_);
    WriteRegistryString(GENERAL, "zip", GetPostalCode());
    WriteRegistryNumber(GENERAL, "q6", frenchMail_);
}

void CRegRecordAddress::LoadFromRegistry() {
    SetSecondLine(ReadRegistryString(GENERAL, "addr2"));
    SetStreet(ReadRegistryString(GENERAL, "addr1"));
    SetCity(ReadRegistryString(GENERAL, "city"));
    SetStateName(ReadRegistryString(GENERAL, "stateProv"));
    SetPostalCode(ReadRegistryString(GENERAL, "zip"));
    SetCountryName(ReadRegistryString(GENERAL, "country"));
    const long french = ReadRegistryNumber(GENERAL, "q6");
    // -1 means no saved number. Passing it on would overwrite the default flag 0 and add an empty
    // "q6" pair to the query.
    if (french != -1)
        SetFrenchMail(static_cast<int>(french));
}

void CRegRecordName::SetPrefix(CString text, int index) {
    prefixIndex_ = index;
    prefix_ = ChosenText(text, index, 5);
    map_->SetAt("prefix", prefix_);
}

void CRegRecordName::SetSuffix(CString text, int index) {
    suffixIndex_ = index;
    suffix_ = ChosenText(text, index, 10);
    map_->SetAt("suffix", suffix_);
}

void CRegRecordName::SaveToRegistry() {
    WriteRegistryString(GENERAL, "firstName", GetFirstName());
    WriteRegistryString(GENERAL, "initial", GetInitial());
    WriteRegistryString(GENERAL, "lastName", GetLastName());
    WriteRegistryString(GENERAL, "suffix", suffix_);
    WriteRegistryString(GENERAL, "prefix", prefix_);
}

void CRegRecordName::LoadFromRegistry() {
    SetFirstName(ReadRegistryString(GENERAL, "firstName"));
    SetInitial(ReadRegistryString(GENERAL, "initial"));
    SetLastName(ReadRegistryString(GENERAL, "lastName"));
    SetSuffixText(ReadRegistryString(GENERAL, "suffix"));
    SetPrefixText(ReadRegistryString(GENERAL, "prefix"));
}

void CRegRecordPhone::SaveToRegistry() {
    WriteRegistryString(GENERAL, "phone", GetPhone());
    WriteRegistryString(GENERAL, "extension", GetExtension());
}

void CRegRecordPhone::LoadFromRegistry() {
    SetPhone(ReadRegistryString(GENERAL, "phone"));
    SetExtension(ReadRegistryString(GENERAL, "extension"));
}
