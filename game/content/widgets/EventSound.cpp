/*
 * Plays a sound and, when it holds an event, polls the channel from a stage thread until the sound
 * has ended, then posts the event once. A restart drops a run still in progress, with its unposted
 * event, before playing again.
 */
#include "game/content/widgets/EventSound.h"

#include "framework/mm/stage/MMStage.h"
#include "game/flow/events/EMEventQueue.h"

namespace {
constexpr int32_t POLL_MS = 20;
} // namespace

EventSound::EventSound(int32_t soundId, MMStage* stage, const EMEvent* event)
    : MMLightweightThread("EventSound", stage),
      channel_(std::make_unique<MMArcadeSoundChannel>(*stage->getSoundManager(),
                                                      MMSoundReference(soundId))) {
    if (event != nullptr)
        event_ = *event;
}

EventSound::~EventSound() {
    halt();
}

bool EventSound::runBody() {
    switch (getState()) {
    case QUEUED:
        waitFor(POLL_MS);
        return true;
    case RUNNING:
        if (channel_->isPlaying()) {
            waitFor(POLL_MS);
            return true;
        }
        // Needs no test for an event, because restart starts the thread only when there is one.
        EMEventQueue::postToCurrent(*event_);
        return false;
    default:
        return false;
    }
}

void EventSound::restart() {
    halt();
    channel_->play(false);
    if (event_)
        start();
}

void EventSound::halt() {
    channel_->stop();
    if (getState() != IDLE)
        stop();
}
