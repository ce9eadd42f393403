/*
 * Moves colour tables between streams and memory, with the palette functions built on the counted
 * ones. A stream already in error is neither read nor written, and the result reports its error
 * state afterwards.
 */
#include "framework/mm/pictures/MMPaletteStream.h"

#include "framework/al/ALBytes.h"

bool MMReadColours(UUReader& reader, AFPaletteEntry* colours, uint16_t count) {
    // The swap is reached only after a successful read.
    if (reader.getError() == 0 && reader.read(colours, 4u * count) && reader.getSwapBytes())
        MMSwapColours(colours, count);
    return reader.getError() == 0;
}

bool MMWriteColours(UUWriter& writer, const AFPaletteEntry* colours, uint16_t count) {
    if (writer.getError() == 0)
        writer.write(colours, 4u * count);
    return writer.getError() == 0;
}

void MMSwapColours(void* colours, uint16_t count) {
    ALSwap32(colours, count);
}

bool MMReadPalette(UUReader& reader, AFPalette& palette) {
    // Reading into a local array keeps a partly read table out of palette.
    AFPaletteEntry entries[AFPalette::ENTRY_COUNT] = {};
    if (!MMReadColours(reader, entries, AFPalette::ENTRY_COUNT)) {
        palette = AFPalette();
        return false;
    }
    palette.set(entries);
    return true;
}

bool MMWritePalette(UUWriter& writer, const AFPalette& palette) {
    return MMWriteColours(writer, palette.entries(), AFPalette::ENTRY_COUNT);
}

void MMSwapPalette(void* palette) {
    MMSwapColours(palette, AFPalette::ENTRY_COUNT);
}
