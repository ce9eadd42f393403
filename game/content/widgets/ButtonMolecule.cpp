/*
 * Joins a ButtonVisual and a ButtonMouse built from the same record and keeps the visual in the
 * scene's top enclosure until the destructor takes it out. PictureVisual is placed wholly by its
 * own record.
 */
#include "game/content/widgets/ButtonMolecule.h"

#include "framework/mm/stage/MMBaseScene.h"
#include "framework/mm/stage/MMTopEnclosure.h"
#include "game/content/text/WidgetRecord.h"

// The mouse is built from visual_.get(), so visual_ must stay declared before mouse_. With a null
// callback, a click is heard of only through its posted event.
ButtonMolecule::ButtonMolecule(MMBaseScene* scene, const MMScriptHandle& record, int16_t layerBase,
                               bool actOnPress)
    : MMMolecule(scene), visual_(std::make_unique<ButtonVisual>(record, layerBase)),
      mouse_(std::make_unique<ButtonMouse>(scene->getStage(), visual_.get(), record, actOnPress,
                                           nullptr)) {
    visual_->setMouseInterpreter(mouse_.get());
    getTopEnclosure()->addVisual(visual_.get());
}

ButtonMolecule::~ButtonMolecule() {
    getTopEnclosure()->removeVisual(visual_.get());
    mouse_->releaseCapture();
}

void ButtonMolecule::setState(int32_t state) {
    visual_->setState(state);
    MMMolecule::setState(state);
}

PictureVisual::PictureVisual(const MMScriptHandle& handle, int16_t layerBase)
    : MMPictureVisual(WidgetRecord(handle).point(PictureFields::POINT),
                      MMPictureReference(WidgetRecord(handle).i32(PictureFields::PICTURE, -1)),
                      layerBase + WidgetRecord(handle).i32(PictureFields::LAYER)) {}
