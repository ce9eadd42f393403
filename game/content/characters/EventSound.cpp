/*
 * Plays a sound and, when it holds an event, polls the channel from its own thread until playback
 * is over, then posts the event.
 */
#include "game/content/characters/EventSound.h"

#include "framework/mm/sound/MMArcadeSoundChannel.h"
#include "framework/mm/stage/MMDestroy.h"
#include "framework/mm/stage/MMStage.h"
#include "game/events/EMEventQueue.h"

EventSound::EventSound(int32_t soundId, MMStage* stage, const EMEvent* event)
    : MMLightweightThread("EventSound", stage),
      channel_(new MMArcadeSoundChannel(*stage->getSoundManager(), MMSoundReference(soundId))) {
    if (event != nullptr)
        event_ = *event;
}

EventSound::~EventSound() {
    // The thread stops before its channel is destroyed, because runBody reads the channel.
    if (getState() != IDLE)
        stop();
    MMDestroySoundChannel(channel_);
}

bool EventSound::runBody() {
    // A pending play request counts as playing; otherwise the event could be posted before the
    // sound had begun.
    if (getState() == QUEUED ||
        (getState() == RUNNING && (channel_->isPlaying() || channel_->hasPlayRequest()))) {
        waitFor(POLL_INTERVAL);
        return true;
    }
    if (getState() == RUNNING && event_)
        EMEventQueue::postToCurrent(*event_);
    return false;
}

void EventSound::restart() {
    channel_->stop();
    if (getState() != IDLE)
        stop();
    channel_->play(false);
    if (event_)
        start();
}
