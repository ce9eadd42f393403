// Texts of the program's string table, by id or by group and index (id = group x 1000 +
// index, of which the table uses the low 16 bits), into 256-byte buffers, with default
// texts for missing strings. Any thread, once the program has installed its table.
#pragma once

#include <cstdint>

// Size of a string-table text buffer with its terminator.
constexpr int32_t UU_STRING_SIZE = 256;

// The string id of a group's index-th text.
constexpr uint32_t UUGroupStringId(int32_t group, int32_t index) {
    return static_cast<uint32_t>(group * 1000 + index) & 0xFFFFu;
}

// False, with an empty buffer, when the string is missing.
bool UULoadString(uint32_t id, char* buffer);
void UULoadStringOrDefault(uint32_t id, char* buffer, const char* defaultText);
bool UULoadGroupString(int32_t group, int32_t index, char* buffer);
void UULoadGroupStringOrDefault(int32_t group, int32_t index, char* buffer,
                                const char* defaultText);
