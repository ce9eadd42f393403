/*
 * Flies one background picture along a straight line while its speed and scale change. setup
 * copies the group's line and speeds, draws a picture and a delay, and searches for the time the
 * picture leaves its area. advance then moves the clock, and computePosition turns it into the
 * rectangles that draw and containsPoint use. Until a setup with a group, the end time is 0 and
 * advance does nothing.
 */
#include "game/content/environment/SpriteVisual.h"

#include "framework/mm/pictures/MMDrawPicture.h"
#include "framework/uu/UURandom.h"
#include "game/content/environment/EnvironmentView.h"
#include "game/content/environment/PictureSize.h"
#include "game/events/StageWorld.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int32_t SPRITE_LAYER = 410;
constexpr int32_t RESOLUTION = 10;

// Rounded half away from zero to a 16-bit value.
int32_t rounded(double x) {
    // 2.5 gives 3 and -2.5 gives -3; the clamp keeps the cast in range.
    const double r = x >= 0 ? std::trunc(x + 0.5) : -std::trunc(0.5 - x);
    return static_cast<int16_t>(std::clamp(r, -32768.0, 32767.0));
}

int32_t truncated(double x) {
    return static_cast<int32_t>(std::clamp(std::trunc(x), -2147483648.0, 2147483647.0));
}

// v mapped from a to b onto p to q, rounded; p when a = b.
int32_t mapped(int32_t v, int32_t a, int32_t b, int32_t p, int32_t q) {
    if (a == b)
        return p;
    return rounded(p + double(v - a) * (q - p) / (b - a));
}

} // namespace

SpriteVisual::SpriteVisual() : MMPictureVisual(UUPoint{0, 0}, 0) {}

void SpriteVisual::setup(const SpriteGroup* group, const MMRect& area) {
    invalidate();
    group_ = group;
    area_ = area;
    t_ = 0;
    endTime_ = 0;
    destination_ = shown_ = source_ = MMRect();
    if (group == nullptr)
        return;
    UURandom& random = GameRandom();
    const int32_t choices =
        group->stepPictures ? 1 : std::max(1, static_cast<int32_t>(group->pictures.size()));
    setPicture(MMPictureReference(group->getPicture(random.range(0, choices - 1))));
    setLayer(SPRITE_LAYER + group->layerOffset);
    t_ = -random.range(std::min(group->delayA, group->delayB),
                       std::max(group->delayA, group->delayB));
    x0_ = group->start.x;
    y0_ = group->start.y;
    s0_ = group->startSpeed();
    const double s1 = group->endSpeed();
    dx_ = group->end.x - x0_;
    dy_ = group->end.y - y0_;
    length_ = std::sqrt(dx_ * dx_ + dy_ * dy_);
    // The faster end has scale 1: speeds 0.5 to 0.25 give 1 and 0.5.
    if (s0_ >= s1) {
        k0_ = 1;
        k1_ = s1 / s0_;
    } else {
        k0_ = s0_ / s1;
        k1_ = 1;
    }
    const double flight = length_ / ((s0_ + s1) * 0.5);
    ds_ = (s1 - s0_) / flight;
    int32_t te = truncated(flight * 0.5);
    // A visible probe moves te later, an empty one earlier. With 200 px at 0.25 px/ms, a 20 px
    // picture and the area ending at 320, te runs 400, 2000, 1200, 1600, 1400, 1300, 1350, 1325,
    // 1313.
    for (int32_t d = truncated(2 * flight); std::abs(d) > RESOLUTION; d /= 2) {
        computePosition(te);
        d = shown_.isEmpty() ? -std::abs(d) : std::abs(d);
        te += d;
    }
    endTime_ = te;
    // Where the sprite waits, not where the search ended.
    computePosition(t_);
    invalidate();
}

void SpriteVisual::advance(int32_t milliseconds) {
    if (t_ >= endTime_)
        return;
    // Marks the old place before shown_ changes; at the end time no new place follows.
    invalidate();
    t_ += milliseconds;
    if (t_ < endTime_) {
        computePosition(t_);
        invalidate();
    }
}

void SpriteVisual::computePosition(int32_t t) {
    // Without the floor, a slowing picture's distance would peak and shrink, bringing it back into
    // view during the search.
    const double v = std::max(0.0, s0_ + ds_ * t);
    const double s = (v + s0_) * 0.5 * t;
    const double f = length_ != 0 ? s / length_ : 0;
    const double k = length_ != 0 ? k0_ + f * (k1_ - k0_) : k1_;
    const MMPictureSize size = pictureSizeOf(getPicture());
    const int32_t w = rounded(size.width * k);
    const int32_t h = rounded(size.height * k);
    const int32_t x = rounded(x0_ + f * dx_);
    const int32_t y = rounded(y0_ + f * dy_);
    // Adding the full size after taking off half keeps odd sizes whole: h 5 at y 100 gives 98 to
    // 103.
    destination_ = MMRect(x - w / 2, y - h / 2, x - w / 2 + w, y - h / 2 + h);
    shown_ = destination_;
    shown_.intersect(area_);
    if (!shown_.isOrdered())
        shown_.makeEmpty();
    // Cuts the source in proportion: destination -10 to 10, shown from 0, takes 10 to 20 of a 20
    // px picture.
    source_ = MMRect(mapped(shown_.left, destination_.left, destination_.right, 0, size.width),
                     mapped(shown_.top, destination_.top, destination_.bottom, 0, size.height),
                     mapped(shown_.right, destination_.left, destination_.right, 0, size.width),
                     mapped(shown_.bottom, destination_.top, destination_.bottom, 0, size.height));
}

bool SpriteVisual::containsPoint(int32_t x, int32_t y) const {
    return x >= shown_.left && x < shown_.right && y >= shown_.top && y < shown_.bottom;
}

void SpriteVisual::draw(MMSurface* surface) {
    // A thin strip of an enlarged picture can round to an empty source while shown_ is not empty.
    if (t_ >= endTime_ || shown_.isEmpty() || source_.isEmpty() || getPicture().isEmpty())
        return;
    MMDrawPicture(*surface, getPicture(), source_, shown_, nullptr, nullptr);
}
