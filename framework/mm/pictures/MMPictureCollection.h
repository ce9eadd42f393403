// The abstract collection of pictures addressed by a 16-bit index: sizes,
// depth and transparency, and the pixels lent out as a bitmap or an encoded
// image between a lock and an unlock. Registered in the picture registry
// under its number for as long as it lives (a number already taken is
// refused). Stage thread while the game runs, main thread before and after;
// no lock.
#pragma once

#include "framework/af/AFPalette.h"
#include "framework/mm/pictures/MMPictureResourceFile.h"
#include "framework/mm/resources/MMCollectionTable.h"
#include "framework/mm/resources/MMResourceCollection.h"
#include "framework/uu/UUPoint.h"

#include <cstdint>

class MMBitmap;
class MMEncodedImage;
class MMReferenceManager;

// Collection number in the high 16 bits, index in the low 16 bits; -1 for none.
using MMPictureId = int32_t;

class MMPictureCollection : public MMResourceCollection {
  public:
    explicit MMPictureCollection(uint16_t collectionNumber);
    ~MMPictureCollection() override;

    virtual MMPictureSize getSize(int16_t index) = 0;
    virtual int32_t getTransparencyMode(int16_t index) = 0;
    virtual int32_t getBitsPerPixel(int16_t index) = 0;
    // True for plain rows, false for an encoded image.
    virtual bool isBitmap(int16_t index) = 0;
    // On true the picture stays locked until unlock; palette (when not null)
    // receives the picture's colour table or null.
    virtual bool lockBitmap(int16_t index, MMBitmap& bitmap, const AFPalette** palette) = 0;
    virtual bool lockEncodedImage(int16_t index, MMEncodedImage& image,
                                  const AFPalette** palette) = 0;
    virtual void unlock(int16_t index) = 0;
    virtual MMReferenceManager* getReferenceManager() = 0;
    virtual void addReference(int16_t index);
    virtual void releaseReference(int16_t index);
    // Brings the picture into memory by locking it once.
    virtual void preload(int16_t index);
    virtual uint32_t unload(int16_t index);

    uint16_t collectionNumber() const { return collectionNumber_; }
    bool isRegistered() const;
    // Whether the index names a picture of the collection.
    bool isIndex(int32_t index);

  private:
    uint16_t collectionNumber_;
};

MMCollectionTable<MMPictureCollection>& MMPictureRegistry();
MMPictureCollection* MMPictureCollectionForId(MMPictureId id);
// -1 when the collection is null or not registered, or the index is -1.
MMPictureId MMPictureIdOf(MMPictureCollection* collection, int16_t index);
// Count one reference more or less on the picture; ids of no registered
// collection or beyond its pictures change nothing.
void MMAddPictureReference(MMPictureId id);
void MMReleasePictureReference(MMPictureId id);
void MMDeleteAllPictureCollections();
// The picture's transparency at a point of its own: 0 opaque to 255 fully
// transparent; 255 where there is no pixel or the picture cannot be read.
int32_t MMPictureTransparencyAt(MMPictureCollection* collection, int16_t index, UUPoint point);
