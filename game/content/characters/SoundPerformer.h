// Plays one sound of a character on the shared channel and reports the end of the
// performance when a monitor sees the sound end. Stage thread only; owns the monitor.
#pragma once

#include "game/content/characters/CharacterPerformer.h"
#include "game/content/characters/SoundDoneNotify.h"

#include <cstdint>

class SoundMonitorThread;

class SoundPerformer : public CharacterPerformer, public SoundDoneNotify {
  public:
    SoundPerformer(MMStage* stage, PerformerDoneNotify* character, SharedSoundChannel channel);
    ~SoundPerformer() override;

    // Plays the sound once from its start and watches it.
    void start() override;
    // Stops the monitor (no report follows) and the channel.
    void stop() override;
    void soundDone(int32_t soundId) override;

    void setSound(int32_t soundId) { soundId_ = soundId; }
    int32_t getSound() const { return soundId_; }
    const SoundMonitorThread* getMonitor() const { return monitor_; }

  private:
    SoundMonitorThread* monitor_;
    int32_t soundId_ = -1;
};
