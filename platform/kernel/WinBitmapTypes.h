// The device-independent bitmap records, laid out byte for byte as bitmap
// files and resources store them; shared by the dialog and the printing layers.
#pragma once

#include "platform/kernel/WinTypes.h"

#include <cstddef>

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight; // positive: rows bottom-up; negative: top-down
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed; // 0: every colour the bit count allows
    DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

// The header followed by its colour table (as many entries as it says).
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

constexpr DWORD BI_RGB = 0;
constexpr UINT DIB_RGB_COLORS = 0;
constexpr DWORD SRCCOPY = 0x00CC0020;

// Colour-table entries of a DIB: its colours-used count, else every colour
// of 8 or fewer bits per pixel, else none.
inline std::size_t DibColourCount(const BITMAPINFOHEADER& header) {
    if (header.biClrUsed != 0)
        return header.biClrUsed;
    return header.biBitCount <= 8 ? std::size_t{1} << header.biBitCount : 0;
}

// Bytes of one row of pixels, padded to four bytes.
inline std::size_t DibRowBytes(const BITMAPINFOHEADER& header) {
    return (static_cast<std::size_t>(header.biWidth) * header.biBitCount + 31) / 32 * 4;
}

// The uncompressed depths a DIB may have: 1, 4 and 8 bits through the
// colour table, 16 (5 bits each of red, green, blue), 24 and 32 bits of
// blue, green, red (and one unused byte).
inline bool IsDibDepth(WORD bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}
