// Plays one speech sound and, every 80 ms while it plays, shows the mouth shape its
// lip-sync level asks for on picture channel 6 of the animation: the picture the animation
// put there is the rest mouth, shapes 1 to 4 the pictures whose ids follow it, and the
// shape moves by at most one step per sample. At the end of the speech it rests the mouth
// and tells its listener; stopped, it ends without either. Stage thread only; owns nothing.
#pragma once

#include "framework/mm/sound/MMLipSyncData.h"
#include "framework/mm/sound/MMSoundReference.h"
#include "framework/mm/stage/MMLightweightThread.h"

#include <cstdint>

class MMAnimationMolecule;
class MMGenericSoundChannel;
class MMPictureBasedVisual;
class SoundAnimatorDoneNotify;

class LipsAnimationThread : public MMLightweightThread {
  public:
    static constexpr int32_t MOUTH_CHANNEL = 6;
    static constexpr int32_t SAMPLE_INTERVAL = 80;
    static constexpr int32_t SHAPES = 5;

    LipsAnimationThread(MMStage* stage, MMAnimationMolecule* animation,
                        SoundAnimatorDoneNotify* listener)
        : MMLightweightThread("Lightweight LIPS thread", stage), animation_(animation),
          listener_(listener) {}

    // Keeps both, raises the priority by 1000 and starts.
    void start(const MMSoundReference& sound, MMGenericSoundChannel* channel);
    // Ends at the next run without resting the mouth or reporting.
    void requestStop() { stopRequested_ = true; }
    bool runBody() override;

    // The shape (0 to 4) a lip-sync level asks for.
    static int32_t shapeForLevel(int32_t level);

    int32_t getShape() const { return shape_; }
    int32_t getRestPicture() const { return restPicture_; }
    MMPictureBasedVisual* getMouth() const { return mouth_; }

  private:
    void setMouth();
    void restMouth();
    void show(int32_t pictureId);

    MMAnimationMolecule* animation_;
    SoundAnimatorDoneNotify* listener_;
    MMSoundReference sound_;
    MMLipSyncData levels_;
    bool hasLevels_ = false;
    MMGenericSoundChannel* channel_ = nullptr;
    MMPictureBasedVisual* mouth_ = nullptr;
    bool stopRequested_ = false;
    bool started_ = false;
    int32_t restPicture_ = -1;
    int32_t lastSet_ = -1;
    int32_t shape_ = 0;
};
