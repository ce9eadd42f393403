/*
 * Tests entry text for the kinds of character a field accepts or refuses. The tests that must tell
 * single-byte from double-byte characters walk the text through anyChar, whose visitor gets a
 * character's byte position and length and ends the walk by returning true. Success values differ
 * between the functions, so callers must compare with the right one.
 */
#include "registration/app/CharacterChecks.h"

#include "platform/dialog/Mbcs.h"

namespace {

// Calls visit(position, length) for each character until it returns true;
// true when it did.
template <typename Visit> bool anyChar(std::string_view text, Visit visit) {
    for (std::size_t at = 0; at < text.size();) {
        std::size_t length = Mbcs::charLength(text, at);
        if (visit(at, length))
            return true;
        at += length;
    }
    return false;
}

} // namespace

int IsBlank(const CString& text) {
    const std::string& bytes = text.str();
    bool other = anyChar(bytes, [&](std::size_t at, std::size_t length) {
        // A double-byte character counts as text whatever it is, without asking isSpace.
        return length == 2 || !Mbcs::isSpace(bytes, at);
    });
    return other ? -1 : 1;
}

int FindPipeOrBackslash(const CString& text) {
    return text.FindOneOf("|\\");
}

int FindFirstDigit(const CString& text) {
    const std::string& bytes = text.str();
    int found = -1;
    anyChar(bytes, [&](std::size_t at, std::size_t length) {
        if (length == 1 && bytes[at] >= '0' && bytes[at] <= '9')
            found = static_cast<int>(at) + 1;
        return found > 0;
    });
    return found;
}

int ContainsLetter(const CString& text) {
    const std::string& bytes = text.str();
    return anyChar(bytes,
                   [&](std::size_t at, std::size_t length) {
                       return length == 2 || Mbcs::isLetter(bytes, at);
                   })
               ? 1
               : 0;
}

int IsEmailForm(const CString& text) {
    if (text.IsEmpty())
        return 1;
    // Presence is tested, not order or number.
    return text.Find('@') >= 0 && text.Find('.') >= 0 && text.Find(' ') < 0 ? 1 : 0;
}
