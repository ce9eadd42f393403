// A molecule that shows one (picture) visual in the stage's top enclosure; hiding the
// molecule hides the visual. Stage thread only; owns the visual.
#pragma once

#include "framework/mm/stage/MMMolecule.h"

class MMVisual;

class MMPictureMolecule : public MMMolecule {
  public:
    // Takes the visual and adds it to the top enclosure.
    MMPictureMolecule(MMBaseScene* scene, MMVisual* visual);
    // Takes the visual out of the top enclosure and deletes it.
    ~MMPictureMolecule() override;

    void setState(int32_t state) override;

    MMVisual* getVisual() const { return visual_; }

  private:
    MMVisual* visual_;
};
