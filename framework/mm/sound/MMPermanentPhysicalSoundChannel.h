// A DirectSound buffer used as a ring that always plays looped, filled from a
// sound source by the write position. Base of the streamed channel. Stage
// thread and the refill, under the channel's lock; owns the buffer, not the
// source (the generic channel's).
#pragma once

#include "framework/mm/sound/MMPhysicalSoundChannel.h"

class MMSoundSource;

class MMPermanentPhysicalSoundChannel : public MMPhysicalSoundChannel {
  public:
    // A ring of ms of sound, rounded up to whole 4 KiB.
    MMPermanentPhysicalSoundChannel(MMLogicalSoundChannel& owner, MMSoundSource& source,
                                    uint32_t ms);

    bool isReady() override;
    // Fills the whole ring and plays it from its start (the offset is the source's).
    void startAt(int64_t offset) override;
    void stopBuffer() override;
    bool isLooping() override { return true; }

    // Fills from the write position up to end; whether all of it was filled.
    bool fillFromSource(uint32_t end, bool wait);
    void fillWithSilence(uint32_t end);

    // Bytes written ahead of the play cursor; the whole ring when the write
    // position has come round to the cursor.
    uint32_t queuedBytes();

    static uint32_t ringBytesFor(uint32_t format, uint32_t ms);
    uint32_t ringBytes() const { return ringBytes_; }
    uint32_t fillState() {
        Hold hold(*this);
        return fillState_;
    }

  protected:
    // The buffer from the write position up to end; never wraps, since end is
    // at most the ring's end.
    struct Locked {
        LPVOID part1 = nullptr;
        LPVOID part2 = nullptr;
        DWORD bytes1 = 0;
        DWORD bytes2 = 0;
    };
    // False when there is nothing up to end or the Lock fails.
    bool lockUpTo(uint32_t end, Locked& locked);
    void unlock(const Locked& locked);
    void advanceWrite(uint32_t bytes);

    MMSoundSource& source_;
    uint32_t ringBytes_;
    uint32_t fillState_ = 0; // 0 idle, 1 streaming, 2 draining with silence, 3 last pass
    uint32_t writePosition_ = 0;
    uint32_t endPosition_ = 0;
};
