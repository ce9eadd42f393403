#include "game/flow/play/BaseGameScene.h"

#include "game/flow/play/Set.h"

BaseGameScene::BaseGameScene(Stage* stage, const char* name) : BaseScene(stage, name) {}

BaseGameScene::~BaseGameScene() {
    deleteContext();
    set_.reset();
}

void BaseGameScene::open() {
    set_.reset();
    set_ = createSet();
    BaseScene::open();
}

void BaseGameScene::close() {
    deleteContext();
    set_.reset();
    BaseScene::close();
}
