#include "game/flow/play/BaseGameScene.h"

#include "game/events/EMContext.h"
#include "game/events/EMEventType.h"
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
    // The Set is made before the context, whose queue hears of the loss.
    if (set_ && set_->isPartnerMissing() && getContext() != nullptr)
        getContext()->getQueue().post(EMEvent{EVENT_PEER_LOST, 0, 0, 0});
}

void BaseGameScene::close() {
    deleteContext();
    set_.reset();
    BaseScene::close();
}
