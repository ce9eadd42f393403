/*
 * Passes drawing, hit tests and the surface on to an owned child enclosure, so that a whole group
 * of visuals acts as one visual of its parent.
 */
#include "framework/mm/stage/MMEnclosureVisual.h"

#include "framework/mm/stage/MMChildEnclosure.h"

MMEnclosureVisual::MMEnclosureVisual(MMChildEnclosure* child)
    : MMBoxBasedVisual(MMRect(), DEFAULT_LAYER), child_(child) {
    child_->setEnclosureVisual(this);
}

MMEnclosureVisual::~MMEnclosureVisual() {
    delete child_;
}

void MMEnclosureVisual::redrawRegion(MMSurface*, const MMUpdateRegion& region) {
    child_->draw(region);
}

bool MMEnclosureVisual::containsPoint(int32_t x, int32_t y) const {
    // hitTest() is not const, hence the cast; a point counts only where the child names an
    // enclosure.
    return const_cast<MMEnclosureVisual*>(this)->hitTest({x, y}).enclosure != nullptr;
}

MMMouseTarget MMEnclosureVisual::hitTest(UUPoint point) {
    const MMRect& r = getRectangle();
    // Right and bottom are exclusive, so the initial empty rectangle is never hit.
    if (point.x < r.left || point.x >= r.right || point.y < r.top || point.y >= r.bottom)
        return {};
    return child_->hitTest(point);
}

void MMEnclosureVisual::setEnclosureValue(MMEnclosure* enclosure) {
    MMBoxBasedVisual::setEnclosureValue(enclosure);
    child_->setSurfaceIfChanged(enclosure != nullptr ? enclosure->getSurface() : nullptr);
}
