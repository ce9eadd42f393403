/*
 * Tests how a 256-colour palette becomes a logical palette, for a true-colour display and for one
 * that has a palette of its own.
 */
#include "framework/af/AFPalette.h"

#include <gtest/gtest.h>

namespace {

// Each channel follows its own rule, so swapped channels show up: entry 10 is {10, 245, 5} and
// must come out as red 5, green 245, blue 10.
AFPalette gradient() {
    AFPaletteEntry entries[256];
    for (int i = 0; i < 256; ++i)
        entries[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                      static_cast<uint8_t>(i / 2), 0};
    return AFPalette(entries);
}

TEST(AFPalette, TrueColourDisplayTakesEveryColour) {
    AFLogicalPalette logical;
    gradient().makeLogicalPalette(false, logical);
    EXPECT_EQ(logical.version, 0x300);
    EXPECT_EQ(logical.count, 256);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(logical.entries[i].flags, AFPalette::PC_NOCOLLAPSE);
        EXPECT_EQ(logical.entries[i].red, i / 2);
        EXPECT_EQ(logical.entries[i].green, 255 - i);
        EXPECT_EQ(logical.entries[i].blue, i);
    }
}

TEST(AFPalette, PaletteDisplayKeepsTheStaticColours) {
    AFLogicalPalette logical;
    gradient().makeLogicalPalette(true, logical);
    // Ten entries at each end belong to the system. They are marked explicit and carry their own
    // index in red; 10 and 245 are the first and last that keep the palette's colours.
    for (int i : {0, 9, 246, 255}) {
        EXPECT_EQ(logical.entries[i].flags, AFPalette::PC_EXPLICIT);
        EXPECT_EQ(logical.entries[i].red, i);
        EXPECT_EQ(logical.entries[i].green, 0);
    }
    EXPECT_EQ(logical.entries[10].flags, AFPalette::PC_NOCOLLAPSE);
    EXPECT_EQ(logical.entries[245].blue, 245);
}

} // namespace
