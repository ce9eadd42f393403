// A rectangle {left, top, right, bottom}; right and bottom are exclusive edges. Plain
// value; any thread.
#pragma once

#include "framework/uu/UUPoint.h"

#include <cstdint>

struct MMRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    MMRect() = default;
    MMRect(int32_t l, int32_t t, int32_t r, int32_t b) : left(l), top(t), right(r), bottom(b) {}

    // {x, y, x + width, y + height}.
    void setFromOriginAndSize(UUPoint origin, UUPoint size);
    // Keeps the common part; a crossed result becomes all zero, a zero-width or
    // zero-height one stays as computed.
    void intersect(const MMRect& other);

    // All four edges 0.
    void makeEmpty() { *this = MMRect(); }
    // left <= right and top <= bottom.
    bool isOrdered() const { return left <= right && top <= bottom; }
    // left >= right or top >= bottom.
    bool isEmpty() const { return left >= right || top >= bottom; }
    // left = right or top = bottom.
    bool isNull() const { return left == right || top == bottom; }
    // The two share at least one pixel.
    bool overlaps(const MMRect& other) const {
        return other.left < right && other.right > left && other.top < bottom && other.bottom > top;
    }
    // The smallest rectangle holding both; a null side yields the other.
    void unite(const MMRect& other);
    // (bottom - top) x (right - left).
    int32_t area() const { return height() * width(); }

    int32_t width() const { return right - left; }
    int32_t height() const { return bottom - top; }
    bool operator==(const MMRect&) const = default;
};
