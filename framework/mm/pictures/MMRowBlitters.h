// The row-function table: one function per combination of source format, destination
// format, transparency mode, remapping and horizontal scale mode, so the per-pixel loops
// never test formats or modes. Filled with the portable functions at start-up; the fast
// copies replace four entries once during framework start-up. Read by the drawing thread.
#pragma once

#include "framework/mm/pictures/MMImageDescription.h"

#include <array>

constexpr int32_t MM_ROW_BLITTER_COUNT = 90;

// Horizontal scale modes, from the x step.
enum MMScaleMode : int32_t {
    MM_SCALE_ONE_TO_ONE = 0, // step exactly 1.0
    MM_SCALE_MIRRORED = 1,   // step exactly -1.0
    MM_SCALE_OTHER = 2       // any other step, in either direction
};

extern std::array<MMRowFunction, MM_ROW_BLITTER_COUNT> MMRowBlitterTable;
// The portable functions, the table's contents before any replacement.
extern const std::array<MMRowFunction, MM_ROW_BLITTER_COUNT> MMPortableRowBlitters;

MMScaleMode MMScaleModeOf(int32_t xStep);
// The table entry for a combination, or -1 when it has none (a 24-bit or 32-bit source
// into 8 bits, an 8-bit source of mode 2 or 3 into 8 bits, an unknown format).
int32_t MMRowBlitterIndex(int32_t sourceFormat, int32_t transparencyMode, int32_t destinationFormat,
                          bool remap, int32_t xStep);
