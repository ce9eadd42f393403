/*
 * Passes reference calls on by way of picture ids and reads the count and capacity straight from
 * the collection, so the collection's records stay the only store of counts.
 */
#include "framework/mm/pictures/MMBitmapPictureManager.h"

#include "framework/mm/pictures/MMBitmapPictureCollection.h"

int32_t MMBitmapPictureManager::getCount() {
    return collection_.capacity();
}

void MMBitmapPictureManager::addRef(int32_t index) {
    MMAddPictureReference(MMPictureIdOf(&collection_, static_cast<int16_t>(index)));
}

void MMBitmapPictureManager::release(int32_t index) {
    MMReleasePictureReference(MMPictureIdOf(&collection_, static_cast<int16_t>(index)));
}

int32_t MMBitmapPictureManager::getRefCount(int32_t index) {
    return collection_.referenceCount(index);
}
