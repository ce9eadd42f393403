/*
 * Keeps origin and bitmap bounds in step: moving from (0, 0) to (10, 5) turns a left edge of 0
 * into 10.
 */
#include "framework/mm/pictures/MMDrawingSurface.h"

MMDrawingSurface::MMDrawingSurface() {
    // -1 matches no format or mode code.
    bitmap.format = -1;
    bitmap.transparencyMode = -1;
}

bool MMDrawingSurface::getImageDescription(MMBitmap& out) const {
    out = bitmap;
    return true;
}

void MMDrawingSurface::setOrigin(int32_t x, int32_t y) {
    const int32_t dx = x - origin.x;
    const int32_t dy = y - origin.y;
    bitmap.bounds.left += dx;
    bitmap.bounds.right += dx;
    bitmap.bounds.top += dy;
    bitmap.bounds.bottom += dy;
    origin = {x, y};
}
