// A molecule that remembers that it held the keyboard focus and takes it back when the
// application becomes active again. One process-wide pointer names the molecule marked
// active last; it survives deactivation and is cleared when that molecule is destroyed.
// Stage thread only.
#pragma once

#include "framework/mm/stage/MMMolecule.h"

class FocusableMolecule : public MMMolecule {
  public:
    explicit FocusableMolecule(MMBaseScene* scene);
    ~FocusableMolecule() override;

    void markActive() override;
    void applicationActivated() override;

    // The molecule that held the focus last, or null.
    static FocusableMolecule* focused() { return focused_; }

  private:
    static inline FocusableMolecule* focused_ = nullptr;
};
