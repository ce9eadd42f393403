// A blit of a source rectangle of an image onto a destination rectangle of a surface,
// scaled to fit and mirrored on an axis whose source edges are reversed. Clipped against
// the surface's bounds when prepared and against its current bounds and clip rectangle
// when executed. Prepared and executed once, on the stage thread; owns nothing.
#pragma once

#include "framework/mm/pictures/MMBlitRequest.h"
#include "framework/mm/pictures/MMSurface.h"

class MMDrawingSurfaceBlitRequest : public MMBlitRequest {
  public:
    // False when nothing of the destination lies on the surface, when the source
    // rectangle is empty or not inside the image, or when the combination cannot be
    // drawn.
    bool prepare(const MMImageDescription& image, MMSurface& surface, const MMRect& sourceRectangle,
                 const MMRect& destinationRectangle);
    // Draws the visible part; false when nothing was drawn.
    bool execute() override;

  private:
    MMSurface* surface = nullptr;
    MMRect destinationRectangle;
    MMRect clipped;
};
