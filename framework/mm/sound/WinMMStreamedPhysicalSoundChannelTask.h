// The refill task of a streamed sound channel: a pulse task on the sound
// read-ahead manager whose pulse is the channel's refill. Made and removed by
// the channel on the stage thread; pulsed on the read-ahead thread.
#pragma once

#include "framework/af/AFPulseTask.h"

class MMStreamedPhysicalSoundChannel;

class WinMMStreamedPhysicalSoundChannelTask : public AFPulseTask {
  public:
    explicit WinMMStreamedPhysicalSoundChannelTask(MMStreamedPhysicalSoundChannel& channel)
        : channel_(channel) {}

    int32_t pulse() override;

    // A new task for the channel, added to the read-ahead manager; null
    // without a manager (the channel is then refilled by hand).
    static WinMMStreamedPhysicalSoundChannelTask* start(MMStreamedPhysicalSoundChannel& channel);
    // Removes the task from its manager, after any pulse under way, and deletes it.
    static void stop(WinMMStreamedPhysicalSoundChannelTask* task);

  private:
    MMStreamedPhysicalSoundChannel& channel_;
};
