/*
 * Plays a sound and lets the monitor's callback end the performance at the character.
 */
#include "game/content/characters/SoundPerformer.h"

#include "framework/mm/stage/MMDestroy.h"
#include "game/content/characters/PerformerDoneNotify.h"
#include "game/content/characters/SoundMonitorThread.h"

SoundPerformer::SoundPerformer(MMStage* stage, PerformerDoneNotify* character,
                               SharedSoundChannel channel)
    : CharacterPerformer(stage, character, std::move(channel)),
      monitor_(new SoundMonitorThread(stage, getChannel(), this)) {}

SoundPerformer::~SoundPerformer() {
    MMDestroyThread(monitor_);
}

void SoundPerformer::start() {
    getChannel()->play(MMSoundReference(soundId_), false);
    monitor_->watch(soundId_);
}

void SoundPerformer::stop() {
    // With the monitor stopped first, the silence of the channel is not taken for the end of the
    // sound.
    monitor_->stop();
    getChannel()->stop();
}

// The id is not needed: the one monitor watches the sound this performer started.
void SoundPerformer::soundDone(int32_t) {
    character()->performerDone();
}
