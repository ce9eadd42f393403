// One state of a scene's logic. A context registers and owns its states; a state becomes
// current on one of the five state levels (EMStateLevels) when a request for it is applied,
// is entered then and exited when it stops being current, any number of times, so enter()
// must set up everything the state uses. States find each other through EMContext::getState.
// Stage thread only; knows its scene, owns nothing.
#pragma once

#include "game/events/EMEventHandler.h"

class EMContext;
class EMScene;

class EMState : public EMEventHandler {
  public:
    explicit EMState(EMScene* scene) : scene_(scene) {}

    // The default routing, for the events a state does not handle itself: input and
    // commands (types below EM_FIRST_NOTIFICATION) are dropped; a notification goes to the
    // current state of the nearest lower occupied level, and is dropped when there is none
    // or this state is not current above level 0. Overrides call it for what they leave.
    void handleEvent(const EMEvent& event) override;
    // The state has become current on a level.
    virtual void enter() = 0;
    // The state has stopped being current.
    virtual void exit() = 0;

    EMScene* getScene() const { return scene_; }
    // The scene's open context, or null while the scene is closed.
    EMContext* getContext() const;

  private:
    EMScene* scene_;
};
