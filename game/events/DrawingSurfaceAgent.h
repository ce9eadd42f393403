// Holds one 24-bit offscreen surface made to measure and filled with one colour: what a scene
// renders a picture into for printing. The owner's thread (the stage thread).
#pragma once

#include "game/events/Agent.h"

#include <cstdint>

class AFPalette;
class MMDrawingSurface;
class WinMMOffscreenSurface;

class DrawingSurfaceAgent : public Agent {
  public:
    // The colour of a made surface: selector -1 takes the bytes as they stand (bytes 0, 1
    // and 2 of each pixel: blue, green, red), below -1 white, 0 or more black.
    struct FillColour {
        int16_t selector;
        uint8_t bytes[3];
    };

    DrawingSurfaceAgent() = default;
    ~DrawingSurfaceAgent() override { DrawingSurfaceAgent::release(); }

    // A surface covering (0, 0, width, height), its origin at (0, 0), clipped to itself,
    // every pixel in the fill colour; null when a surface is already held (it stays) or
    // the surface cannot be made.
    MMDrawingSurface* makeSurface(int32_t width, int32_t height, const FillColour& fill,
                                  const AFPalette& palette);
    // Releases and deletes the surface.
    void release() override;

    MMDrawingSurface* getSurface() const;

  private:
    static void fillSurface(WinMMOffscreenSurface& surface, const FillColour& fill);

    WinMMOffscreenSurface* surface_ = nullptr;
};
