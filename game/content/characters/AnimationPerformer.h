// Plays a performance's animation segments, chosen at random by weight, each after a random
// delay, on the animation the character prepared: a looping performance goes on until it is
// stopped, any other ends after one segment (label 1 when it has none). The end is always
// reported from the timer, never from inside a pause notice. Stage thread only; owns its
// timer, not the animation or the record.
#pragma once

#include "game/content/characters/AnimationPauseNotify.h"
#include "game/content/characters/CharacterPerformer.h"
#include "game/events/TimerCallback.h"

#include <cstdint>

class CarouselTimer;
class CharacterPerformance;
class PauseNotifyAnimation;

class AnimationPerformer : public CharacterPerformer,
                           public AnimationPauseNotify,
                           public TimerCallback {
  public:
    // The timer code that reports the end.
    static constexpr uint32_t END_CODE = 0xFFFFFFFF;

    AnimationPerformer(MMStage* stage, PerformerDoneNotify* character, SharedSoundChannel channel);
    ~AnimationPerformer() override;

    // Keeps both; makes the timer on first use.
    void prepare(PauseNotifyAnimation* animation, CharacterPerformance* record);
    // Schedules the first segment.
    void start() override;
    // Disarms the timer, stops the animation when it plays, and forgets both.
    void stop() override;
    // Forgets the record and the animation (deletes neither).
    virtual void release();
    void animationPaused(PauseNotifyAnimation* animation) override;
    void timerFired(uint32_t code) override;

    PauseNotifyAnimation* getAnimation() const { return animation_; }
    CharacterPerformance* getRecord() const { return record_; }
    const CarouselTimer* getTimer() const { return timer_; }

  protected:
    // Arms the timer with the next segment's delay and label.
    void scheduleSegment();
    void disarmTimer();
    // Forgets the performance and tells the character.
    void finish();

  private:
    CharacterPerformance* record_ = nullptr;
    PauseNotifyAnimation* animation_ = nullptr;
    CarouselTimer* timer_ = nullptr;
};
