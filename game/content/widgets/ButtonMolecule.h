// One button placed in a scene from its button record; its visual joins the scene's top
// enclosure. Stage thread only; owns its visual and its mouse.
#pragma once

#include "framework/mm/stage/MMMolecule.h"
#include "game/content/widgets/ButtonMouse.h"
#include "game/content/widgets/ButtonVisual.h"

#include <memory>

class MMBaseScene;

class ButtonMolecule : public MMMolecule {
  public:
    ButtonMolecule(MMBaseScene* scene, const MMScriptHandle& record, int16_t layerBase,
                   bool actOnPress);
    ~ButtonMolecule() override;
    void setState(int32_t state) override;

    void setSelected(bool selected) { visual_->setSelected(selected); }
    void setEnabled(bool enabled) { visual_->setEnabled(enabled); }
    ButtonVisual* getVisual() const { return visual_.get(); }
    ButtonMouse* getMouse() const { return mouse_.get(); }

  private:
    std::unique_ptr<ButtonVisual> visual_;
    std::unique_ptr<ButtonMouse> mouse_;
};

// A plain picture placed from a picture record (kind 4): field 0 the picture, field 1 its
// top-left, field 2 its layer offset from the layer base.
class PictureVisual : public MMPictureVisual {
  public:
    static constexpr uint16_t KIND = 4;
    PictureVisual(const MMScriptHandle& record, int16_t layerBase);
};
