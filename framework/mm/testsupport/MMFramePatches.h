// Finding what a frame shows, for tests that look at the picture: where a solid patch of
// one colour lies. The frame is read through a function giving the pixel (0x..RRGGBB) at
// a point; any thread.
#pragma once

#include "framework/mm/resources/MMRect.h"
#include "framework/uu/UUPoint.h"

#include <cstdint>
#include <cstdlib>

// Whether each channel of the pixel lies within the tolerance of the colour's.
inline bool MMNearColour(uint32_t pixel, uint32_t rgb, int32_t tolerance = 12) {
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int32_t((pixel >> shift) & 0xFF) - int32_t((rgb >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

// The centre of the pixels inside the area whose whole square of the radius around them is
// near the colour; {-1, -1} when there are none. The area, grown by the radius, lies in the
// frame.
template <typename Pixel>
UUPoint MMPatchCentre(const Pixel& pixel, const MMRect& area, uint32_t rgb, int32_t radius) {
    int64_t sx = 0, sy = 0, n = 0;
    for (int32_t y = area.top + radius; y < area.bottom - radius; ++y)
        for (int32_t x = area.left + radius; x < area.right - radius; ++x) {
            bool inside = true;
            for (int32_t dy = -radius; inside && dy <= radius; ++dy)
                for (int32_t dx = -radius; inside && dx <= radius; ++dx)
                    inside = MMNearColour(pixel(x + dx, y + dy), rgb);
            if (inside) {
                sx += x;
                sy += y;
                ++n;
            }
        }
    return n > 0 ? UUPoint{int32_t(sx / n), int32_t(sy / n)} : UUPoint{-1, -1};
}
