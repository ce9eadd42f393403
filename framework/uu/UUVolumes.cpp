/*
 * Finds a volume by its label: the matcher stores the wanted label, the enumeration feeds it
 * entries, and its first match ends the enumeration and leaves the root to return.
 */
#include "framework/uu/UUVolumes.h"

#include "framework/uu/UUStrings.h"

namespace {

bool sameTextIgnoringCase(const char* a, const char* b) {
    auto lower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; };
    for (; *a && *b; ++a, ++b)
        if (lower(static_cast<unsigned char>(*a)) != lower(static_cast<unsigned char>(*b)))
            return false;
    // Equal only when both texts ended together; "DISC" against "DISC1" compares 0 with '1' and
    // fails.
    return *a == *b;
}

} // namespace

bool FSMatchVolumeName::setLabel(const char* label) {
    found_.clear();
    return UUCopyString(label, wanted_, sizeof wanted_);
}

bool FSMatchVolumeName::processEntry(const UUVolumeEntry& entry) {
    if (!sameTextIgnoringCase(entry.label, wanted_))
        return true;
    found_ = entry.root;
    return false;
}

bool UUFindVolumeRoot(const char* label, UUPath& root) {
    root.clear();
    FSMatchVolumeName matcher;
    // An empty label is refused here, since it would match a volume that has none.
    if (!label || !label[0] || !matcher.setLabel(label))
        return false;
    UUEnumerateVolumes(matcher);
    root = matcher.foundRoot();
    return root.isSet();
}
