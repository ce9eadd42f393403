// A text box placed by a screen layout from a text-box record (kind 10). Stage thread
// only; owns its visual and its mouse.
#pragma once

#include "framework/mm/stage/MMMolecule.h"
#include "game/content/widgets/TextBoxMouse.h"
#include "game/content/widgets/TextBoxVisual.h"

#include <memory>

class TextBoxMolecule : public MMMolecule {
  public:
    TextBoxMolecule(MMBaseScene* scene, uint32_t recordId, int16_t layerBase);
    ~TextBoxMolecule() override;
    void setState(int32_t state) override;

    TextBoxVisual* getVisual() const { return visual_.get(); }
    TextBoxMouse* getMouse() const { return mouse_.get(); }

  private:
    std::unique_ptr<TextBoxVisual> visual_;
    std::unique_ptr<TextBoxMouse> mouse_;
};
