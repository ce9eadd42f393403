// Watches a sound channel every 20 ms and tells its listener once when the watched sound
// has ended: the channel stopped, or plays another sound. Stage thread only; owns nothing.
#pragma once

#include "framework/mm/stage/MMLightweightThread.h"

#include <cstdint>

class MMGenericSoundChannel;
class SoundDoneNotify;

class SoundMonitorThread : public MMLightweightThread {
  public:
    static constexpr int32_t POLL_INTERVAL = 20;

    SoundMonitorThread(MMStage* stage, MMGenericSoundChannel* channel, SoundDoneNotify* listener)
        : MMLightweightThread("SoundMonitorThread", stage), channel_(channel), listener_(listener) {
    }

    // Watches the sound from now on; starts the thread unless it is queued.
    void watch(int32_t soundId);
    bool runBody() override;

    int32_t getWatchedId() const { return watchedId_; }

  private:
    bool playsWatchedSound() const;
    bool tellListener();

    MMGenericSoundChannel* channel_;
    SoundDoneNotify* listener_;
    int32_t watchedId_ = -1;
    bool seen_ = false;
};
