// A channel for one short effect: the whole sound is decoded once into a
// static buffer, kept between plays and replayed without reading. Stage
// thread; owns its physical channel (through the base).
#pragma once

#include "framework/mm/sound/MMLogicalSoundChannel.h"
#include "framework/mm/sound/MMSoundReference.h"

class MMArcadeSoundChannel : public MMLogicalSoundChannel {
  public:
    // Makes the buffer at once unless sound is suspended.
    MMArcadeSoundChannel(MMSoundManager& manager, const MMSoundReference& sound);

    void play(bool loop) { requestPlay(0, loop); }

    MMPhysicalSoundChannel* createPhysicalChannel() override;
    // Over once the clock passes the duration.
    bool reachedEnd() override { return elapsed() > static_cast<uint32_t>(duration_); }

    int32_t soundId() const { return soundId_; }
    int32_t duration() const { return duration_; }

  private:
    int32_t soundId_;
    int32_t duration_;
};
