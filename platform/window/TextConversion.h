// Conversion between the programs' Windows-1252 texts and SDL's UTF-8. Any
// thread may use it.
#pragma once

#include <optional>
#include <string>
#include <vector>

// One character of a UTF-8 text: its Windows-1252 byte, or none when
// Windows-1252 cannot hold it; and its Unicode code point.
struct Windows1252Character {
    std::optional<unsigned char> byte;
    char32_t codePoint = 0;
};

// The text's characters in order, each with its Windows-1252 byte where it has one.
std::vector<Windows1252Character> windows1252Characters(const std::string& utf8);
std::string utf8FromWindows1252(const std::string& text);
