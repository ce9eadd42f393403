/*
 * Turns changes to a visual into invalid rectangles for its enclosure, and later redraws the parts
 * that are due. The setters do nothing when the value is unchanged and otherwise store it through
 * the virtual value methods. Where the change can affect what is covered, they invalidate before
 * and after, so the old and the new place are both repainted.
 */
#include "framework/mm/stage/MMVisual.h"

#include "framework/mm/pictures/MMSurface.h"
#include "framework/mm/stage/MMEnclosure.h"

void MMVisual::invalidate() {
    invalidateRect(getBoundsRect());
}

void MMVisual::redrawRegion(MMSurface* surface, const MMUpdateRegion& region) {
    const MMRect bounds = getBoundsRect();
    if (bounds.isEmpty())
        return;
    for (int32_t i = 0; i < region.count; ++i) {
        const MMRect& r = region.rectangles[i];
        if (!bounds.overlaps(r))
            continue;
        // The caller's clip also limits the drawing, and it is put back after each rectangle so
        // that one clip does not narrow the next.
        const MMRect saved = surface->getClipRect();
        MMRect clip = r;
        clip.intersect(bounds);
        clip.intersect(saved);
        if (clip.isEmpty())
            clip.makeEmpty();
        surface->setClipRect(clip);
        draw(surface);
        surface->setClipRect(saved);
    }
}

bool MMVisual::containsPoint(int32_t, int32_t) const {
    return false;
}

MMMouseTarget MMVisual::hitTest(UUPoint point) {
    if (containsPoint(point.x, point.y))
        return {interpreter_, enclosure_};
    return {};
}

void MMVisual::setState(int32_t state) {
    if (state == state_)
        return;
    // A hidden visual's invalidation is dropped, so only one of the two calls counts: going from 1
    // to 0 the first, from 0 to 1 the second.
    invalidate();
    setStateValue(state);
    invalidate();
}

void MMVisual::setLayer(int32_t layer) {
    if (layer == layer_)
        return;
    setLayerValue(layer);
    invalidate();
    if (enclosure_ != nullptr)
        enclosure_->sortVisuals();
}

void MMVisual::setEnclosure(MMEnclosure* enclosure) {
    if (enclosure == enclosure_)
        return;
    // This call reaches the old enclosure, the one after the store the new one; either may be
    // null.
    invalidate();
    setEnclosureValue(enclosure);
    invalidate();
}

void MMVisual::moveTo(UUPoint point) {
    if (getPosition() == point)
        return;
    invalidate();
    moveToValue(point);
    invalidate();
}

void MMVisual::invalidateRect(const MMRect& rectangle) {
    if (isShown() && enclosure_ != nullptr)
        enclosure_->invalidateRect(rectangle);
}
