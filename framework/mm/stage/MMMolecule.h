// The interactive unit of a scene (a widget, an animation, an input grabber): belongs to
// one scene, may be the active (keyboard) molecule and then gets keys and commands, and
// may register for the scene's stage notifications. Stage thread only.
#pragma once

#include "framework/mm/stage/MMStageEvent.h"

#include <cstdint>

class MMBaseScene;
class MMStage;
class MMTopEnclosure;

class MMMolecule {
  public:
    // Joins the scene's molecule list; state 1, not active.
    explicit MMMolecule(MMBaseScene* scene);
    // Leaves the scene (which forgets it as its active molecule).
    virtual ~MMMolecule();

    // When marked active, the scene has no active molecule any more.
    virtual void deactivate();
    virtual MMMolecule* getActiveSelf() { return active_ ? this : nullptr; }
    virtual bool handleKey(const MMStageKey&) { return false; }
    virtual bool handleCommand(int32_t) { return false; }
    virtual void markActive() { active_ = true; }
    virtual void markInactive() { active_ = false; }
    virtual void applicationActivated() {}
    virtual void applicationDeactivated() {}
    virtual void windowActivated() {}
    virtual void windowDeactivated() {}
    virtual void stagePaused() {}
    virtual void stageResumed() {}
    virtual void framePresented() {}
    virtual void cycleEnded() {}
    // By convention 1 shown or on, 0 hidden or off.
    virtual void setState(int32_t state) { state_ = state; }

    MMStage* getStage() const;
    MMTopEnclosure* getTopEnclosure() const;
    // setState only when the state differs.
    void changeState(int32_t state);
    void activate();

    int32_t getState() const { return state_; }
    bool isActive() const { return active_; }
    MMBaseScene* getScene() const { return scene_; }

    MMMolecule(const MMMolecule&) = delete;
    MMMolecule& operator=(const MMMolecule&) = delete;

  private:
    int32_t state_ = 1;
    bool active_ = false;
    MMBaseScene* scene_;
};
