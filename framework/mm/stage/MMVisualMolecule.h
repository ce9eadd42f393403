// A molecule that places one visual in the stage's top enclosure; hiding the molecule
// hides the visual. Stage thread only; owns the visual.
#pragma once

#include "framework/mm/stage/MMMolecule.h"
#include "framework/uu/UUPoint.h"

class MMVisual;

class MMVisualMolecule : public MMMolecule {
  public:
    // Takes the visual and adds it to the top enclosure.
    MMVisualMolecule(MMBaseScene* scene, MMVisual* visual);
    // Takes the visual out of the top enclosure and deletes it.
    ~MMVisualMolecule() override;

    void setState(int32_t state) override;
    virtual int32_t getLayer() const;
    virtual void setLayer(int32_t layer);
    virtual UUPoint getPosition() const;
    virtual void moveTo(UUPoint point);

    MMVisual* getVisual() const { return visual_; }

  private:
    MMVisual* visual_;
};
