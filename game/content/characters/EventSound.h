// A short sound with a channel of its own that posts an event to the current event queue
// when it has finished playing. It does not play by itself: its holder calls `restart`
// (or plays the channel and starts the thread itself). Stage thread only; owns its channel
// and its copy of the event.
#pragma once

#include "framework/mm/stage/MMLightweightThread.h"
#include "game/events/EMEvent.h"

#include <cstdint>
#include <optional>

class MMArcadeSoundChannel;

class EventSound : public MMLightweightThread {
  public:
    static constexpr int32_t POLL_INTERVAL = 20;

    EventSound(int32_t soundId, MMStage* stage, const EMEvent* event);
    ~EventSound() override;

    bool runBody() override;

    // Stops what plays, plays from the start and, with an event, waits for the end.
    void restart();

    MMArcadeSoundChannel* getChannel() const { return channel_; }
    bool hasEvent() const { return event_.has_value(); }

  private:
    MMArcadeSoundChannel* channel_;
    std::optional<EMEvent> event_;
};
