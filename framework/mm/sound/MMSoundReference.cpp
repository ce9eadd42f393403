/*
 * Turns a sound id into a resource reference plus its collection, and passes each lookup on only
 * after live() has checked the registry again, so a lookup made after the collection was
 * unregistered gets the empty answer.
 */
#include "framework/mm/sound/MMSoundReference.h"

#include "framework/mm/sound/MMLipSyncData.h"
#include "framework/mm/sound/MMSoundCollection.h"
#include "framework/mm/sound/MMSoundSource.h"

MMSoundReference::MMSoundReference(int32_t soundId) {
    if (soundId == -1)
        return;
    // The upper 16 bits of the id pick the collection and the lower 16 the sound: 0x00030005 is
    // sound 5 of collection 3.
    MMSoundCollection* collection = MMFindSoundCollection(static_cast<uint16_t>(soundId >> 16));
    if (collection == nullptr)
        return;
    collection_ = collection;
    set(collection->getReferenceManager(), soundId & 0xFFFF);
}

// collection_ stays set after the collection has gone, so methods here test live() before they use
// the pointer.
MMSoundCollection* MMSoundReference::live() const {
    return collection_ && !isEmpty() && MMSoundRegistry().contains(collection_) ? collection_
                                                                                : nullptr;
}

int32_t MMSoundReference::getId() const {
    return live() ? MMMakeSoundId(collection_, index()) : -1;
}

int32_t MMSoundReference::getDuration() const {
    return live() ? collection_->getSoundDuration(index()) : 0;
}

int32_t MMSoundReference::getDecodedSize() const {
    return live() ? collection_->getDecodedSize(index()) : 0;
}

bool MMSoundReference::hasLipSync() const {
    return live() && collection_->hasLipSync(index());
}

std::unique_ptr<MMSoundSource> MMSoundReference::openStream() const {
    return live() ? collection_->openSoundStream(index()) : nullptr;
}

void MMSoundReference::getLipSync(MMLipSyncData& out) const {
    if (live())
        collection_->loadLipSync(out, index());
    else
        out = MMLipSyncData();
}
