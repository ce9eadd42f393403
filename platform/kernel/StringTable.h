// String tables: texts (bytes of the module's code page) by 16-bit id. The
// program's own table is compiled in and installed once at start-up before
// other threads run; a module (a language resource file) may carry a table of
// its own, found by its HINSTANCE. Lookups may come from any thread.
#pragma once

#include "platform/kernel/WinTypes.h"

#include <span>

struct StringTableEntry {
    UINT id;
    const char* text;
};

class StringTable {
  public:
    // Replaces the program's table; the texts are copied.
    static void install(std::span<const StringTableEntry> entries);
    // Replaces the table of one module; LoadStringA with that module reads
    // only it. remove forgets it.
    static void install(HINSTANCE module, std::span<const StringTableEntry> entries);
    static void remove(HINSTANCE module);
};

// Copies the text of string id, from the module's own table when it has one,
// else from the program's (only its low 16 bits count, so group ids
// (group x 1000 + index) reach their strings) into the buffer, cut to size - 1
// bytes. Returns the length copied; 0, with an empty buffer, when the table has
// no such string.
int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int size);
