/*
 * Ties a script collection to the registry for its lifetime and finds it again from a script id.
 */
#include "framework/mm/resources/MMScriptCollection.h"

MMCollectionTable<MMScriptCollection>& MMScriptRegistry() {
    static MMCollectionTable<MMScriptCollection> registry;
    return registry;
}

MMScriptCollection::MMScriptCollection(uint16_t collectionNumber)
    : collectionNumber_(collectionNumber) {
    MMScriptRegistry().add(this, collectionNumber);
}

MMScriptCollection::~MMScriptCollection() {
    MMScriptRegistry().remove(this, collectionNumber_);
}

bool MMScriptCollection::isRegistered() const {
    // Compares pointers because another collection may hold this number.
    return MMScriptRegistry().get(collectionNumber_) == this;
}

MMScriptCollection* MMScriptCollectionForId(uint32_t scriptId) {
    return MMScriptRegistry().get(static_cast<uint16_t>(scriptId >> 16));
}

void MMDeleteAllScriptCollections() {
    // The destructor removes the collection from the registry, so nth(0) yields the next one each
    // time.
    while (MMScriptCollection* collection = MMScriptRegistry().nth(0))
        delete collection;
}
