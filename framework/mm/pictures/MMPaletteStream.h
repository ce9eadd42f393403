// Reading and writing colour tables on the framework's streams. An entry is
// one 32-bit word in the file's byte order (blue in the low byte, then green,
// red and the transparency byte); in memory it is the bytes blue, green, red,
// transparency. Any thread, on a stream it owns.
#pragma once

#include "framework/af/AFPalette.h"
#include "framework/uu/UUStream.h"

#include <cstdint>

static_assert(sizeof(AFPalette) == 1024, "a palette is stored as 256 entries of 4 bytes");

// Reads count entries, reversing each when the stream swaps.
bool MMReadColours(UUReader& reader, AFPaletteEntry* colours, uint16_t count);
bool MMWriteColours(UUWriter& writer, const AFPaletteEntry* colours, uint16_t count);
// Reverses the bytes of each entry.
void MMSwapColours(void* colours, uint16_t count);
// A palette whose read fails is all zero.
bool MMReadPalette(UUReader& reader, AFPalette& palette);
bool MMWritePalette(UUWriter& writer, const AFPalette& palette);
void MMSwapPalette(void* palette);
