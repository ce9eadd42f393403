// A short sound on its own channel that posts an event when it has finished playing. Its
// holder plays it (stop the channel and the thread, play the channel from the start) and
// starts the thread only when it holds an event. Stage thread only; owns its channel and
// its copy of the event.
#pragma once

#include "framework/mm/sound/MMArcadeSoundChannel.h"
#include "framework/mm/stage/MMLightweightThread.h"
#include "game/flow/events/EMEvent.h"

#include <memory>
#include <optional>

class EventSound : public MMLightweightThread {
  public:
    EventSound(int32_t soundId, MMStage* stage, const EMEvent* event);
    ~EventSound() override;
    bool runBody() override;

    // Stops what plays, plays from the start and, with an event, waits for the end.
    void restart();
    // Stops the channel and the thread.
    void halt();
    bool hasEvent() const { return event_.has_value(); }
    MMArcadeSoundChannel& channel() { return *channel_; }

  private:
    std::unique_ptr<MMArcadeSoundChannel> channel_;
    std::optional<EMEvent> event_;
};
