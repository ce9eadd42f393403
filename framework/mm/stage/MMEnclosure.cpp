#include "framework/mm/stage/MMEnclosure.h"

#include "framework/mm/pictures/MMSurface.h"
#include "framework/mm/stage/MMVisual.h"

namespace {

int32_t compareLayers(MMVisual* const* a, MMVisual* const* b) {
    return (*a)->getLayer() > (*b)->getLayer() ? 1 : (*a)->getLayer() < (*b)->getLayer() ? -1 : 0;
}

} // namespace

void MMEnclosure::draw(const MMUpdateRegion& region) {
    if (surface_ == nullptr)
        return;
    surface_->beginAccess();
    for (MMVisual* visual : visuals_)
        if (visual->isShown())
            visual->redrawRegion(surface_, region);
    surface_->endAccess();
}

MMMouseTarget MMEnclosure::hitTest(UUPoint point) {
    for (auto it = visuals_.end(); it != visuals_.begin();) {
        MMVisual* visual = *--it;
        if (!visual->isShown())
            continue;
        MMMouseTarget hit = visual->hitTest(point);
        if (hit.enclosure != nullptr)
            return hit;
    }
    return {};
}

void MMEnclosure::setSurface(MMSurface* surface) {
    surface_ = surface;
    // Visuals already attached store the same enclosure again, so that enclosure visuals
    // pass the new surface on to their children.
    for (MMVisual* visual : visuals_) {
        if (visual->getEnclosure() == this)
            visual->setEnclosureValue(this);
        else
            visual->setEnclosure(this);
    }
}

void MMEnclosure::addVisual(MMVisual* visual) {
    visuals_.pushBack(visual);
    sortVisuals();
    visual->setEnclosure(this);
}

void MMEnclosure::removeVisual(MMVisual* visual) {
    auto it = visuals_.find(visual);
    if (it == visuals_.end())
        return;
    visual->setEnclosure(nullptr);
    visuals_.erase(it);
}

void MMEnclosure::setSurfaceIfChanged(MMSurface* surface) {
    if (surface != surface_)
        setSurface(surface);
}

void MMEnclosure::sortVisuals() { visuals_.sort(compareLayers); }
