/*
 * Stays registered with the scene for activation notices all its life; of the molecules told, only
 * the one that focused_ names activates itself.
 */
#include "game/content/widgets/FocusableMolecule.h"

#include "framework/mm/stage/MMBaseScene.h"

FocusableMolecule::FocusableMolecule(MMBaseScene* scene) : MMMolecule(scene) {
    scene->addNotification(this, MMBaseScene::APPLICATION_ACTIVATED);
}

FocusableMolecule::~FocusableMolecule() {
    getScene()->removeNotification(this, MMBaseScene::APPLICATION_ACTIVATED);
    if (focused_ == this)
        focused_ = nullptr;
}

void FocusableMolecule::markActive() {
    MMMolecule::markActive();
    focused_ = this;
}

void FocusableMolecule::applicationActivated() {
    if (focused_ == this)
        activate();
}
