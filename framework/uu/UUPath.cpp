/*
 * Normalises folder texts into a path's own buffer and compares them byte for byte.
 */
#include "framework/uu/UUPath.h"

#include <cstring>

int32_t UURootLength(const char* text) {
    return (text && text[0] == '/') ? 1 : -1;
}

int32_t UUPath::set(const char* text) {
    int32_t root = UURootLength(text);
    size_t length = text ? strnlen(text, UU_PATH_SIZE) : 0;
    bool needsSlash = length > 0 && text[length - 1] != '/';
    // The added slash and the terminator must both fit: 4095 characters pass when the last is "/",
    // but otherwise clear the path.
    if (root < 0 || length + (needsSlash ? 1 : 0) >= static_cast<size_t>(UU_PATH_SIZE)) {
        clear();
        return -1;
    }
    // The text may lie inside text_, so the copy must allow overlap.
    if (text != text_)
        std::memmove(text_, text, length);
    if (needsSlash)
        text_[length++] = '/';
    text_[length] = 0;
    return root;
}

bool UUPathsEqual(const UUPath& a, const UUPath& b) {
    if (!a.isSet() || !b.isSet())
        return a.isSet() == b.isSet();
    return std::strcmp(a.text(), b.text()) == 0;
}
