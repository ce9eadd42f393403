/*
 * Gives a scene a fixed screen and one state, which goes to the credits on the cancel key and
 * hands every other event to State. The layout is created before BaseScene::open(), as in the
 * credits and intro scenes.
 */
#include "game/flow/program/GameScenes.h"

#include "game/events/EMContext.h"
#include "game/events/EMEventType.h"
#include "game/flow/program/Stage.h"

namespace {

constexpr uint32_t LATER_SCREEN_SCRIPT = 30;

class LeaveForCreditsState : public State {
  public:
    using State::State;
    // The state starts nothing of its own, so entry and exit have nothing to do.
    void enter() override {}
    void exit() override {}
    void handleEvent(const EMEvent& event) override {
        if (event.type == EVENT_KEY_CANCEL)
            goToScene(Stage::CREDITS_SCENE);
        else
            State::handleEvent(event);
    }
};

class EmptyContext : public EMContext {
  public:
    explicit EmptyContext(BaseScene* scene) : EMContext(scene) {
        registerState(new LeaveForCreditsState(scene), 0);
    }
};

} // namespace

void EmptyScene::open() {
    createLayout(LATER_SCREEN_SCRIPT);
    BaseScene::open();
}

std::unique_ptr<EMContext> EmptyScene::createContext() {
    return std::make_unique<EmptyContext>(this);
}
