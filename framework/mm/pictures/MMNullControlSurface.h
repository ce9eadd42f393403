// A control surface without a window, for headless runs and tests: it keeps a 32-bit
// copy of every frame rectangle it is asked to present and the list of those rectangles.
// Stage thread only; owns its frame copy.
#pragma once

#include "framework/mm/pictures/MMControlSurface.h"

#include <vector>

class MMNullControlSurface : public MMControlSurface {
  public:
    explicit MMNullControlSurface(const MMRect& bounds);

    MMRect getBounds() const override { return bounds; }

    // Every rectangle presented, in order.
    const std::vector<MMRect>& presented() const { return rectangles; }
    void forgetPresented() { rectangles.clear(); }
    // The presented frame as a 32-bit bitmap over the bounds.
    MMBitmap frame();

  protected:
    bool present(MMSurface& source, const MMRect& rectangle) override;

  private:
    MMRect bounds;
    std::vector<uint8_t> pixels;
    std::vector<MMRect> rectangles;
};
