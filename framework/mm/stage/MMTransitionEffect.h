// Copies the stage's new frame from the offscreen surface to the window's control
// surface. The base effect copies the rectangle in one step; effects derive from it to
// draw their own steps. Stage thread only; owns nothing (the stage keeps only a pointer
// to an effect passed with a scene change).
#pragma once

#include "framework/mm/resources/MMRect.h"

#include <cstdint>

class AFPalette;
class MMControlSurface;
class MMSurface;

class MMTransitionEffect {
  public:
    MMTransitionEffect() = default;
    virtual ~MMTransitionEffect() = default;

    // Presents one rectangle of source on target.
    virtual void run(MMControlSurface* target, MMSurface* source, const MMRect& rectangle,
                     const AFPalette* palette);
    // One step of the effect; the base copies the rectangle plainly.
    virtual bool step(const MMRect& rectangle);

    uint32_t getStartTime() const { return startTime_; }

    MMTransitionEffect(const MMTransitionEffect&) = delete;
    MMTransitionEffect& operator=(const MMTransitionEffect&) = delete;

  protected:
    // The window holding the target takes a given palette. The stage presents 32-bit
    // frames to a true-colour window, so nothing needs to be realised here.
    virtual void applyPalette(const AFPalette*) {}
    // Stores the surfaces of this run.
    void setSurfaces(MMControlSurface* target, MMSurface* source);
    bool copyPlainly(const MMRect& rectangle);

  private:
    MMControlSurface* target_ = nullptr;
    MMSurface* source_ = nullptr;
    uint32_t startTime_ = 0;
};
