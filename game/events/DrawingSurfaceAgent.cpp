/*
 * Creates an offscreen surface, sets its origin and clip, and paints it pixel by pixel through its
 * image description. The agent owns the surface until release(), so the pointer from makeSurface()
 * must not be used or deleted after that.
 */
#include "game/events/DrawingSurfaceAgent.h"

#include "framework/mm/pictures/MMReleaseAndDelete.h"
#include "framework/mm/pictures/WinMMOffscreenSurface.h"

MMDrawingSurface* DrawingSurfaceAgent::makeSurface(int32_t width, int32_t height,
                                                   const FillColour& fill,
                                                   const AFPalette& palette) {
    if (surface_ != nullptr)
        return nullptr;
    const MMRect bounds(0, 0, width, height);
    surface_ = MMCreateOffscreenSurface(24, bounds, palette);
    if (surface_ == nullptr)
        return nullptr;
    surface_->setOrigin(0, 0);
    surface_->setClipRect(bounds);
    fillSurface(*surface_, fill);
    return surface_;
}

void DrawingSurfaceAgent::release() {
    MMReleaseAndDelete(surface_);
    surface_ = nullptr;
}

MMDrawingSurface* DrawingSurfaceAgent::getSurface() const {
    return surface_;
}

void DrawingSurfaceAgent::fillSurface(WinMMOffscreenSurface& surface, const FillColour& fill) {
    // Black is the starting value, so a selector of 0 or more needs no branch; -1 copies the three
    // bytes and -2 gives 255, 255, 255.
    uint8_t colour[3] = {0, 0, 0};
    if (fill.selector == -1)
        colour[0] = fill.bytes[0], colour[1] = fill.bytes[1], colour[2] = fill.bytes[2];
    else if (fill.selector < -1)
        colour[0] = colour[1] = colour[2] = 255;
    MMBitmap bitmap;
    if (!surface.getImageDescription(bitmap))
        return;
    // Right and bottom are excluded, and the three bytes written per pixel match the depth of 24
    // asked for in makeSurface().
    for (int32_t y = bitmap.bounds.top; y < bitmap.bounds.bottom; ++y)
        for (int32_t x = bitmap.bounds.left; x < bitmap.bounds.right; ++x) {
            uint8_t* pixel = bitmap.pixelAddress(x, y);
            pixel[0] = colour[0], pixel[1] = colour[1], pixel[2] = colour[2];
        }
}
