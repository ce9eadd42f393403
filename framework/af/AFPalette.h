// The 256-entry colour table of the palettised pictures and its conversion to a logical
// palette. Plain value; the window palette that holds one is guarded by its owner.
#pragma once

#include <cstdint>

struct AFPaletteEntry {
    uint8_t blue;
    uint8_t green;
    uint8_t red;
    uint8_t reserved;
};

// Laid out as a logical palette of 256 entries.
struct AFLogicalPalette {
    struct Entry {
        uint8_t red;
        uint8_t green;
        uint8_t blue;
        uint8_t flags;
    };
    uint16_t version;
    uint16_t count;
    Entry entries[256];
};

class AFPalette {
  public:
    static constexpr int ENTRY_COUNT = 256;
    // Logical palette entry flags.
    static constexpr uint8_t PC_EXPLICIT = 0x02;
    static constexpr uint8_t PC_NOCOLLAPSE = 0x04;

    AFPalette();
    explicit AFPalette(const AFPaletteEntry* entries);

    void set(const AFPaletteEntry* entries);
    const AFPaletteEntry* entries() const { return entries_; }

    // Version 0x300, 256 entries. On a palette-based display the 20 static colours (0 to 9
    // and 246 to 255) refer to the system palette; every other entry, and every entry on
    // a true-colour display, takes the table's colour.
    void makeLogicalPalette(bool paletteDevice, AFLogicalPalette& out) const;

  private:
    AFPaletteEntry entries_[ENTRY_COUNT];
};
