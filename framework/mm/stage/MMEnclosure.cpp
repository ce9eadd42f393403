#include "framework/mm/stage/MMEnclosure.h"

#include "framework/mm/pictures/MMSurface.h"
#include "framework/mm/stage/MMVisual.h"

#include <vector>

namespace {

// More pieces than this and a visual redraws its whole region instead.
constexpr size_t kMaxPieces = 64;

// Puts into pieces what of each of from lies outside cover; false when cover meets none.
bool cutAway(const std::vector<MMRect>& from, const MMRect& cover, std::vector<MMRect>& pieces) {
    pieces.clear();
    bool cut = false;
    for (const MMRect& r : from) {
        MMRect c = cover;
        c.intersect(r);
        if (c.isEmpty()) {
            pieces.push_back(r);
            continue;
        }
        cut = true;
        if (r.top < c.top)
            pieces.push_back(MMRect(r.left, r.top, r.right, c.top));
        if (c.bottom < r.bottom)
            pieces.push_back(MMRect(r.left, c.bottom, r.right, r.bottom));
        if (r.left < c.left)
            pieces.push_back(MMRect(r.left, c.top, c.left, c.bottom));
        if (c.right < r.right)
            pieces.push_back(MMRect(c.right, c.top, r.right, c.bottom));
    }
    return cut;
}

// What of the region the first count covers leave, in visible (pieces is scratch); false
// when they hide nothing of it or when that takes too many pieces.
bool visiblePart(const MMUpdateRegion& region, const MMRect* covers, size_t count,
                 std::vector<MMRect>& visible, std::vector<MMRect>& pieces) {
    visible.assign(region.rectangles, region.rectangles + region.count);
    bool hidden = false;
    for (size_t i = 0; i < count; ++i) {
        hidden = cutAway(visible, covers[i], pieces) || hidden;
        visible.swap(pieces);
        if (visible.size() > kMaxPieces)
            return false;
    }
    return hidden;
}

// Redraws the pieces in regions of at most MAX_RECTANGLES.
void redrawPieces(MMVisual* visual, MMSurface* surface, const std::vector<MMRect>& pieces) {
    for (size_t first = 0; first < pieces.size(); first += MMUpdateRegion::MAX_RECTANGLES) {
        MMUpdateRegion part;
        for (size_t i = first; i < pieces.size() && i < first + MMUpdateRegion::MAX_RECTANGLES; ++i)
            part.append(pieces[i]);
        visual->redrawRegion(surface, part);
    }
}

int32_t compareLayers(MMVisual* const* a, MMVisual* const* b) {
    return (*a)->getLayer() > (*b)->getLayer() ? 1 : (*a)->getLayer() < (*b)->getLayer() ? -1 : 0;
}

} // namespace

// A visual redraws only what no visual above it that covers its bounds hides: the result
// is the same, with less drawn.
void MMEnclosure::draw(const MMUpdateRegion& region) {
    if (surface_ == nullptr)
        return;
    surface_->beginAccess();
    std::vector<MMVisual*> shown;
    // The bounds of the shown visuals that cover them, topmost first; the first
    // coversAbove[i] of them belong to visuals above shown[i].
    std::vector<MMRect> covers;
    std::vector<size_t> coversAbove;
    for (MMVisual* visual : visuals_)
        if (visual->isShown())
            shown.push_back(visual);
    coversAbove.resize(shown.size());
    const MMRect extent = region.getBoundingBox();
    for (size_t i = shown.size(); i-- > 0;) {
        coversAbove[i] = covers.size();
        const MMRect bounds = shown[i]->getBoundsRect();
        if (bounds.overlaps(extent) && shown[i]->coversBounds(*surface_))
            covers.push_back(bounds);
    }
    std::vector<MMRect> visible, pieces;
    for (size_t i = 0; i < shown.size(); ++i) {
        if (visiblePart(region, covers.data(), coversAbove[i], visible, pieces))
            redrawPieces(shown[i], surface_, visible);
        else
            shown[i]->redrawRegion(surface_, region);
    }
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

void MMEnclosure::sortVisuals() {
    visuals_.sort(compareLayers);
}
