/*
 * Makes the single-buffer channel for one sound, at construction or later when the base asks,
 * reopening the sound from soundId_.
 */
#include "framework/mm/sound/MMArcadeSoundChannel.h"

#include "framework/mm/sound/MMSinglePagedPhysicalSoundChannel.h"
#include "framework/mm/sound/MMSoundSource.h"

MMArcadeSoundChannel::MMArcadeSoundChannel(MMSoundManager& manager, const MMSoundReference& sound)
    : MMLogicalSoundChannel(manager), soundId_(sound.getId()), duration_(sound.getDuration()) {
    if (suspendCount() == 0)
        attachPhysical(createPhysicalChannel());
}

MMPhysicalSoundChannel* MMArcadeSoundChannel::createPhysicalChannel() {
    MMSoundReference sound(soundId_);
    std::unique_ptr<MMSoundSource> source = sound.openStream();
    if (!source)
        return nullptr;
    // The source is destroyed on return, so the new channel may read it only while it is being
    // constructed.
    return new MMSinglePagedPhysicalSoundChannel(*this, *source, sound.getDecodedSize());
}
