// A slow reference blitter for tests, written straight from the definitions of the
// formats, transparency modes and 16.16 mapping, without the row-function machinery.
#pragma once

#include "framework/mm/pictures/MMBitmap.h"
#include "framework/mm/pictures/MMEncodedImage.h"

#include <cstdint>
#include <cstring>

struct MMReferenceCombination {
    int32_t sourceFormat;
    int32_t destinationFormat;
    int32_t mode;
    bool remap;
    int32_t scale;
};

inline int32_t MMReferenceBytes(int32_t format) {
    return format == 0 ? 1 : format == 1 ? 4 : 3;
}

// The combination each table entry stands for.
inline MMReferenceCombination MMReferenceEntry(int32_t entry) {
    const int32_t scale = entry % 3;
    if (entry < 24)
        return {1, entry < 12 ? 1 : 2, (entry % 12) / 3, false, scale};
    if (entry < 72) {
        const int32_t group = (entry - 24) / 12;
        return {0, group < 2 ? 1 : 2, ((entry - 24) % 12) / 3, (group & 1) != 0, scale};
    }
    if (entry < 84) {
        const int32_t kind = (entry - 72) / 3;
        return {0, 0, kind & 1, kind >= 2, scale};
    }
    return {2, entry < 87 ? 1 : 2, 0, false, scale};
}

// Writes one source pixel onto one destination pixel as the formats and modes define it.
inline void MMReferencePixel(const MMReferenceCombination& c, const uint8_t* source,
                             uint8_t* destination, const uint8_t* colours, const uint8_t* remap) {
    uint8_t colour[4];
    if (c.sourceFormat == 0) {
        const uint8_t index = *source;
        if (c.mode == 1 && index == 0)
            return;
        const uint8_t mapped = c.remap ? remap[index] : index;
        if (c.destinationFormat == 0) {
            *destination = mapped;
            return;
        }
        std::memcpy(colour, colours + 4 * mapped, 4);
    } else if (c.sourceFormat == 2) {
        std::memcpy(colour, source, 3);
        colour[3] = 0;
    } else {
        std::memcpy(colour, source, 4);
    }
    const int32_t bytes = MMReferenceBytes(c.destinationFormat);
    const int32_t t = colour[3];
    // Index 0 of a colour-keyed 8-bit source has been left out above; its other indexes
    // draw their entries whatever their fourth byte.
    const bool keyedVisible = c.mode == 1 && (c.sourceFormat == 0 || t != 255);
    if (c.mode == 0 || keyedVisible || (c.mode >= 2 && t == 0)) {
        std::memcpy(destination, colour, bytes);
        return;
    }
    if (c.mode == 1 || t == 255)
        return;
    for (int32_t channel = 0; channel < 3; ++channel) {
        const int32_t s = colour[channel];
        const int32_t d = destination[channel];
        const int32_t value = c.mode == 2 ? s + (d * t) / 255 : (d * t + s * (255 - t)) / 255;
        destination[channel] = static_cast<uint8_t>(value & 0xFF);
    }
    if (bytes == 4)
        destination[3] = 0;
}

// The source column that destination pixel i reads, relative to the row's first column
// (x start >> 16).
inline int32_t MMReferenceColumn(int32_t scale, int32_t xStart, int32_t xStep, int32_t i) {
    if (scale == 0)
        return i;
    if (scale == 1)
        return -i;
    return static_cast<int32_t>(
        ((static_cast<int64_t>(xStart & 0xFFFF) + static_cast<int64_t>(i) * xStep) >> 16));
}

// The whole blit: for every destination pixel of the clipped destination, the source pixel
// at ((x start + i x x step) >> 16, (y start + j x y step) >> 16); pixels of skip runs of
// an encoded source are left alone.
template <class SourceAt>
void MMReferenceBlit(const MMReferenceCombination& c, SourceAt sourceAt,
                     const MMBitmap& destination, int32_t width, int32_t xStart, int32_t yStart,
                     int32_t xStep, int32_t yStep, const uint8_t* colours, const uint8_t* remap) {
    for (int32_t j = 0; j < destination.height(); ++j) {
        const int32_t y =
            static_cast<int32_t>((static_cast<int64_t>(yStart) + int64_t(j) * yStep) >> 16);
        for (int32_t i = 0; i < width; ++i) {
            const int32_t x = (xStart >> 16) + MMReferenceColumn(c.scale, xStart, xStep, i);
            const uint8_t* source = sourceAt(x, y);
            if (source != nullptr)
                MMReferencePixel(c, source,
                                 destination.pixelAddress(destination.bounds.left + i,
                                                          destination.bounds.top + j),
                                 colours, remap);
        }
    }
}
