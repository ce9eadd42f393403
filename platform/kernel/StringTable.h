// The program's string table: texts (Windows-1252 bytes) by 16-bit id,
// compiled into each program, which installs its table once at start-up
// before other threads run. Lookups may come from any thread.
#pragma once

#include "platform/kernel/WinTypes.h"

#include <span>

struct StringTableEntry {
    UINT id;
    const char* text;
};

class StringTable {
  public:
    // Replaces the table; the texts are copied.
    static void install(std::span<const StringTableEntry> entries);
};

// Copies the text of string id (only its low 16 bits count, so group ids
// (group x 1000 + index) reach their strings) into the buffer, cut to size - 1
// bytes. Returns the length copied; 0, with an empty buffer, when the table has
// no such string.
int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int size);
