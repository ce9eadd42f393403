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

void MMSurface::applyClip() {
    if (!clipPending)
        return;
    const MMRect b = getBounds();
    const bool holdsAll = clipRect.left <= b.left && clipRect.right >= b.right &&
                          clipRect.top <= b.top && clipRect.bottom >= b.bottom;
    if (holdsAll)
        clipRegion.reset();
    else
        clipRegion = MMRect(clipRect.left - b.left, clipRect.top - b.top,
                            clipRect.right - b.left, clipRect.bottom - b.top);
    clipPending = false;
}

MMRect* MMSurface::setClipRect(const MMRect& rectangle) {
    clipRect = rectangle;
    clipPending = true;
    return &clipRect;
}

void MMSurface::endAccess() {
    if (accessCount == 1)
        flush();
    --accessCount;
}
