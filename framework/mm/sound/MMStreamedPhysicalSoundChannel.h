// A ring buffer that streams a sound: filled whole when it starts, then kept
// ahead of the play cursor by a refill task on the read-ahead pulse thread;
// when the source ends it plays out the rest, then silence, and stops. The
// refill runs under the channel's lock. Owns its refill task.
#pragma once

#include "framework/mm/sound/MMPermanentPhysicalSoundChannel.h"

class WinMMStreamedPhysicalSoundChannelTask;

class MMStreamedPhysicalSoundChannel : public MMPermanentPhysicalSoundChannel {
  public:
    static constexpr int32_t kNever = 0x7FFFFFFF;
    // While the rest of the ring plays out there is nothing to read: a pass
    // every 10 ms follows the cursor closely enough without keeping the
    // read-ahead thread busy for the ring's whole length.
    static constexpr int32_t kDrainingDelay = 10;

    MMStreamedPhysicalSoundChannel(MMLogicalSoundChannel& owner, MMSoundSource& source,
                                   uint32_t ms);
    ~MMStreamedPhysicalSoundChannel() override;

    // Seeks the source to the offset (within the sound's length when it
    // loops), fills the ring and starts the refill task.
    void startAt(int64_t offset) override;
    void beforeRelease() override;

    // One refill pass; the milliseconds until the next (0 at once, kNever).
    int32_t refill();

  private:
    void seekSource(int64_t offset);
    void stopRefillTask();

    WinMMStreamedPhysicalSoundChannelTask* task_ = nullptr;
    bool loopsSound_ = false; // the owner's loop flag when the sound started
};
