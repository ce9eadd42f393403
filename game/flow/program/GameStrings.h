// The game's string table, compiled into the program: the disc's label, the prompts
// and errors of start-up, the application name and the resource files' names.
// Installed once by the program before any other thread runs.
#pragma once

#include "platform/kernel/StringTable.h"

#include <cstdint>
#include <span>

constexpr uint32_t DISC_LABEL_STRING = 475;
constexpr uint32_t REINSERT_DISC_STRING = 501;
constexpr uint32_t DISC_REQUIRED_STRING = 502;
constexpr uint32_t FILE_MISSING_STRING = 503;
constexpr uint32_t APPLICATION_NAME_STRING = 600;
constexpr uint32_t ERROR_CAPTION_STRING_ID = 425;

extern const char* const REINSERT_DISC_TEXT;
extern const char* const DISC_REQUIRED_TEXT;
extern const char* const FILE_MISSING_TEXT;

// The program's strings, in id order.
std::span<const StringTableEntry> gameStrings();
void installGameStrings();
