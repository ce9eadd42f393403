/*
 * Translates between a child enclosure's coordinates and its parent's for drawing, hit tests and
 * invalidation. Going inward subtracts offset_, going outward adds it, and the global conversions
 * repeat this along the chain of parents. Parent and bounds both come from the enclosure visual,
 * so without one the bounds are empty and no invalidation is passed on.
 */
#include "framework/mm/stage/MMChildEnclosure.h"

#include "framework/mm/pictures/MMDrawingSurface.h"
#include "framework/mm/stage/MMEnclosureVisual.h"

namespace {

MMRect shifted(MMRect r, int32_t dx, int32_t dy) {
    return MMRect(r.left + dx, r.top + dy, r.right + dx, r.bottom + dy);
}

} // namespace

void MMChildEnclosure::draw(const MMUpdateRegion& region) {
    // Only a drawing surface has the origin and clip needed here; with any other surface, or none,
    // the child draws nothing.
    auto* surface = dynamic_cast<MMDrawingSurface*>(getSurface());
    if (surface == nullptr)
        return;
    MMUpdateRegion local = region;
    // With offset (100, 50) the parent's point (120, 60) becomes (20, 10). The shift comes before
    // the clipping because getBounds is in the child's coordinates.
    local.offset({-offset_.x, -offset_.y});
    local.clipTo(getBounds());
    if (local.isEmpty())
        return;
    const UUPoint origin = surface->getOrigin();
    const MMRect clip = surface->getClipRect();
    // Origin and clip move by the same offset, so the clip still covers the same part of the
    // surface.
    surface->setOrigin(origin.x - offset_.x, origin.y - offset_.y);
    surface->setClipRect(shifted(clip, -offset_.x, -offset_.y));
    MMEnclosure::draw(local);
    // Put back so that the parent's remaining visuals draw in the parent's coordinates.
    surface->setOrigin(origin.x, origin.y);
    surface->setClipRect(clip);
}

bool MMChildEnclosure::isNestedIn(const MMEnclosure* enclosure) const {
    const MMEnclosure* parent = getParent();
    if (enclosure == nullptr || parent == nullptr)
        return false;
    return parent == enclosure || parent->isNestedIn(enclosure);
}

MMMouseTarget MMChildEnclosure::hitTest(UUPoint point) {
    return MMEnclosure::hitTest({point.x - offset_.x, point.y - offset_.y});
}

void MMChildEnclosure::globalToLocalRegion(MMUpdateRegion& region) const {
    // The parent converts first, then this offset is taken off: if the parent turns a global x of
    // 115 into 15, an offset of 10 gives 5.
    if (MMEnclosure* parent = getParent())
        parent->globalToLocalRegion(region);
    region.offset({-offset_.x, -offset_.y});
}

void MMChildEnclosure::globalToLocalRect(MMRect& rectangle) const {
    if (MMEnclosure* parent = getParent())
        parent->globalToLocalRect(rectangle);
    rectangle = shifted(rectangle, -offset_.x, -offset_.y);
}

void MMChildEnclosure::globalToLocalPoint(UUPoint& point) const {
    if (MMEnclosure* parent = getParent())
        parent->globalToLocalPoint(point);
    point = {point.x - offset_.x, point.y - offset_.y};
}

void MMChildEnclosure::localToGlobalRegion(MMUpdateRegion& region) const {
    // The reverse order of globalToLocalRegion: first out into the parent's coordinates, then
    // onward from there.
    region.offset(offset_);
    if (MMEnclosure* parent = getParent())
        parent->localToGlobalRegion(region);
}

void MMChildEnclosure::localToGlobalRect(MMRect& rectangle) const {
    rectangle = shifted(rectangle, offset_.x, offset_.y);
    if (MMEnclosure* parent = getParent())
        parent->localToGlobalRect(rectangle);
}

void MMChildEnclosure::localToGlobalPoint(UUPoint& point) const {
    point = {point.x + offset_.x, point.y + offset_.y};
    if (MMEnclosure* parent = getParent())
        parent->localToGlobalPoint(point);
}

MMRect MMChildEnclosure::getBounds() const {
    if (visual_ == nullptr)
        return MMRect();
    // A visual at left 100, right 300 with offset 80 gives bounds from 20 to 220.
    return shifted(visual_->getRectangle(), -offset_.x, -offset_.y);
}

void MMChildEnclosure::invalidateRect(const MMRect& rectangle) {
    MMRect clipped = rectangle;
    clipped.intersect(getBounds());
    // An intersection with crossed edges means nothing to invalidate, so it is emptied and the
    // check below stops it.
    if (!clipped.isOrdered())
        clipped.makeEmpty();
    clipped = shifted(clipped, offset_.x, offset_.y);
    MMEnclosure* parent = getParent();
    if (parent != nullptr && !clipped.isEmpty())
        parent->invalidateRect(clipped);
}

void MMChildEnclosure::invalidateRegion(const MMUpdateRegion& region) {
    MMUpdateRegion clipped = region;
    clipped.clipTo(getBounds());
    clipped.offset(offset_);
    MMEnclosure* parent = getParent();
    if (parent != nullptr && !clipped.isEmpty())
        parent->invalidateRegion(clipped);
}

MMEnclosure* MMChildEnclosure::getParent() const {
    return visual_ != nullptr ? visual_->getEnclosure() : nullptr;
}
