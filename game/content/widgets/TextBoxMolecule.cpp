/*
 * Builds a text box from one record, joining a visual to the mouse interpreter that drives it and
 * entering the visual in the scene's top enclosure.
 */
#include "game/content/widgets/TextBoxMolecule.h"

#include "framework/mm/resources/MMScriptHandle.h"
#include "framework/mm/stage/MMBaseScene.h"
#include "framework/mm/stage/MMTopEnclosure.h"

TextBoxMolecule::TextBoxMolecule(MMBaseScene* scene, uint32_t recordId, int16_t layerBase)
    : MMMolecule(scene) {
    MMScriptHandle record;
    record.openWithKind(recordId, TextBoxVisual::KIND);
    visual_ = std::make_unique<TextBoxVisual>(record, layerBase);
    mouse_ = std::make_unique<TextBoxMouse>(scene->getStage(), record, visual_.get());
    visual_->setMouseInterpreter(mouse_.get());
    getTopEnclosure()->addVisual(visual_.get());
}

// The enclosure was given a plain pointer, so the visual is withdrawn and the mouse capture
// released here, before the members are destroyed.
TextBoxMolecule::~TextBoxMolecule() {
    getTopEnclosure()->removeVisual(visual_.get());
    mouse_->releaseCapture();
}

void TextBoxMolecule::setState(int32_t state) {
    visual_->setState(state);
    MMMolecule::setState(state);
}
