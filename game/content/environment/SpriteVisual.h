// One sprite of an environment's background: a picture that flies along the straight line of
// its sprite group while its speed and size change linearly, drawn scaled and cut to its
// area. Waiting while its time is below 0, flying while below its end time, then over until
// it is set up again. A sprite without a group (none was free) stays over and shows nothing.
// Stage thread only; holds a counted reference to its picture, not its group.
#pragma once

#include "framework/mm/stage/MMPictureVisual.h"

#include <cstdint>

struct SpriteGroup;

class SpriteVisual : public MMPictureVisual {
  public:
    SpriteVisual();

    // A new flight of the group across the area: a random picture and delay, and the end
    // of the visible part found by halving to 10 ms. A null group ends the flight.
    void setup(const SpriteGroup* group, const MMRect& area);
    void advance(int32_t milliseconds);
    // The destination, shown and source rectangles at flight time t.
    void computePosition(int32_t t);

    int32_t getTime() const { return t_; }
    int32_t getEndTime() const { return endTime_; }
    const SpriteGroup* getGroup() const { return group_; }
    // Its group is on screen or waiting to be.
    bool showsGroup() const { return group_ != nullptr && t_ < endTime_; }
    const MMRect& getDestinationRect() const { return destination_; }
    const MMRect& getShownRect() const { return shown_; }
    const MMRect& getSourceRect() const { return source_; }

    UUPoint getPosition() const override { return UUPoint{shown_.left, shown_.top}; }
    MMRect getBoundsRect() const override { return shown_; }
    bool containsPoint(int32_t x, int32_t y) const override;
    void draw(MMSurface* surface) override;
    bool coversBounds(MMSurface&) const override { return false; }

  private:
    const SpriteGroup* group_ = nullptr;
    int32_t t_ = 0;
    int32_t endTime_ = 0;
    MMRect area_;
    double x0_ = 0, y0_ = 0, dx_ = 0, dy_ = 0, length_ = 0;
    double s0_ = 0, ds_ = 0, k0_ = 0, k1_ = 0;
    MMRect destination_;
    MMRect shown_;
    MMRect source_;
};
