// The texts of the wizard's language resource files, by string id (UTF-8).
#pragma once

#include <map>
#include <string>

extern const std::map<int, std::string> frenchTexts;
extern const std::map<int, std::string> japaneseTexts;
