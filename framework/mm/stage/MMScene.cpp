/*
 * Registers a scene with its stage for exactly its own lifetime and forwards its other requests to
 * that stage.
 */
#include "framework/mm/stage/MMScene.h"

#include "framework/mm/stage/MMStage.h"

MMScene::MMScene(MMStage* stage) : stage_(stage) {
    stage_->addScene(this);
}

MMScene::~MMScene() {
    stage_->removeScene(this);
}

MMTopEnclosure* MMScene::getTopEnclosure() {
    return stage_->getTopEnclosure();
}

void MMScene::takeKeyboardFocus() {
    stage_->takeFocus();
}
