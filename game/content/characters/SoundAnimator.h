// Ties one speech sound to one animation for a performance: owns the lip-sync thread that
// plays the sound and moves the mouth, and keeps the channel the speech plays on. Stage
// thread only.
#pragma once

#include "framework/mm/sound/MMSoundReference.h"

#include <cstdint>

class LipsAnimationThread;
class MMAnimationMolecule;
class MMBaseScene;
class MMGenericSoundChannel;
class SoundAnimatorDoneNotify;

class SoundAnimator {
  public:
    SoundAnimator(MMBaseScene* scene, MMAnimationMolecule* animation,
                  SoundAnimatorDoneNotify* listener);
    ~SoundAnimator();

    // Stops any speech under way, then speaks the sound on the channel.
    void start(MMGenericSoundChannel* channel, const MMSoundReference& sound);
    // Stops the channel when it plays; the thread ends without resting the mouth or
    // reporting.
    void stop();
    int32_t getPriority() const;
    void forgetChannel() { channel_ = nullptr; }
    bool isLipSyncing() const;

    LipsAnimationThread* getThread() const { return thread_; }

    SoundAnimator(const SoundAnimator&) = delete;
    SoundAnimator& operator=(const SoundAnimator&) = delete;

  private:
    MMGenericSoundChannel* channel_ = nullptr;
    MMBaseScene* scene_;
    LipsAnimationThread* thread_;
};
