// Plays a performance with speech: the opening label, then animation segments chosen at
// random while the speech plays with its mouth in step, then the closing label; the
// performance ends when the closing label has played, or, without one, when both the
// speech and the current segment are over. Its own thread carries out the requests every
// 50 ms and runs between performances too. Stage thread only; owns its sound animator and
// sound reference.
#pragma once

#include "framework/mm/sound/MMSoundReference.h"
#include "framework/mm/stage/MMLightweightThread.h"
#include "game/content/characters/AnimationPerformer.h"
#include "game/content/characters/SoundAnimatorDoneNotify.h"

#include <cstdint>
#include <memory>

class MMBaseScene;
class SoundAnimator;

class AnimationWithSoundPerformer : public AnimationPerformer,
                                    public SoundAnimatorDoneNotify,
                                    public MMLightweightThread {
  public:
    static constexpr int32_t REQUEST_INTERVAL = 50;
    enum Phase : int32_t { OPENING = 0, TALKING = 1, CLOSING = 2 };
    enum Speech : int32_t { NOT_STARTED = 0, SPEAKING = 1, FINISHED = 2 };
    enum Request : int32_t { NO_REQUEST = 0, START_TALKING = 1, PLAY_CLOSING = 2 };

    AnimationWithSoundPerformer(MMStage* stage, PerformerDoneNotify* character,
                                SharedSoundChannel channel);
    ~AnimationWithSoundPerformer() override;

    void prepare(PauseNotifyAnimation* animation, CharacterPerformance* record, int32_t soundId);
    // A new sound animator for the animation replaces the old one.
    void createSoundAnimator(MMBaseScene* scene);
    void start() override;
    // Stops the speech, then the animation part.
    void stop() override;
    // The sound animator forgets its channel; no request; record and animation forgotten.
    void release() override;
    void animationPaused(PauseNotifyAnimation* animation) override;
    void soundAnimatorDone() override;
    bool runBody() override;
    bool isLipSyncing() const;

    int32_t getPhase() const { return phase_; }
    int32_t getSpeech() const { return speech_; }
    int32_t getRequest() const { return request_; }
    int32_t getSound() const { return soundId_; }
    SoundAnimator* getSoundAnimator() const { return soundAnimator_.get(); }

  private:
    bool hasLabel(uint16_t label) const;
    void askForClosingLabel();

    std::unique_ptr<SoundAnimator> soundAnimator_;
    int32_t soundId_ = -1;
    MMSoundReference sound_;
    int32_t phase_ = OPENING;
    int32_t speech_ = NOT_STARTED;
    int32_t request_ = NO_REQUEST;
};
