// Conversion between the programs' Windows-1252 texts and SDL's UTF-8. Any
// thread may use it.
#pragma once

#include <string>

// Characters that Windows-1252 cannot hold are dropped.
std::string windows1252FromUtf8(const std::string& utf8);
std::string utf8FromWindows1252(const std::string& text);
