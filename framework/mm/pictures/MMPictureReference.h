// How users hold a picture: a counted resource reference plus the picture's
// collection, forwarding the collection's operations. A reference made from
// an id whose collection is not registered, or whose index is beyond the
// collection's pictures, is empty. Copying takes another count. Stage thread
// while the game runs; no lock.
#pragma once

#include "framework/mm/pictures/MMPictureCollection.h"
#include "framework/mm/resources/MMResourceReference.h"

class MMPictureReference {
  public:
    MMPictureReference() = default;
    explicit MMPictureReference(MMPictureId id);
    MMPictureReference(const MMPictureReference& other) = default;
    MMPictureReference& operator=(const MMPictureReference& other) = default;

    void initEmpty();
    // Copy construction of a reference held in place.
    void copyFrom(const MMPictureReference& other) { *this = other; }
    // Drops the count; the collection pointer stays.
    void clear() { reference_.clear(); }

    bool isEmpty() const { return reference_.isEmpty(); }
    MMPictureId getId() const;
    MMPictureCollection* collection() const { return collection_; }
    int16_t index() const { return reference_.index(); }

    // These need a non-empty reference.
    MMPictureSize getSize() const { return collection_->getSize(index()); }
    int32_t getTransparencyMode() const { return collection_->getTransparencyMode(index()); }
    bool isBitmap() const { return collection_->isBitmap(index()); }
    bool lockBitmap(MMBitmap& bitmap, const AFPalette** palette) const {
        return collection_->lockBitmap(index(), bitmap, palette);
    }
    bool lockEncodedImage(MMEncodedImage& image, const AFPalette** palette) const {
        return collection_->lockEncodedImage(index(), image, palette);
    }
    void unlock() const { collection_->unlock(index()); }
    // 0 opaque to 255 transparent at a point of the picture.
    int32_t isOpaqueAt(UUPoint point) const {
        return MMPictureTransparencyAt(collection_, index(), point);
    }

  private:
    MMResourceReference reference_;
    MMPictureCollection* collection_ = nullptr;
};
