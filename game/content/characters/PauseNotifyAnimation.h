// An animation molecule that tells its target once when the animation stops (pauses on a
// frame without duration, or ends) after each play: a watcher thread, two below the
// animation thread, looks after every pass of it. Stopping it tells nobody. Stage thread
// only; owns the watcher, not the target.
#pragma once

#include "framework/mm/animation/MMAnimationMolecule.h"
#include "framework/mm/stage/MMLightweightThread.h"

#include <cstdint>

class AnimationPauseNotify;

class PauseNotifyAnimation : public MMAnimationMolecule {
  public:
    static constexpr int32_t WATCH_INTERVAL = 20;

    // The watcher is made, not started.
    PauseNotifyAnimation(MMBaseScene* scene, uint32_t scriptId, AnimationPauseNotify* target,
                         int32_t resourceMode, MMAnimationThread* thread = nullptr);
    ~PauseNotifyAnimation() override;

    // Starts the watcher when idle, then plays from the label.
    void play(int32_t label);
    // No notice follows; an animation under way runs to its next stopping point at once.
    void stop();
    // Pause notices go to the target from now on (null: nobody).
    void setTarget(AnimationPauseNotify* target);

    uint32_t getScriptId() const { return scriptId_; }
    bool isWatching() const;

  private:
    class PauseNotifyThread : public MMLightweightThread {
      public:
        PauseNotifyThread(MMStage* stage, PauseNotifyAnimation* animation,
                          AnimationPauseNotify* target)
            : MMLightweightThread("Pause Notify Thread", stage), animation(animation),
              target(target) {}
        bool runBody() override;

        PauseNotifyAnimation* animation;
        AnimationPauseNotify* target;
    };

    PauseNotifyThread* watcher_;
    uint32_t scriptId_;
};

// True for id -1, else whether the animation's script has a label row with that id.
bool hasEventMarker(const MMAnimationMolecule* animation, int32_t id);
