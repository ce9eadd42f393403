#include "game/flow/program/BaseScene.h"

#include "game/flow/events/EMEventQueue.h"
#include "game/flow/events/EMEventType.h"
#include "game/flow/program/ScreenLayout.h"
#include "game/flow/program/Stage.h"

namespace {

constexpr uint16_t KEY_TAB = 3;
constexpr uint16_t KEY_ESCAPE = 5;
constexpr uint16_t KEY_RETURN = 6;
constexpr uint16_t KEY_CTRL_RETURN = 7;

void post(int32_t type) {
    EMEventQueue::postToCurrent(EMEvent{type, 0, 0, 0});
}

} // namespace

BaseScene::BaseScene(Stage* stage, const char* name)
    : EMScene(stage), gameStage_(stage), name_(name) {}

BaseScene::~BaseScene() = default;

void BaseScene::open() {
    gameStage_->invalidateAll();
    if (!gameStage_->controlHasFocus())
        takeKeyboardFocus();
    EMScene::open();
}

void BaseScene::close() {
    EMScene::close();
    layout_.reset();
}

bool BaseScene::handleKey(const MMStageKey& key) {
    switch (key.keyCode) {
    case KEY_TAB:
        post(EVENT_KEY_NEXT_FIELD);
        return true;
    case KEY_ESCAPE:
        post(EVENT_KEY_CANCEL);
        return true;
    case KEY_RETURN:
    case KEY_CTRL_RETURN:
        post(EVENT_KEY_ACCEPT);
        return true;
    default:
        return EMScene::handleKey(key);
    }
}

void BaseScene::applicationActivated() {
    EMScene::applicationActivated();
    if (!gameStage_->controlHasFocus())
        takeKeyboardFocus();
}

void BaseScene::endWaitCursor() {
    gameStage_->endWaitCursor();
}

void BaseScene::createLayout(uint32_t layoutScriptId) {
    layout_ = std::make_unique<ScreenLayout>(this, layoutScriptId);
}

void BaseScene::goToScene(int32_t sceneIndex) {
    gameStage_->beginWaitCursor();
    gameStage_->setScene(gameStage_->getScene(sceneIndex));
}
