/*
 * Changes a visual's rectangle: moveToValue only stores the new place, while setRectangle also
 * invalidates, before and after the change.
 */
#include "framework/mm/stage/MMBoxBasedVisual.h"

void MMBoxBasedVisual::moveToValue(UUPoint point) {
    const int32_t w = rectangle_.width();
    const int32_t h = rectangle_.height();
    rectangle_ = MMRect(point.x, point.y, point.x + w, point.y + h);
}

void MMBoxBasedVisual::setRectangle(const MMRect& rectangle) {
    if (rectangle == rectangle_)
        return;
    invalidate();
    setRectangleValue(rectangle);
    invalidate();
}
