// Conversion of the sources' UTF-8 texts to the game's Windows-1252 bytes.
// Any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// A character of a text that Windows-1252 lacks: as UTF-8, and its code point.
struct LackingCharacter {
    std::string character;
    uint32_t codePoint = 0;
};

// The UTF-8 text as near to what Windows-1252 holds as it says the same: in composed form
// (NFC: a letter and its combining accent become the accented letter), the narrow no-break
// space a no-break space. Unchanged when it is not valid UTF-8.
std::string inCodePageForm(const std::string& utf8);
// The text in Windows-1252, or nothing when it is not valid UTF-8 or holds a
// character that code page lacks.
std::optional<std::string> utf8ToWindows1252(const std::string& utf8);
// Where the bytes stop being UTF-8; npos when all of them are.
size_t invalidUtf8At(const std::string& bytes);
// The first character of the UTF-8 text that Windows-1252 lacks, if any.
std::optional<LackingCharacter> firstLackingCharacter(const std::string& utf8);
// The UTF-8 form of one Windows-1252 byte; empty for the five unassigned bytes.
std::string windows1252ToUtf8(unsigned char byte);
