// Something the game draws on: an offscreen bitmap in memory or the stage's window. Keeps
// a clip rectangle in surface coordinates and counts nested accesses. Stage thread only.
#pragma once

#include "framework/mm/pictures/MMBitmap.h"

class MMSurface {
  public:
    virtual ~MMSurface() = default;

    // Gives back what the surface holds besides itself; the owner calls it before
    // deleting the surface.
    virtual void release() {}
    virtual MMRect getBounds() const = 0;
    // An image format code, or MM_FORMAT_NONE when nothing blits into the surface.
    virtual int32_t getPixelFormat() const = 0;
    // The surface's pixels, when it has pixels in memory.
    virtual bool getImageDescription(MMBitmap& out) const = 0;
    // The pixels restricted to the bounds and the clip rectangle; false when the surface
    // has no pixels or nothing of it is visible (out is then empty).
    virtual bool getClippedBitmap(MMBitmap& out) const;
    // Called when the outermost access ends.
    virtual void flush() {}

    // Stores the clip rectangle and returns where it is kept, so that temporary clipping
    // can save and restore it.
    MMRect* setClipRect(const MMRect& rectangle);
    const MMRect& getClipRect() const { return clipRect; }

    // Bracket every use of the surface's memory or device side; nests.
    void beginAccess() { ++accessCount; }
    void endAccess();

  protected:
    MMSurface() = default;
    MMSurface(const MMSurface&) = delete;
    MMSurface& operator=(const MMSurface&) = delete;

  private:
    MMRect clipRect{-32768, -32768, 32767, 32767};
    uint16_t accessCount = 0;
};
