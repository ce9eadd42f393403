/*
 * Ties a molecule's lifetime to its scene's list and leaves the choice of the active molecule to
 * the scene.
 */
#include "framework/mm/stage/MMMolecule.h"

#include "framework/mm/stage/MMBaseScene.h"

MMMolecule::MMMolecule(MMBaseScene* scene) : scene_(scene) {
    scene_->addMolecule(this);
}

MMMolecule::~MMMolecule() {
    scene_->removeMolecule(this);
}

void MMMolecule::deactivate() {
    if (active_)
        scene_->setActiveMolecule(nullptr);
}

MMStage* MMMolecule::getStage() const {
    return scene_->getStage();
}

MMTopEnclosure* MMMolecule::getTopEnclosure() const {
    return scene_->getTopEnclosure();
}

void MMMolecule::changeState(int32_t state) {
    if (state != state_)
        setState(state);
}

void MMMolecule::activate() {
    // Only asks the scene; the flag itself changes in markActive() and markInactive().
    scene_->setActiveMolecule(this);
}
