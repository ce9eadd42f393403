/*
 * Streams the sound named by soundId_: play() records it and requests a start, and the base's
 * poll() then calls createPhysicalChannel() to open the source that the ring reads.
 */
#include "framework/mm/sound/MMGenericSoundChannel.h"

#include "framework/mm/sound/MMSoundSource.h"
#include "framework/mm/sound/MMStreamedPhysicalSoundChannel.h"

MMGenericSoundChannel::~MMGenericSoundChannel() {
    attachPhysical(nullptr); // it reads the source
}

void MMGenericSoundChannel::play(const MMSoundReference& sound, bool loop) {
    soundId_ = sound.getId();
    if (soundId_ == -1) {
        duration_ = 0;
        return;
    }
    duration_ = sound.getDuration();
    requestPlay(0, loop);
}

MMPhysicalSoundChannel* MMGenericSoundChannel::createPhysicalChannel() {
    // The physical channel goes before the source, because it holds a reference to the source and
    // must not outlive it.
    attachPhysical(nullptr);
    source_.reset(); // a streamed sound opens only while no other stream of it is open
    source_ = MMSoundReference(soundId_).openStream();
    if (!source_)
        return nullptr;
    return new MMStreamedPhysicalSoundChannel(*this, *source_, kRingMs);
}

void MMGenericSoundChannel::resetPlayState() {
    MMLogicalSoundChannel::resetPlayState();
    attachPhysical(nullptr);
    source_.reset();
}
