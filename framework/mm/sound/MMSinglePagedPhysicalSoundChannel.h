// A whole decoded sound in one static DirectSound buffer, filled once when
// the channel is made; replayed without reading or decoding. Stage thread;
// owns the buffer (the source is only read while the channel is made).
#pragma once

#include "framework/mm/sound/MMPhysicalSoundChannel.h"

class MMSoundManager;
class MMSoundSource;

class MMSinglePagedPhysicalSoundChannel : public MMPhysicalSoundChannel {
  public:
    MMSinglePagedPhysicalSoundChannel(MMLogicalSoundChannel& owner, MMSoundSource& source,
                                      int32_t decodedBytes);

    // Looped: the offset within the sound; once: nothing plays from its end on.
    void startAt(int64_t offset) override;
    void stopLooping() override;
    bool isReady() override { return buffer_ != nullptr; }

  private:
    uint32_t pageBytes_;
};
