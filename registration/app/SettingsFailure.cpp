/*
 * Turns a store failure into two resource texts, one for the place and one for the reason. Both
 * pass their paths through pathText, which converts from UTF-8, before LoadRegString fills them
 * in.
 */
#include "registration/app/SettingsFailure.h"

#include "platform/dialog/Mbcs.h"
#include "registration/app/CRegException.h"
#include "registration/app/RegStrings.h"

namespace {

using Cause = RegistryStore::Cause;

CString pathText(const std::string& path) {
    return CString(Mbcs::fromUtf8(path));
}

// Several causes share a text. DiskFull and Other leave the switch for the general "not written"
// text, as would a value without a label; with no default, compilers can warn when Cause grows.
int reasonId(Cause cause) {
    switch (cause) {
    case Cause::OthersMayWrite:
    case Cause::AnotherUsers:
        return IDS_SETTINGS_CHANGED_BY_OTHERS;
    case Cause::Held:
        return IDS_SETTINGS_HELD;
    case Cause::NotAFile:
        return IDS_SETTINGS_NOT_A_FILE;
    case Cause::Denied:
        return IDS_SETTINGS_DENIED;
    case Cause::ReadOnly:
        return IDS_SETTINGS_READ_ONLY;
    case Cause::NotPermitted:
        return IDS_SETTINGS_NOT_PERMITTED;
    case Cause::DiskFull:
    case Cause::Other:
        break;
    }
    return IDS_SETTINGS_NOT_WRITTEN;
}

} // namespace

CString SettingsPlaceText(const RegistryStore::Failure& failure) {
    CString place = pathText(failure.place);
    if (!failure.linkedTo.empty())
        place += " " + LoadRegString(IDS_SETTINGS_LINK, pathText(failure.linkedTo));
    return LoadRegString(IDS_SETTINGS_PLACE, place);
}

CString SettingsReasonText(const RegistryStore::Failure& failure) {
    return LoadRegString(reasonId(failure.cause), pathText(failure.subject));
}
