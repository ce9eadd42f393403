/*
 * Copies, appends and compares zero-terminated texts in buffers of fixed size. Appending measures
 * what the buffer already holds and lets the copy fill the rest, so both cut a long text by the
 * same rule.
 */
#include "framework/uu/UUStrings.h"

#include "platform/kernel/CodePages.h"

#include <cstring>

bool UUCopyString(const char* text, char* buffer, int32_t size) {
    if (size <= 0)
        return !text || !*text;
    if (text == buffer)
        return true;
    if (!text) {
        buffer[0] = 0;
        return true;
    }
    int32_t room = size - 1;
    int32_t n = 0;
    while (text[n]) {
        // A lead byte counts two, unless the terminator follows it at once.
        int32_t width = (IsDBCSLeadByte(static_cast<BYTE>(text[n])) && text[n + 1]) ? 2 : 1;
        // With size 4 the room is 3: a single byte and one double-byte character fit, and a second
        // double-byte character is left out whole.
        if (n + width > room)
            break;
        n += width;
    }
    std::memmove(buffer, text, static_cast<size_t>(n));
    buffer[n] = 0;
    return text[n] == 0;
}

bool UUAppendString(const char* text, char* buffer, int32_t size) {
    int32_t length =
        static_cast<int32_t>(strnlen(buffer, static_cast<size_t>(size > 0 ? size : 0)));
    // No terminator lies within size bytes, so there is no end to append at and the buffer stays
    // untouched.
    if (length >= size)
        return !text || !*text;
    return UUCopyString(text, buffer + length, size - length);
}

int32_t UUCompareIgnoringCase(const char* a, const char* b) {
    auto lower = [](char c) {
        auto byte = static_cast<unsigned char>(c);
        return byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte;
    };
    while (*a && lower(*a) == lower(*b)) {
        ++a;
        ++b;
    }
    return lower(*a) - lower(*b);
}
