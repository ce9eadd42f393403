// An enclosure shown inside an enclosure visual of another enclosure (its parent), with
// its origin at an offset in the parent's coordinates; it draws onto the parent's surface
// in its own coordinates. Owned by its enclosure visual; stage thread only.
#pragma once

#include "framework/mm/stage/MMEnclosure.h"

class MMEnclosureVisual;

class MMChildEnclosure : public MMEnclosure {
  public:
    MMChildEnclosure() = default;

    // Translates and clips the region into the child's space, then draws it there.
    void draw(const MMUpdateRegion& region) override;
    bool isNestedIn(const MMEnclosure* enclosure) const override;
    MMMouseTarget hitTest(UUPoint point) override;
    void globalToLocalRegion(MMUpdateRegion& region) const override;
    void globalToLocalRect(MMRect& rectangle) const override;
    void globalToLocalPoint(UUPoint& point) const override;
    void localToGlobalRegion(MMUpdateRegion& region) const override;
    void localToGlobalRect(MMRect& rectangle) const override;
    void localToGlobalPoint(UUPoint& point) const override;
    // The enclosure visual's rectangle in the child's coordinates.
    MMRect getBounds() const override;
    void invalidateRect(const MMRect& rectangle) override;
    void invalidateRegion(const MMUpdateRegion& region) override;

    void setEnclosureVisual(MMEnclosureVisual* visual) { visual_ = visual; }
    MMEnclosureVisual* getEnclosureVisual() const { return visual_; }
    // The parent enclosure: the enclosure visual's enclosure, or none.
    MMEnclosure* getParent() const;
    // The child's origin in the parent's coordinates.
    void setOffset(UUPoint offset) { offset_ = offset; }
    UUPoint getOffset() const { return offset_; }

  private:
    UUPoint offset_;
    MMEnclosureVisual* visual_ = nullptr;
};
