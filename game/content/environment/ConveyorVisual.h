// One picture of a conveyor lane: it travels a straight route by the milliseconds it is
// advanced, drawn clipped to its lane's rectangle while any part of it is on the route, and
// invisible (no drawing, no hit, no invalidation) outside that range. Stage thread only;
// holds a counted reference to its picture.
#pragma once

#include "framework/mm/stage/MMPictureVisual.h"

#include <cstdint>

struct ConveyorRoute;

class ConveyorVisual : public MMPictureVisual {
  public:
    static constexpr int32_t BASE_LAYER = 410;

    // At {0, 0} without a picture on layer 410 + the offset; not on a route yet.
    ConveyorVisual(int16_t layerOffset, const MMRect& clip);

    // Puts picture index of the route on it: without a leader at the lane's first-start
    // distance; with one a touching distance ahead of it, or behind it when reverse is set.
    // Neighbours alternate between the two layers of the route.
    void startRoute(const ConveyorRoute& route, int32_t pictureIndex, const ConveyorVisual* leader,
                    bool reverse);
    // Moves on by the milliseconds.
    void advance(int32_t milliseconds);

    int32_t getStep() const { return step_; }
    int32_t getEndStep() const { return endStep_; }
    int32_t getFirstVisibleStep() const { return firstStep_; }
    bool isVisible() const { return step_ >= firstStep_ && step_ < endStep_; }

    void invalidate() override;
    MMRect getBoundsRect() const override;
    bool containsPoint(int32_t x, int32_t y) const override;
    void draw(MMSurface* surface) override;
    bool coversBounds(MMSurface&) const override { return false; }

  private:
    int32_t step_ = 0;
    int32_t firstStep_ = 0;
    int32_t endStep_ = 0;
    int32_t x0_ = 0;
    int32_t y0_ = 0;
    int32_t dx_ = 0;
    int32_t dy_ = 0;
    double speed_ = 0.01;
    MMRect clip_;
    int32_t baseLayer_;
};
