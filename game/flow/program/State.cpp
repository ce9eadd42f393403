#include "game/flow/program/State.h"

#include "game/events/EMContext.h"
#include "game/events/EMEventType.h"
#include "game/flow/program/BaseScene.h"
#include "game/flow/program/TheApplication.h"

State::State(BaseScene* scene) : EMState(scene), baseScene_(scene) {}

void State::handleEvent(const EMEvent& event) {
    if (event.type >= EVENT_KEY_ACCEPT && event.type <= EM_LAST_NAVIGATION)
        return;
    EMState::handleEvent(event);
}

void State::openState(EMState* state) {
    EMContext* context = getContext();
    if (state == nullptr || context == nullptr)
        return;
    context->getLevels().requestState(state, context->getLevels().getLevelOf(this));
}

void State::pushState(EMState* state) {
    if (EMContext* context = getContext(); state != nullptr && context != nullptr)
        context->getLevels().openOnNextLevel(state);
}

void State::closeState() {
    if (EMContext* context = getContext())
        context->getLevels().close(this);
}

void State::goToScene(int32_t sceneIndex) {
    baseScene_->goToScene(sceneIndex);
}

void State::quitApplication() {
    if (TheApplication* application = TheApplication::get())
        application->quit();
}

EMState* State::stateWithId(int32_t id) const {
    EMContext* context = getContext();
    return context != nullptr ? context->getState(id) : nullptr;
}
