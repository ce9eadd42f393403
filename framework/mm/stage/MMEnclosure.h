// A container of visuals with its own coordinate space and a drawing surface. Keeps its
// visuals sorted by ascending layer (equal layers in the order they were added), draws
// them bottom-up into the dirty rectangles and hit-tests them top-down. "Global"
// coordinates are the stage's. Stage thread only; owns neither its surface nor its visuals.
#pragma once

#include "framework/mm/pictures/MMUpdateRegion.h"
#include "framework/mm/resources/MMRect.h"
#include "framework/mm/stage/MMMouseTarget.h"
#include "framework/uu/UUList.h"
#include "framework/uu/UUPoint.h"

class MMSurface;
class MMVisual;

class MMEnclosure {
  public:
    MMEnclosure() = default;
    virtual ~MMEnclosure() = default;

    // Every shown visual redraws the region, lowest layer first.
    virtual void draw(const MMUpdateRegion& region);
    virtual bool isNestedIn(const MMEnclosure* enclosure) const = 0;
    // The first shown visual from the top whose hit test names an enclosure.
    virtual MMMouseTarget hitTest(UUPoint point);
    virtual void globalToLocalRegion(MMUpdateRegion&) const {}
    virtual void globalToLocalRect(MMRect&) const {}
    virtual void globalToLocalPoint(UUPoint&) const {}
    virtual void localToGlobalRegion(MMUpdateRegion&) const {}
    virtual void localToGlobalRect(MMRect&) const {}
    virtual void localToGlobalPoint(UUPoint&) const {}
    virtual MMRect getBounds() const = 0;
    virtual void invalidateRect(const MMRect& rectangle) = 0;
    virtual void invalidateRegion(const MMUpdateRegion& region) = 0;
    // Stores the surface and re-attaches the visuals.
    virtual void setSurface(MMSurface* surface);

    // Adds the visual in layer order; it invalidates its area when shown.
    void addVisual(MMVisual* visual);
    // The visual invalidates its area, then leaves; nothing when it is not here.
    void removeVisual(MMVisual* visual);
    void setSurfaceIfChanged(MMSurface* surface);
    // Re-sorts after a visual's layer changed.
    void sortVisuals();

    MMSurface* getSurface() const { return surface_; }
    const UUList<MMVisual*>& getVisuals() const { return visuals_; }

    MMEnclosure(const MMEnclosure&) = delete;
    MMEnclosure& operator=(const MMEnclosure&) = delete;

  private:
    MMSurface* surface_ = nullptr;
    UUList<MMVisual*> visuals_;
};
