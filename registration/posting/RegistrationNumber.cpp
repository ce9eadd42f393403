/*
 * Builds a registration number from the last 15 hex digits of a GUID, with leading digits given up
 * for the character codes of the name. An empty text from the replaceable GUID source gives an
 * empty number.
 */
#include "registration/posting/RegistrationNumber.h"

#include "platform/kernel/Com.h"

namespace {

CString randomGuidText() {
    GUID guid;
    char text[40];
    if (CoCreateGuid(&guid) != S_OK || StringFromGUID2(guid, text, sizeof(text)) == 0)
        return CString();
    return CString(text);
}

GuidSource& source() {
    static GuidSource installed = randomGuidText;
    return installed;
}

CString codeOf(const CString& text) {
    CString code;
    code.Format("%x", text.IsEmpty()
                          ? 0u
                          : static_cast<unsigned>(static_cast<unsigned char>(text.GetAt(0))));
    return code;
}

} // namespace

void SetGuidSource(GuidSource replacement) {
    source() = replacement ? std::move(replacement) : GuidSource(randomGuidText);
}

CString MakeRegistrationNumber(const CString& firstName, const CString& lastName) {
    CString digits = source()();
    if (digits.IsEmpty())
        return CString();
    digits.Remove('{');
    digits.Remove('}');
    digits.Remove('-');
    CString number = digits.Right(15);
    // "Li" drops four digits and appends 4c and 69, keeping the length at 15. A shorter last name
    // gives one code, "0" when empty, then the first name's initial follows.
    if (lastName.GetLength() >= 2) {
        number = number.Mid(4) + codeOf(lastName) + codeOf(lastName.Mid(1));
    } else {
        number = number.Mid(2) + codeOf(lastName);
        if (!firstName.IsEmpty())
            number = number.Mid(2) + codeOf(firstName);
    }
    number.MakeUpper();
    return number;
}
