// A surface with its pixels in memory, described by a bitmap in surface coordinates, and
// its colours. Moving the origin moves the bitmap's bounds, so that the same coordinates
// keep naming the same pixel. Stage thread only.
#pragma once

#include "framework/af/AFPalette.h"
#include "framework/mm/pictures/MMSurface.h"
#include "framework/uu/UUPoint.h"

class MMDrawingSurface : public MMSurface {
  public:
    MMRect getBounds() const override { return bitmap.bounds; }
    int32_t getPixelFormat() const override { return bitmap.format; }
    bool getImageDescription(MMBitmap& out) const override;

    // Gives the top-left pixel the coordinates (x, y): the bounds move by the change of
    // origin; the clip rectangle stays where it is.
    void setOrigin(int32_t x, int32_t y);
    UUPoint getOrigin() const { return origin; }
    // The surface's colours (the colour table of an 8-bit surface).
    void setPalette(const AFPalette& newPalette) { palette = newPalette; }
    const AFPalette& getPalette() const { return palette; }

  protected:
    MMDrawingSurface();

    MMBitmap bitmap;
    UUPoint origin;
    AFPalette palette;
};
