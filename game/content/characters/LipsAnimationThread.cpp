/*
 * Plays a sound and moves a character's mouth to its lip-sync levels. The first run finds the
 * mouth picture, the second starts the sound, and later ones sample the level at the elapsed
 * position and show the rest picture's id plus a shape from 0 to 4. When playback ends, the rest
 * picture returns and the listener is told.
 */
#include "game/content/characters/LipsAnimationThread.h"

#include "framework/mm/animation/MMAnimationMolecule.h"
#include "framework/mm/sound/MMGenericSoundChannel.h"
#include "framework/mm/stage/MMPictureBasedVisual.h"
#include "game/content/characters/SoundAnimatorDoneNotify.h"

#include <algorithm>

namespace {

constexpr int32_t kThresholds[] = {4, 9, 23, 128};

} // namespace

int32_t LipsAnimationThread::shapeForLevel(int32_t level) {
    // Reads the level as an unsigned byte, so -1 counts as 255 and gives shape 4. A level of 10
    // passes 4 and 9 but not 23, giving shape 2.
    const int32_t unsignedLevel = level & 0xFF;
    int32_t shape = 0;
    while (shape < 4 && unsignedLevel >= kThresholds[shape])
        ++shape;
    return shape;
}

void LipsAnimationThread::start(const MMSoundReference& sound, MMGenericSoundChannel* channel) {
    sound_ = sound;
    channel_ = channel;
    hasLevels_ = sound_.hasLipSync();
    levels_ = MMLipSyncData();
    if (hasLevels_)
        sound_.getLipSync(levels_);
    stopRequested_ = false;
    started_ = false;
    if (getState() != IDLE)
        stop();
    setPriority(getPriority() + 1000);
    MMAbstractThread::start();
}

bool LipsAnimationThread::runBody() {
    if (stopRequested_ || getState() == FINISHING)
        return false;
    if (getState() == QUEUED) {
        // Without a mouth channel the sound still plays and only the movement is left out. The
        // cast relies on that channel holding a picture-based visual.
        mouth_ =
            animation_->getPictureChannelCount() > MOUTH_CHANNEL
                ? static_cast<MMPictureBasedVisual*>(animation_->getChannelVisual(MOUTH_CHANNEL))
                : nullptr;
        waitFor(0);
        return true;
    }
    if (!started_) {
        channel_->play(sound_, false);
        started_ = true;
        waitFor(0);
        return true;
    }
    if (!channel_->isPlaying() && !channel_->hasPlayRequest()) {
        // Last: the listener may delete this thread.
        restMouth();
        return false;
    }
    if (mouth_ != nullptr && hasLevels_ && channel_->isPlaying())
        setMouth();
    waitFor(SAMPLE_INTERVAL);
    return true;
}

void LipsAnimationThread::setMouth() {
    const int32_t shown = mouth_->getPicture().getId();
    // A picture this thread did not set came from elsewhere, so it becomes the new rest picture
    // from which shapes are counted.
    if (shown != lastSet_)
        restPicture_ = shown;
    if (restPicture_ == -1)
        return;
    const int32_t duration = sound_.getDuration();
    const auto elapsed = static_cast<int32_t>(channel_->elapsed());
    // A sound that reports no duration is sampled where it stands.
    const int32_t position = duration > 0 ? elapsed % duration : elapsed;
    const int32_t candidate = shapeForLevel(levels_.getLevel(position));
    // The mouth moves at most one shape per sample: from 0 with a candidate of 4 it shows 1 first.
    shape_ = std::clamp(candidate, shape_ - 1, shape_ + 1);
    lastSet_ = restPicture_ + shape_;
    show(lastSet_);
}

void LipsAnimationThread::restMouth() {
    if (restPicture_ != -1 && mouth_ != nullptr)
        show(restPicture_);
    // The listener is told even when there was no mouth to reset.
    if (listener_ != nullptr)
        listener_->soundAnimatorDone();
}

void LipsAnimationThread::show(int32_t pictureId) {
    mouth_->setPicture(MMPictureReference(pictureId));
    mouth_->invalidate();
}
