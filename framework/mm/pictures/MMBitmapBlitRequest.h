// A blit of a whole image onto a rectangle of a bitmap in memory (decoding a picture into
// a buffer), scaled to fit and clipped to the bitmap. Drawing thread; owns nothing.
#pragma once

#include "framework/mm/pictures/MMBlitRequest.h"

class MMBitmapBlitRequest : public MMBlitRequest {
  public:
    // Maps the source's bounds onto rectangle of destination; false when nothing of it
    // lies inside the destination or the combination cannot be drawn.
    bool prepare(const MMImageDescription& image, const MMBitmap& destinationBitmap,
                 const MMRect& rectangle);
    bool execute() override;
};
