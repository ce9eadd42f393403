/*
 * Turns elapsed milliseconds into a place on a straight lane. startRoute derives a signed speed, a
 * starting step and the range of steps in which the picture touches the route, and advance then
 * adds time and computes the position from the total, so rounding errors don't build up. Drawing,
 * hit tests and invalidation all depend on the step being within that range.
 */
#include "game/content/environment/ConveyorVisual.h"

#include "framework/mm/pictures/MMSurface.h"
#include "game/content/environment/EnvironmentView.h"
#include "game/content/environment/PictureSize.h"
#include "game/events/ClippingAgent.h"

#include <cmath>
#include <cstdlib>

namespace {

// Truncated toward zero, held within 32 bits.
int32_t truncated(double value) {
    // Written as a negation so that NaN, for which every comparison is false, ends here too and
    // never reaches the cast.
    if (!(value > -2147483648.0))
        return INT32_MIN;
    if (value >= 2147483647.0)
        return INT32_MAX;
    return static_cast<int32_t>(value);
}

} // namespace

ConveyorVisual::ConveyorVisual(int16_t layerOffset, const MMRect& clip)
    : MMPictureVisual(UUPoint{0, 0}, BASE_LAYER + layerOffset), clip_(clip),
      baseLayer_(BASE_LAYER + layerOffset) {}

void ConveyorVisual::startRoute(const ConveyorRoute& route, int32_t pictureIndex,
                                const ConveyorVisual* leader, bool reverse) {
    x0_ = route.start.x;
    y0_ = route.start.y;
    dx_ = route.end.x - x0_;
    dy_ = route.end.y - y0_;
    speed_ = route.speed();
    if (dx_ < 0)
        speed_ = -speed_;
    const bool known = pictureIndex >= 0 && size_t(pictureIndex) < route.pictures.size();
    setPicture(MMPictureReference(known ? route.pictures[size_t(pictureIndex)] : -1));
    const int32_t width = pictureSizeOf(getPicture()).width;
    // Half of both widths, rounded up, is the distance between touching centres. Widths 100 and 61
    // with an overlap of 5 give 81 - 5 = 76, which at speed 0.5 are 152 steps.
    const int32_t distance =
        leader != nullptr
            ? (pictureSizeOf(leader->getPicture()).width + width + 1) / 2 - route.overlap
            : route.firstStart.x - x0_;
    int32_t steps = std::abs(truncated(distance / speed_));
    if (leader != nullptr && reverse)
        steps = -steps;
    step_ = (leader != nullptr ? leader->step_ : 0) + steps;
    setLayer(leader != nullptr && leader->getLayer() == baseLayer_ ? baseLayer_ + 1 : baseLayer_);
    const int32_t half = width / 2;
    if (dx_ > 0) {
        // The route is followed by the picture's centre, so it shows half a width early and stays
        // half a width longer. With width 100 and speed 0.5 the range starts at -100.
        firstStep_ = truncated(-half / speed_);
        endStep_ = truncated((dx_ + half) / speed_);
    } else {
        firstStep_ = truncated(half / speed_);
        endStep_ = truncated((dx_ - half) / speed_);
    }
    advance(0);
}

void ConveyorVisual::advance(int32_t milliseconds) {
    // Marks the old place before the step changes; the call at the end marks the new one. A
    // picture that has just left the route needs only the first.
    invalidate();
    step_ += milliseconds;
    if (!isVisible())
        return;
    const auto x = static_cast<int16_t>(truncated(step_ * speed_ + x0_));
    const int32_t y = y0_ + truncated(double(x - x0_) / dx_ * dy_);
    const MMPictureSize size = pictureSizeOf(getPicture());
    moveTo(UUPoint{x - size.width / 2, y - size.height / 2});
    invalidate();
}

void ConveyorVisual::invalidate() {
    if (!isVisible())
        return;
    MMRect area = MMPictureVisual::getBoundsRect();
    area.intersect(clip_);
    if (area.isEmpty())
        area.makeEmpty();
    invalidateRect(area);
}

MMRect ConveyorVisual::getBoundsRect() const {
    return isVisible() ? MMPictureVisual::getBoundsRect() : MMRect();
}

bool ConveyorVisual::containsPoint(int32_t x, int32_t y) const {
    return isVisible() && MMPictureBasedVisual::containsPoint(x, y);
}

void ConveyorVisual::draw(MMSurface* surface) {
    if (!isVisible())
        return;
    // Within the lane and within what the stage asked to redraw.
    MMRect clip = clip_;
    clip.intersect(surface->getClipRect());
    if (clip.isEmpty())
        return;
    ClippingAgent clipping(surface, clip);
    MMPictureBasedVisual::draw(surface);
}
