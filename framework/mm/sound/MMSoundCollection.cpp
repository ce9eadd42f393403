/*
 * Keeps the table from collection numbers to live collections and uses it to turn sound ids back
 * into collections. Constructor and destructor maintain the table; the reference functions split
 * an id and pass the index to the collection's reference manager. Ids that lead to no collection
 * are ignored.
 */
#include "framework/mm/sound/MMSoundCollection.h"

#include "framework/mm/resources/MMReferenceManager.h"

MMCollectionTable<MMSoundCollection>& MMSoundRegistry() {
    static MMCollectionTable<MMSoundCollection> registry;
    return registry;
}

MMSoundCollection::MMSoundCollection(uint16_t collectionNumber)
    : collectionNumber_(collectionNumber) {
    MMSoundRegistry().add(this, collectionNumber);
}

MMSoundCollection::~MMSoundCollection() {
    MMSoundRegistry().remove(this, collectionNumber_);
}

bool MMSoundCollection::isRegistered() const {
    // A collection whose number was refused finds another one, or none, under it.
    return MMSoundRegistry().get(collectionNumber_) == this;
}

MMSoundCollection* MMFindSoundCollection(uint16_t number) {
    return MMSoundRegistry().get(number);
}

int32_t MMMakeSoundId(MMSoundCollection* collection, int16_t index) {
    if (collection == nullptr || !collection->isRegistered())
        return -1;
    // Collection 3, index 5 gives 0x00030005. The 16-bit cast keeps a negative index from spilling
    // its sign into the number.
    return static_cast<int32_t>((static_cast<uint32_t>(collection->collectionNumber()) << 16) |
                                static_cast<uint16_t>(index));
}

void MMDeleteAllSoundCollections() {
    // Each destructor takes its collection out of the table, so entry 0 is the next one until none
    // is left.
    while (MMSoundCollection* collection = MMSoundRegistry().nth(0))
        delete collection;
}

namespace {

MMReferenceManager* managerOf(int32_t soundId) {
    if (soundId == -1)
        return nullptr;
    // The cast drops the sign bits that the shift brings in for numbers from 0x8000 up: 0x80010002
    // gives 0x8001.
    MMSoundCollection* collection = MMFindSoundCollection(static_cast<uint16_t>(soundId >> 16));
    return collection ? collection->getReferenceManager() : nullptr;
}

} // namespace

void MMAddSoundReference(int32_t soundId) {
    if (MMReferenceManager* manager = managerOf(soundId))
        manager->addRef(soundId & 0xFFFF);
}

void MMReleaseSoundReference(int32_t soundId) {
    if (MMReferenceManager* manager = managerOf(soundId))
        manager->release(soundId & 0xFFFF);
}
