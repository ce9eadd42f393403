// Bounded text copies in the system's ANSI code page (Windows-1252), which never split a
// double-byte character, and their comparison without case. Any thread; owns nothing.
#pragma once

#include <cstdint>

// Copies as much of the text as fits in size - 1 bytes, then a terminating 0; true when
// all of it fitted. A null or empty text gives an empty buffer and true.
bool UUCopyString(const char* text, char* buffer, int32_t size);
// The same, after the text already in the buffer.
bool UUAppendString(const char* text, char* buffer, int32_t size);
// Compares the texts byte by byte with the ASCII letters taken in lower case: less than,
// equal to or greater than 0 as a comes before, with or after b.
int32_t UUCompareIgnoringCase(const char* a, const char* b);
