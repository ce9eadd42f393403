/*
 * Steps through a performance by letting a timer and the animation's pause notices follow each
 * other in turn. scheduleSegment() arms the timer with a label as its code, timerFired() plays
 * that label, and the pause that follows either schedules again or arms END_CODE. prepare() must
 * come before start(), since it makes the timer that scheduleSegment() uses unchecked.
 */
#include "game/content/characters/AnimationPerformer.h"

#include "framework/mm/stage/MMDestroy.h"
#include "framework/uu/UURandom.h"
#include "game/content/characters/CharacterPerformance.h"
#include "game/content/characters/EnablableAnimation.h"
#include "game/content/characters/PauseNotifyAnimation.h"
#include "game/content/characters/PerformerDoneNotify.h"
#include "game/events/CarouselTimer.h"
#include "game/events/StageWorld.h"

AnimationPerformer::AnimationPerformer(MMStage* stage, PerformerDoneNotify* character,
                                       SharedSoundChannel channel)
    : CharacterPerformer(stage, character, std::move(channel)) {}

AnimationPerformer::~AnimationPerformer() {
    MMDestroyThread(timer_);
}

void AnimationPerformer::prepare(PauseNotifyAnimation* animation, CharacterPerformance* record) {
    animation_ = animation;
    record_ = record;
    if (timer_ == nullptr)
        timer_ = new CarouselTimer(getStage());
}

void AnimationPerformer::start() {
    scheduleSegment();
}

void AnimationPerformer::stop() {
    disarmTimer();
    if (animation_ != nullptr && animation_->isPlaying())
        animation_->stop();
    release();
}

void AnimationPerformer::release() {
    record_ = nullptr;
    animation_ = nullptr;
}

void AnimationPerformer::disarmTimer() {
    if (timer_ != nullptr)
        timer_->disarm();
}

// The performance is forgotten before the character is told, so one the character prepares inside
// performerDone() is not wiped by release().
void AnimationPerformer::finish() {
    disarmTimer();
    release();
    character()->performerDone();
}

void AnimationPerformer::scheduleSegment() {
    int32_t delay = 0;
    int32_t label = EnablableAnimation::START_LABEL;
    if (record_ != nullptr && !record_->getSegments().empty()) {
        // The draw runs from 0 to the total weight less 1: weights 2 and 3 give 0 to 4.
        UURandom& random = GameRandom();
        const auto& segments = record_->getSegments();
        const CharacterPerformance::Segment& segment =
            chooseByWeight(segments.data(), static_cast<int32_t>(segments.size()),
                           random.range(0, record_->getTotalWeight() - 1));
        delay = random.range(segment.shortestDelay, segment.longestDelay);
        label = segment.label;
    }
    timer_->disarm();
    // A negative delay would turn into a huge unsigned one, so it counts as 0.
    timer_->arm(static_cast<uint32_t>(delay < 0 ? 0 : delay), this, static_cast<uint32_t>(label));
}

void AnimationPerformer::timerFired(uint32_t code) {
    if (code == END_CODE) {
        finish();
        return;
    }
    if (animation_ == nullptr)
        return;
    const auto label = static_cast<int32_t>(code);
    // A label the animation lacks counts as played at once; the virtual call reaches a derived
    // class's own pause handling.
    if (hasEventMarker(animation_, label))
        animation_->play(label);
    else
        animationPaused(animation_);
}

void AnimationPerformer::animationPaused(PauseNotifyAnimation*) {
    // A notice that comes while no performance is prepared has nobody to tell.
    if (record_ == nullptr)
        return;
    if (record_->isLooping()) {
        scheduleSegment();
        return;
    }
    // The end is reported from the timer, never from inside the notice.
    timer_->disarm();
    timer_->arm(1, this, END_CODE);
}
