// The plain transition: copies each dirty rectangle of a frame as it stands. The stage
// presents every frame that no scene change gave an effect with it. Stage thread only.
#pragma once

#include "framework/mm/stage/MMTransitionEffect.h"

class MMTransitionCut : public MMTransitionEffect {
  public:
    void run(MMControlSurface* target, MMSurface* source, const MMRect& rectangle,
             const AFPalette* palette) override;
};
