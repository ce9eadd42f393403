/*
 * Keeps a registry of collections by number and resolves picture ids through it. An id holds the
 * collection number in its upper 16 bits and the picture index in the lower 16. Collections enter
 * the registry on construction and leave it on destruction, so an id finds its collection only in
 * between. The reference functions and the transparency lookup work on top of this.
 */
#include "framework/mm/pictures/MMPictureCollection.h"

#include "framework/mm/pictures/MMBitmap.h"
#include "framework/mm/pictures/MMEncodedImage.h"
#include "framework/mm/resources/MMReferenceManager.h"

MMCollectionTable<MMPictureCollection>& MMPictureRegistry() {
    // Built on first use, so it exists even for a collection constructed during static
    // initialisation.
    static MMCollectionTable<MMPictureCollection> registry;
    return registry;
}

MMPictureCollection::MMPictureCollection(uint16_t collectionNumber)
    : collectionNumber_(collectionNumber) {
    MMPictureRegistry().add(this, collectionNumber);
}

MMPictureCollection::~MMPictureCollection() {
    MMPictureRegistry().remove(this, collectionNumber_);
}

bool MMPictureCollection::isRegistered() const {
    // Comparing with this gives false when the number leads to another collection.
    return MMPictureRegistry().get(collectionNumber_) == this;
}

bool MMPictureCollection::isIndex(int32_t index) {
    MMReferenceManager* manager = getReferenceManager();
    // A collection without a reference manager has no valid index. addReference and
    // releaseReference use the manager untested, so callers ask here first.
    return manager && index >= 0 && index < manager->getCount();
}

void MMPictureCollection::addReference(int16_t index) {
    getReferenceManager()->addRef(index);
}

void MMPictureCollection::releaseReference(int16_t index) {
    getReferenceManager()->release(index);
}

void MMPictureCollection::preload(int16_t index) {
    MMBitmap bitmap;
    MMEncodedImage image;
    bool locked = isBitmap(index) ? lockBitmap(index, bitmap, nullptr)
                                  : lockEncodedImage(index, image, nullptr);
    // The lock is given back at once; a failed lock must not be unlocked.
    if (locked)
        unlock(index);
}

uint32_t MMPictureCollection::unload(int16_t) {
    return 0;
}

MMPictureCollection* MMPictureCollectionForId(MMPictureId id) {
    return MMPictureRegistry().get(static_cast<uint16_t>(static_cast<uint32_t>(id) >> 16));
}

MMPictureId MMPictureIdOf(MMPictureCollection* collection, int16_t index) {
    // The registry is asked before the collection is dereferenced, so a pointer to a deleted
    // collection is not followed.
    if (!collection || !MMPictureRegistry().contains(collection) || index < 0)
        return -1;
    // Collection 2 with index 5 gives 0x00020005.
    return static_cast<MMPictureId>(uint32_t{collection->collectionNumber()} << 16 |
                                    static_cast<uint16_t>(index));
}

void MMAddPictureReference(MMPictureId id) {
    // -1 means no picture; split like any other id it would name collection 0xFFFF.
    MMPictureCollection* collection = id == -1 ? nullptr : MMPictureCollectionForId(id);
    auto index = static_cast<int16_t>(id & 0xFFFF);
    if (collection && collection->isIndex(index))
        collection->addReference(index);
}

void MMReleasePictureReference(MMPictureId id) {
    MMPictureCollection* collection = id == -1 ? nullptr : MMPictureCollectionForId(id);
    auto index = static_cast<int16_t>(id & 0xFFFF);
    if (collection && collection->isIndex(index))
        collection->releaseReference(index);
}

void MMDeleteAllPictureCollections() {
    // Each destructor removes its collection from the registry, which is what moves nth(0) on and
    // ends the loop.
    while (MMPictureCollection* collection = MMPictureRegistry().nth(0))
        delete collection;
}

namespace {

uint8_t transparencyOfEntry(const AFPalette* palette, uint8_t value) {
    return palette->entries()[value].reserved;
}

} // namespace

int32_t MMPictureTransparencyAt(MMPictureCollection* collection, int16_t index, UUPoint point) {
    int32_t mode = collection->getTransparencyMode(index);
    // An opaque picture answers 0 for any point, even one outside it; in the other modes an
    // outside point is fully transparent.
    if (mode == 0)
        return 0;
    auto x = static_cast<int16_t>(point.x), y = static_cast<int16_t>(point.y);
    MMPictureSize size = collection->getSize(index);
    if (x < 0 || y < 0 || x >= size.width || y >= size.height)
        return 255;
    // Colour key mode depends on index 0 alone, so no palette is requested for it.
    bool wantPalette = mode != 1;
    const AFPalette* palette = nullptr;
    int32_t result = 255;
    if (collection->isBitmap(index)) {
        MMBitmap bitmap;
        if (!collection->lockBitmap(index, bitmap, wantPalette ? &palette : nullptr))
            return 255;
        // A bitmap is addressed in its own bounds, which need not start at zero, while an encoded
        // image below takes the point directly.
        const uint8_t* pixel = bitmap.pixelAddress(bitmap.bounds.left + x, bitmap.bounds.top + y);
        if (bitmap.bitsPerPixel != 8)
            result = pixel[3];
        else if (*pixel == 0)
            result = 255;
        else
            result = wantPalette ? (palette ? transparencyOfEntry(palette, *pixel) : 255) : 0;
    } else {
        MMEncodedImage image;
        if (!collection->lockEncodedImage(index, image, wantPalette ? &palette : nullptr))
            return 255;
        const uint8_t* pixel = image.pixelAddress(UUPoint{x, y});
        if (!pixel)
            result = 255;
        else if (image.bitsPerPixel != 8)
            result = pixel[3];
        else if (wantPalette)
            result = palette ? transparencyOfEntry(palette, *pixel) : 255;
        else
            result = *pixel != 0 ? 0 : 255;
    }
    // Unlocking comes last because pixel and palette refer to the locked picture.
    collection->unlock(index);
    return result;
}
