/*
 * Starts and silences a speech by handing a channel to the lip-sync thread. A start goes through
 * stop first, so the old channel falls silent before its pointer is replaced.
 */
#include "game/content/characters/SoundAnimator.h"

#include "framework/mm/sound/MMGenericSoundChannel.h"
#include "framework/mm/stage/MMBaseScene.h"
#include "framework/mm/stage/MMDestroy.h"
#include "game/content/characters/LipsAnimationThread.h"

SoundAnimator::SoundAnimator(MMBaseScene* scene, MMAnimationMolecule* animation,
                             SoundAnimatorDoneNotify* listener)
    : scene_(scene), thread_(new LipsAnimationThread(scene->getStage(), animation, listener)) {}

SoundAnimator::~SoundAnimator() {
    MMDestroyThread(thread_);
}

void SoundAnimator::start(MMGenericSoundChannel* channel, const MMSoundReference& sound) {
    stop();
    channel_ = channel;
    thread_->start(sound, channel);
}

void SoundAnimator::stop() {
    if (channel_ != nullptr && channel_->isPlaying())
        channel_->stop();
    // This sets a flag that the thread reads at its next run, so isLipSyncing can still be true
    // right after a stop.
    thread_->requestStop();
}

int32_t SoundAnimator::getPriority() const {
    return thread_ != nullptr ? thread_->getPriority() : 0;
}

bool SoundAnimator::isLipSyncing() const {
    return thread_->getState() != LipsAnimationThread::IDLE;
}
