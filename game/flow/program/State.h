// The base of every game state: the requests states make (take this state's place, push
// a dialog, close, go to another scene, quit), all made to the owner scene's current
// context. The navigation-key events a state does not handle itself are dropped. Stage
// thread only (quitApplication posts to the main thread).
#pragma once

#include "game/events/EMState.h"
#include "game/events/StateId.h"

#include <cstdint>

class BaseScene;

class State : public EMState {
  public:
    explicit State(BaseScene* scene);

    // Drops the navigation events (EVENT_KEY_ACCEPT to EM_LAST_NAVIGATION); the rest go to the
    // default routing.
    void handleEvent(const EMEvent& event) override;

    // Requests the state on this state's level (null: nothing).
    void openState(EMState* state);
    // Requests the state one level above the highest occupied one (null: nothing).
    void pushState(EMState* state);
    // Requests that this state's level be closed.
    void closeState();
    void goToScene(int32_t sceneIndex);
    // Asks the main loop to end; the stage thread closes the scene on the way out.
    void quitApplication();

    BaseScene* getBaseScene() const { return baseScene_; }
    // The state registered under the id in the scene's context, or null.
    EMState* stateWithId(int32_t id) const;
    EMState* stateWithId(StateId id) const { return stateWithId(id.value()); }

  private:
    BaseScene* baseScene_;
};
