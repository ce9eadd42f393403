// An offscreen surface: a zeroed top-down bitmap in memory (positive stride, rows padded
// to 4 bytes) that the blitters write directly: the stage's 32-bit frame buffer and the
// 24-bit buffers of drawing agents. Owns its pixel memory until release. Stage thread
// only.
#pragma once

#include "framework/mm/pictures/MMDrawingSurface.h"

#include <memory>

class WinMMOffscreenSurface : public MMDrawingSurface {
  public:
    // Takes the pixel memory that description points at.
    WinMMOffscreenSurface(std::unique_ptr<uint8_t[]> pixels, const MMBitmap& description,
                          const AFPalette& palette);

    // Frees the pixel memory; the surface then has no pixels.
    void release() override;
    bool getImageDescription(MMBitmap& out) const override;

  private:
    std::unique_ptr<uint8_t[]> memory;
};

// A new offscreen surface of 8, 24 or 32 bits per pixel covering rectangle, or null when
// the depth is another, the rectangle is empty or the memory cannot be had. The caller
// owns it, and releases it before deleting it.
WinMMOffscreenSurface* MMCreateOffscreenSurface(int32_t bitsPerPixel, const MMRect& rectangle,
                                                const AFPalette& palette);
