/*
 * Keeps the text in one std::string and edits it by bytes, treating a double-byte character as a
 * unit where a lone byte could mislead. A trail byte can have the value of an ASCII character, so
 * the searches, Replace, Remove and TrimRight walk from the front in steps of Mbcs::charLength.
 * Replace and Remove collect their result in a second string, so the walk's positions stay valid
 * until it is moved in. Left and Right go through Mid, which cuts at byte positions without
 * looking at character boundaries.
 */
#include "platform/mfc/CString.h"

#include "platform/dialog/Mbcs.h"
#include "platform/kernel/StringTable.h"
#include "platform/mfc/AfxResources.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

bool isWhite(char c) {
    // A fixed list rather than isspace, whose answer depends on the locale and which is undefined
    // for negative char values.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

CString& CString::operator=(const char* text) {
    text_ = text ? text : "";
    return *this;
}

CString& CString::operator+=(const CString& other) {
    text_ += other.text_;
    return *this;
}

CString& CString::operator+=(const char* text) {
    text_ += text ? text : "";
    return *this;
}

CString& CString::operator+=(char c) {
    text_ += c;
    return *this;
}

CString operator+(const CString& a, const CString& b) {
    return CString(a.text_ + b.text_);
}

CString operator+(const CString& a, const char* b) {
    return CString(a.text_ + (b ? b : ""));
}

CString operator+(const char* a, const CString& b) {
    return CString((a ? a : "") + b.text_);
}

int CString::Compare(const char* other) const {
    return std::strcmp(text_.c_str(), other ? other : "");
}

int CString::CompareNoCase(const char* other) const {
    const char* a = text_.c_str();
    const char* b = other ? other : "";
    for (;; ++a, ++b) {
        int difference =
            static_cast<unsigned char>(asciiLower(*a)) - static_cast<unsigned char>(asciiLower(*b));
        // Equal bytes with *a at zero mean both texts ended together. If only one ended, the
        // difference is already nonzero: "yes" against "ye" gives 's' - 0 = 115.
        if (difference != 0 || *a == 0)
            return difference;
    }
}

CString CString::Mid(int first) const {
    return Mid(first, GetLength());
}

CString CString::Mid(int first, int count) const {
    first = std::max(first, 0);
    count = std::max(count, 0);
    if (first >= GetLength())
        return CString();
    // Comparing with the rest, not adding first and count, cannot overflow. Mid(4, 10) of "abcdef"
    // takes min(10, 6 - 4) = 2 bytes, "ef".
    count = std::min(count, GetLength() - first);
    return CString(text_.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(count)));
}

CString CString::Left(int count) const {
    return Mid(0, count);
}

CString CString::Right(int count) const {
    count = std::clamp(count, 0, GetLength());
    return Mid(GetLength() - count, count);
}

int CString::Find(char c, int start) const {
    // The walk takes start as the first byte of a character; from the middle of one, a trail byte
    // would be read as a character of its own.
    for (std::size_t at = static_cast<std::size_t>(std::max(start, 0)); at < text_.size();) {
        std::size_t length = Mbcs::charLength(text_, at);
        if (length == 1 && text_[at] == c)
            return static_cast<int>(at);
        at += length;
    }
    return -1;
}

int CString::Find(const char* text, int start) const {
    std::string_view wanted(text ? text : "");
    // The end position is included so that an empty or null text matches there too: Find("", 6) on
    // "abcdef" gives 6.
    for (std::size_t at = static_cast<std::size_t>(std::max(start, 0)); at <= text_.size();) {
        if (std::string_view(text_).substr(at).starts_with(wanted))
            return static_cast<int>(at);
        std::size_t length = Mbcs::charLength(text_, at);
        // A length of 0 would keep the loop at the same place for ever, so it moves at least one
        // byte.
        at += length == 0 ? 1 : length;
    }
    return -1;
}

int CString::FindOneOf(const char* characters) const {
    for (std::size_t at = 0; at < text_.size();) {
        std::size_t length = Mbcs::charLength(text_, at);
        // strchr also finds the terminating zero of its list, so a zero byte in the text has to be
        // ruled out separately.
        if (length == 1 && std::strchr(characters, text_[at]) != nullptr && text_[at] != 0)
            return static_cast<int>(at);
        at += length;
    }
    return -1;
}

// Scans forward and remembers the last match, because going backwards a trail byte cannot be told
// from a single-byte character.
int CString::ReverseFind(char c) const {
    int found = -1;
    for (std::size_t at = 0; at < text_.size();) {
        std::size_t length = Mbcs::charLength(text_, at);
        if (length == 1 && text_[at] == c)
            found = static_cast<int>(at);
        at += length;
    }
    return found;
}

void CString::MakeUpper() {
    text_ = Mbcs::toUpper(text_);
}

void CString::MakeLower() {
    text_ = Mbcs::toLower(text_);
}

void CString::TrimLeft() {
    std::size_t at = 0;
    while (at < text_.size() && isWhite(text_[at]))
        ++at;
    text_.erase(0, at);
}

void CString::TrimRight() {
    // The end of the last character that is not white. For "x", a double-byte character and two
    // blanks it goes 1, 3 and stays 3; an all-white text leaves 0 and becomes empty.
    std::size_t keep = 0;
    for (std::size_t at = 0; at < text_.size();) {
        std::size_t length = Mbcs::charLength(text_, at);
        if (length != 1 || !isWhite(text_[at]))
            keep = at + length;
        at += length;
    }
    text_.resize(keep);
}

int CString::Replace(const char* old, const char* replacement) {
    std::string_view from(old ? old : "");
    // An empty pattern would match everywhere without moving the position on, and the loop would
    // not end.
    if (from.empty())
        return 0;
    int count = 0;
    std::string result;
    for (std::size_t at = 0; at < text_.size();) {
        if (std::string_view(text_).substr(at).starts_with(from)) {
            result += replacement ? replacement : "";
            // Continues behind the match in the old text, so the replacement itself is not
            // searched again.
            at += from.size();
            ++count;
            continue;
        }
        std::size_t length = Mbcs::charLength(text_, at);
        result.append(text_, at, length);
        at += length;
    }
    text_ = std::move(result);
    return count;
}

int CString::Remove(char c) {
    int before = GetLength();
    std::string result;
    for (std::size_t at = 0; at < text_.size();) {
        std::size_t length = Mbcs::charLength(text_, at);
        if (length != 1 || text_[at] != c)
            result.append(text_, at, length);
        at += length;
    }
    text_ = std::move(result);
    return before - GetLength();
}

void CString::Format(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    va_list copy;
    // The measuring call uses up its argument list, so it gets a copy and the writing call the
    // original.
    va_copy(copy, arguments);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::vector<char> buffer(static_cast<std::size_t>(std::max(length, 0)) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, arguments);
    va_end(arguments);
    // The text changes only now, so an argument may point into this same string. A formatting
    // error, a negative length, leaves it empty.
    text_.assign(buffer.data(), static_cast<std::size_t>(std::max(length, 0)));
}

bool CString::LoadString(UINT id) {
    char buffer[4096];
    int length = LoadStringA(AfxGetResourceHandle(), id, buffer, sizeof(buffer));
    text_.assign(buffer, static_cast<std::size_t>(length));
    return length > 0;
}
