/*
 * Holds 256 colours stored blue first and converts them to a logical palette, whose entries are
 * red first.
 */
#include "framework/af/AFPalette.h"

#include <cstring>

AFPalette::AFPalette() {
    std::memset(entries_, 0, sizeof entries_);
}

AFPalette::AFPalette(const AFPaletteEntry* entries) {
    set(entries);
}

void AFPalette::set(const AFPaletteEntry* entries) {
    // Setting a palette from its own entries would make memcpy copy a buffer onto itself, which it
    // does not allow.
    if (entries != entries_)
        std::memcpy(entries_, entries, sizeof entries_);
}

void AFPalette::makeLogicalPalette(bool paletteDevice, AFLogicalPalette& out) const {
    out.version = 0x300;
    out.count = ENTRY_COUNT;
    for (int i = 0; i < ENTRY_COUNT; ++i) {
        bool isStatic = paletteDevice && (i < 10 || i >= 246);
        // With PC_EXPLICIT the first bytes hold a system palette index, not a colour: entry 250
        // becomes {250, 0, 0}.
        if (isStatic)
            out.entries[i] = {static_cast<uint8_t>(i), 0, 0, PC_EXPLICIT};
        else
            out.entries[i] = {entries_[i].red, entries_[i].green, entries_[i].blue, PC_NOCOLLAPSE};
    }
}
