/*
 * Edge arithmetic on rectangles, done in place: one is built from a point and a size, clipped to
 * another or grown to cover another.
 */
#include "framework/mm/resources/MMRect.h"

#include <algorithm>

void MMRect::setFromOriginAndSize(UUPoint origin, UUPoint size) {
    left = origin.x;
    top = origin.y;
    right = origin.x + size.x;
    bottom = origin.y + size.y;
}

void MMRect::intersect(const MMRect& other) {
    left = std::max(left, other.left);
    top = std::max(top, other.top);
    right = std::min(right, other.right);
    bottom = std::min(bottom, other.bottom);
    // Clipping {0, 0, 10, 10} to {20, 0, 30, 10} gives left 20 and right 10, crossed, so all zero.
    if (left > right || top > bottom)
        *this = MMRect();
}

void MMRect::unite(const MMRect& other) {
    if (isNull()) {
        *this = other;
        return;
    }
    if (other.isNull())
        return;
    left = std::min(left, other.left);
    top = std::min(top, other.top);
    right = std::max(right, other.right);
    bottom = std::max(bottom, other.bottom);
}
