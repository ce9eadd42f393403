// The root of a stage's visual tree: its surface is the stage's offscreen frame buffer and
// its invalidations feed the stage's draw region. Owned by the stage; stage thread only.
#pragma once

#include "framework/mm/stage/MMEnclosure.h"

class MMStage;

class MMTopEnclosure : public MMEnclosure {
  public:
    explicit MMTopEnclosure(MMStage* stage) : stage_(stage) {}

    bool isNestedIn(const MMEnclosure*) const override { return false; }
    // The surface's bounds.
    MMRect getBounds() const override;
    void invalidateRect(const MMRect& rectangle) override;
    void invalidateRegion(const MMUpdateRegion& region) override;
    // A new surface invalidates the whole stage.
    void setSurface(MMSurface* surface) override;

    MMStage* getStage() const { return stage_; }

  private:
    MMStage* stage_;
};
