// A visual placed by a rectangle: its position is the top-left corner, its bounds the
// rectangle. Never hit unless a derived class says where. Stage thread only.
#pragma once

#include "framework/mm/stage/MMVisual.h"

class MMBoxBasedVisual : public MMVisual {
  public:
    MMBoxBasedVisual(const MMRect& rectangle, int32_t layer)
        : MMVisual(layer), rectangle_(rectangle) {}

    UUPoint getPosition() const override { return {rectangle_.left, rectangle_.top}; }
    MMRect getBoundsRect() const override { return rectangle_; }
    // Keeps the size.
    void moveToValue(UUPoint point) override;
    virtual void setRectangleValue(const MMRect& rectangle) { rectangle_ = rectangle; }

    // Invalidates the old and the new rectangle when it changes.
    void setRectangle(const MMRect& rectangle);
    const MMRect& getRectangle() const { return rectangle_; }

  private:
    MMRect rectangle_;
};
