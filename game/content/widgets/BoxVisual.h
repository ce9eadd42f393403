// A visual that is a rectangle: its bounds are the box and it is hit inside it (left and top
// included, right and bottom not). Base of the widgets' box-shaped visuals.
#pragma once

#include "framework/mm/stage/MMBoxBasedVisual.h"

class BoxVisual : public MMBoxBasedVisual {
  public:
    BoxVisual(const MMRect& box, int32_t layer) : MMBoxBasedVisual(box, layer) {}
    bool containsPoint(int32_t x, int32_t y) const override {
        const MMRect& box = getRectangle();
        return x >= box.left && x < box.right && y >= box.top && y < box.bottom;
    }
};
