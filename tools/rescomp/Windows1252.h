// Conversion of the sources' UTF-8 texts to the game's Windows-1252 bytes.
// Any thread.
#pragma once

#include <optional>
#include <string>

// The text in Windows-1252, or nothing when it is not valid UTF-8 or holds a
// character that code page lacks.
std::optional<std::string> utf8ToWindows1252(const std::string& utf8);
// The UTF-8 form of one Windows-1252 byte; empty for the five unassigned bytes.
std::string windows1252ToUtf8(unsigned char byte);
