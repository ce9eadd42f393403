/*
 * Clips the visual tree's invalidations to the surface before handing them to the stage, so
 * nothing outside the frame buffer is queued for redrawing.
 */
#include "framework/mm/stage/MMTopEnclosure.h"

#include "framework/mm/pictures/MMSurface.h"
#include "framework/mm/stage/MMStage.h"

MMRect MMTopEnclosure::getBounds() const {
    return getSurface() != nullptr ? getSurface()->getBounds() : MMRect();
}

void MMTopEnclosure::invalidateRect(const MMRect& rectangle) {
    MMRect clipped = rectangle;
    clipped.intersect(getBounds());
    if (!clipped.isOrdered())
        clipped.makeEmpty();
    stage_->invalidateRect(clipped);
}

void MMTopEnclosure::invalidateRegion(const MMUpdateRegion& region) {
    MMUpdateRegion clipped = region;
    clipped.clipTo(getBounds());
    stage_->invalidateRegion(clipped);
}

void MMTopEnclosure::setSurface(MMSurface* surface) {
    MMEnclosure::setSurface(surface);
    // The base call comes first so that getBounds() measures the new surface.
    stage_->invalidateRect(getBounds());
}
