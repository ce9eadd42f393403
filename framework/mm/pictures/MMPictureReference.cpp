/*
 * Turns a picture id into a counted reference and back, staying empty when the id names no
 * picture.
 */
#include "framework/mm/pictures/MMPictureReference.h"

MMPictureReference::MMPictureReference(MMPictureId id) {
    if (id == -1)
        return;
    MMPictureCollection* collection = MMPictureCollectionForId(id);
    // The low 16 bits are the index: 0x00030005 gives index 5.
    auto index = static_cast<int16_t>(id & 0xFFFF);
    if (!collection || !collection->isIndex(index))
        return;
    collection_ = collection;
    reference_.set(collection->getReferenceManager(), index);
}

void MMPictureReference::initEmpty() {
    reference_.clear();
    collection_ = nullptr;
}

MMPictureId MMPictureReference::getId() const {
    return reference_.isEmpty() ? -1 : MMPictureIdOf(collection_, index());
}
