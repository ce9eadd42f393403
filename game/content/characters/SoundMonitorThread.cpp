/*
 * Follows a sound in two phases: first it waits for the watched id to appear on the channel, then
 * for it to disappear. Each watch goes back to the first phase, even when the thread is already
 * running.
 */
#include "game/content/characters/SoundMonitorThread.h"

#include "framework/mm/sound/MMGenericSoundChannel.h"
#include "game/content/characters/SoundDoneNotify.h"

void SoundMonitorThread::watch(int32_t soundId) {
    seen_ = false;
    watchedId_ = soundId;
    if (getState() == IDLE)
        start();
}

bool SoundMonitorThread::playsWatchedSound() const {
    return channel_->isPlaying() && channel_->soundId() == watchedId_;
}

bool SoundMonitorThread::tellListener() {
    // Last: the listener may stop or restart this thread.
    listener_->soundDone(watchedId_);
    return false;
}

bool SoundMonitorThread::runBody() {
    if (getState() == FINISHING)
        return false;
    if (getState() == RUNNING) {
        if (!seen_) {
            if (!channel_->isPlaying()) {
                // A silent channel with a request pending has yet to begin; without one the sound
                // can no longer be awaited.
                if (!channel_->hasPlayRequest())
                    return tellListener();
            } else if (channel_->soundId() == watchedId_) {
                seen_ = true;
            } else {
                return tellListener();
            }
        } else if (!playsWatchedSound()) {
            return tellListener();
        }
    }
    waitFor(POLL_INTERVAL);
    return true;
}
