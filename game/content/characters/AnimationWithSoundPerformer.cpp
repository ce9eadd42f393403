/*
 * Runs a spoken performance through the phases OPENING, TALKING and CLOSING. Pause notices and the
 * end of the speech can leave a request_, which the thread in runBody() picks up to start the
 * talking or the closing label. While talking, the inherited timer keeps segments coming until
 * speech_ is FINISHED. Call prepare() first: createSoundAnimator() and start() use the animation
 * and record it stores.
 */
#include "game/content/characters/AnimationWithSoundPerformer.h"

#include "framework/mm/animation/MMAnimationThread.h"
#include "game/content/characters/CharacterPerformance.h"
#include "game/content/characters/PauseNotifyAnimation.h"
#include "game/content/characters/SoundAnimator.h"

#include <algorithm>

AnimationWithSoundPerformer::AnimationWithSoundPerformer(MMStage* stage,
                                                         PerformerDoneNotify* character,
                                                         SharedSoundChannel channel)
    : AnimationPerformer(stage, character, std::move(channel)),
      MMLightweightThread("AnimationWithSoundPerformer", stage) {}

AnimationWithSoundPerformer::~AnimationWithSoundPerformer() {
    release();
    if (MMLightweightThread::getState() != IDLE)
        MMLightweightThread::stop();
}

void AnimationWithSoundPerformer::prepare(PauseNotifyAnimation* animation,
                                          CharacterPerformance* record, int32_t soundId) {
    AnimationPerformer::prepare(animation, record);
    soundId_ = soundId;
}

void AnimationWithSoundPerformer::createSoundAnimator(MMBaseScene* scene) {
    soundAnimator_ = std::make_unique<SoundAnimator>(scene, getAnimation(), this);
}

bool AnimationWithSoundPerformer::hasLabel(uint16_t label) const {
    return label != CharacterPerformance::NO_LABEL && getAnimation() != nullptr &&
           hasEventMarker(getAnimation(), label);
}

void AnimationWithSoundPerformer::start() {
    phase_ = OPENING;
    speech_ = NOT_STARTED;
    // The thread outlives a performance, so only a start from IDLE sets the priority. With an
    // animation at 500 and lip sync at 100 it is max(500, 1100) + 2 = 1102.
    if (MMLightweightThread::getState() == IDLE) {
        const int32_t animationPriority =
            getAnimation() != nullptr ? getAnimation()->getThread()->getPriority() : 0;
        const int32_t lipSyncPriority = soundAnimator_ ? soundAnimator_->getPriority() : 0;
        setPriority(std::max(animationPriority, lipSyncPriority + 1000) + 2);
        MMLightweightThread::start();
    }
    // Without an opening label nothing would send the pause that starts the talking, so it is
    // asked for directly.
    if (hasLabel(getRecord()->getOpeningLabel()))
        getAnimation()->play(getRecord()->getOpeningLabel());
    else
        request_ = START_TALKING;
}

void AnimationWithSoundPerformer::stop() {
    // AnimationPerformer::stop() calls the virtual release(), which makes the sound animator
    // forget its channel, so the speech has to be stopped before.
    if (soundAnimator_)
        soundAnimator_->stop();
    AnimationPerformer::stop();
}

void AnimationWithSoundPerformer::release() {
    if (soundAnimator_)
        soundAnimator_->forgetChannel();
    // A request left over would make runBody() act on a performance already forgotten.
    request_ = NO_REQUEST;
    AnimationPerformer::release();
}

bool AnimationWithSoundPerformer::runBody() {
    if (MMLightweightThread::getState() == FINISHING)
        return false;
    if (request_ == START_TALKING) {
        // Cleared before acting, so a request made by the calls below is kept for the next pass.
        request_ = NO_REQUEST;
        phase_ = TALKING;
        speech_ = SPEAKING;
        scheduleSegment();
        sound_ = MMSoundReference(soundId_);
        if (soundAnimator_)
            soundAnimator_->start(getChannel(), sound_);
    } else if (request_ == PLAY_CLOSING) {
        request_ = NO_REQUEST;
        if (hasLabel(getRecord() != nullptr ? getRecord()->getClosingLabel()
                                            : CharacterPerformance::NO_LABEL)) {
            phase_ = CLOSING;
            getAnimation()->play(getRecord()->getClosingLabel());
        }
    }
    waitFor(REQUEST_INTERVAL);
    return true;
}

void AnimationWithSoundPerformer::animationPaused(PauseNotifyAnimation*) {
    if (getRecord() == nullptr)
        return;
    switch (phase_) {
    case OPENING:
        request_ = START_TALKING;
        break;
    case TALKING:
        // When the speech ended during a segment, soundAnimatorDone() left the closing to this
        // pause.
        if (speech_ == FINISHED)
            askForClosingLabel();
        else
            scheduleSegment();
        break;
    default:
        // After the closing label nothing is left to play.
        finish();
        break;
    }
}

void AnimationWithSoundPerformer::soundAnimatorDone() {
    speech_ = FINISHED;
    if (getAnimation() == nullptr || getAnimation()->isFinished())
        askForClosingLabel();
}

void AnimationWithSoundPerformer::askForClosingLabel() {
    // A segment still due must not play over the closing label or after the end.
    disarmTimer();
    if (getRecord() != nullptr && hasLabel(getRecord()->getClosingLabel()))
        request_ = PLAY_CLOSING;
    else
        finish();
}

bool AnimationWithSoundPerformer::isLipSyncing() const {
    return soundAnimator_ && soundAnimator_->isLipSyncing();
}
