/*
 * Hands out the part of a surface's pixels that its clip rectangle leaves visible, and flushes
 * when nested accesses end.
 */
#include "framework/mm/pictures/MMSurface.h"

bool MMSurface::getClippedBitmap(MMBitmap& out) const {
    MMBitmap whole;
    if (!getImageDescription(whole))
        return false;
    MMRect visible = getBounds();
    visible.intersect(clipRect);
    if (visible.isEmpty()) {
        out = whole;
        out.bounds = MMRect();
        out.pixelPointer = nullptr;
        return false;
    }
    whole.getSubBitmap(visible, out);
    return true;
}

MMRect* MMSurface::setClipRect(const MMRect& rectangle) {
    clipRect = rectangle;
    return &clipRect;
}

// flush runs before the count drops, so an access nested inside it does not flush again.
void MMSurface::endAccess() {
    if (accessCount == 1)
        flush();
    --accessCount;
}
