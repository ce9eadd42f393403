// A visual that shows a child enclosure inside its rectangle: its redraw and hit test go
// to the child, and placing it in an enclosure hands that enclosure's surface on to the
// child. Stage thread only; owns the child enclosure.
#pragma once

#include "framework/mm/stage/MMBoxBasedVisual.h"

class MMChildEnclosure;

class MMEnclosureVisual : public MMBoxBasedVisual {
  public:
    static constexpr int32_t DEFAULT_LAYER = 10000;

    // Takes the child; rectangle (0, 0, 0, 0), layer 10000.
    explicit MMEnclosureVisual(MMChildEnclosure* child);
    ~MMEnclosureVisual() override;

    void redrawRegion(MMSurface* surface, const MMUpdateRegion& region) override;
    bool containsPoint(int32_t x, int32_t y) const override;
    MMMouseTarget hitTest(UUPoint point) override;
    void setEnclosureValue(MMEnclosure* enclosure) override;
    // Never called: the child draws instead.
    void draw(MMSurface*) override {}

    MMChildEnclosure* getChild() const { return child_; }

  private:
    MMChildEnclosure* child_;
};
