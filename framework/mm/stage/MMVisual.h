// Something drawn on the stage, held by one enclosure: a layer that orders drawing and
// hit testing, a shown state, and the mouse interpreter that clicks on it reach. A visual
// never draws on demand: changes invalidate its bounds, and the stage's next redraw asks
// it to redraw the dirty rectangles that meet it. Stage thread only; owns nothing.
#pragma once

#include "framework/mm/pictures/MMUpdateRegion.h"
#include "framework/mm/resources/MMRect.h"
#include "framework/mm/stage/MMMouseTarget.h"
#include "framework/uu/UUPoint.h"

#include <cstdint>

class MMEnclosure;
class MMMouseInterpreter;
class MMSurface;

class MMVisual {
  public:
    explicit MMVisual(int32_t layer) : layer_(layer) {}
    // Does not leave the enclosure: the owner removes the visual first.
    virtual ~MMVisual() = default;

    virtual UUPoint getPosition() const = 0;
    // Invalidates the bounds.
    virtual void invalidate();
    // Draws once per rectangle of the region that meets the bounds, clipped to it.
    virtual void redrawRegion(MMSurface* surface, const MMUpdateRegion& region);
    virtual MMRect getBoundsRect() const = 0;
    virtual bool containsPoint(int32_t x, int32_t y) const;
    // This visual's interpreter and enclosure where it contains the point.
    virtual MMMouseTarget hitTest(UUPoint point);
    // The storing halves of the setters below.
    virtual void setStateValue(int32_t state) { state_ = state; }
    virtual void setLayerValue(int32_t layer) { layer_ = layer; }
    virtual void setEnclosureValue(MMEnclosure* enclosure) { enclosure_ = enclosure; }
    virtual void moveToValue(UUPoint) {}
    // Draws into the surface, which is already clipped.
    virtual void draw(MMSurface* surface) = 0;
    // Whether draw() writes every pixel of the bounds that the surface's clip lets through,
    // so that nothing below needs drawing there. A class that overrides draw() overrides
    // this too.
    virtual bool coversBounds(MMSurface&) const { return false; }

    // 1 shows the visual; any other value hides it.
    void setState(int32_t state);
    void setLayer(int32_t layer);
    void setEnclosure(MMEnclosure* enclosure);
    void moveTo(UUPoint point);
    // The rectangle (enclosure coordinates) reaches the enclosure when the visual is shown.
    void invalidateRect(const MMRect& rectangle);

    bool isShown() const { return state_ == 1; }
    int32_t getState() const { return state_; }
    int32_t getLayer() const { return layer_; }
    MMEnclosure* getEnclosure() const { return enclosure_; }
    MMMouseInterpreter* getMouseInterpreter() const { return interpreter_; }
    void setMouseInterpreter(MMMouseInterpreter* interpreter) { interpreter_ = interpreter; }

    MMVisual(const MMVisual&) = delete;
    MMVisual& operator=(const MMVisual&) = delete;

  private:
    int32_t layer_;
    int32_t state_ = 1;
    MMEnclosure* enclosure_ = nullptr;
    MMMouseInterpreter* interpreter_ = nullptr;
};
