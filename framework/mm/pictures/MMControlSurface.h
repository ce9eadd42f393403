// The surface of the stage's window, onto which finished frames are copied. Nothing
// blits into it; the window layer supplies its bounds and the presenting of a rectangle.
// Stage thread (the main thread's painting reaches it through the stage).
#pragma once

#include "framework/mm/pictures/MMSurface.h"

class MMControlSurface : public MMSurface {
  public:
    int32_t getPixelFormat() const override { return MM_FORMAT_NONE; }
    bool getImageDescription(MMBitmap&) const override { return false; }

    // Copies rectangle of source (the offscreen frame) to the same coordinates of the
    // window, with both surfaces accessed meanwhile.
    bool copyFrom(MMSurface& source, const MMRect& rectangle);

  protected:
    // Shows rectangle of source in the window.
    virtual bool present(MMSurface& source, const MMRect& rectangle) = 0;
};
