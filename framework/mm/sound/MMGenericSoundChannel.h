// A channel for any sound: it streams the sound through a 1.5 s ring that
// the read-ahead pulse thread refills, so a long piece needs no more memory
// than a short one. Stage thread; owns the current sound source and, through
// the base, the physical channel that reads it.
#pragma once

#include "framework/mm/sound/MMLogicalSoundChannel.h"
#include "framework/mm/sound/MMSoundReference.h"
#include "framework/mm/sound/MMSoundSource.h"

#include <memory>

class MMGenericSoundChannel : public MMLogicalSoundChannel {
  public:
    static constexpr uint32_t kRingMs = 1500;

    explicit MMGenericSoundChannel(MMSoundManager& manager) : MMLogicalSoundChannel(manager) {}
    ~MMGenericSoundChannel() override;

    // Plays the sound from its start; an empty reference requests nothing.
    void play(const MMSoundReference& sound, bool loop);

    MMPhysicalSoundChannel* createPhysicalChannel() override;
    // Drops the physical channel and the source as well.
    void resetPlayState() override;
    // Over once the clock reaches the duration.
    bool reachedEnd() override { return elapsed() >= static_cast<uint32_t>(duration_); }

    int32_t soundId() const { return soundId_; }
    int32_t duration() const { return duration_; }

  private:
    int32_t soundId_ = -1;
    int32_t duration_ = 0;
    std::unique_ptr<MMSoundSource> source_;
};
