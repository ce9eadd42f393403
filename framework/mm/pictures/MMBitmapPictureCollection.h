// The pictures the game makes at run time (pack pictures converted to plain
// rows), used like any other picture by id and reference. Each picture is
// copied into a block of the collection's cache and, when there is a backing
// file, also written there, so the cache may evict it and read it back later;
// a picture that has no copy in the file (no backing file could be made, or
// the write failed) stays pinned in memory instead. A picture lives while
// references to it exist; when none is left the backing file is cut back to
// nothing. The first failure of the backing file is told on standard error, naming the
// file and the system's reason. Stage thread (main thread at construction and
// destruction); no lock.
#pragma once

#include "framework/mm/pictures/MMBitmapBackingFile.h"
#include "framework/mm/pictures/MMBitmapPictureManager.h"
#include "framework/mm/pictures/MMPictureCollection.h"
#include "framework/mm/pictures/MMPictureReference.h"
#include "framework/mm/resources/MMResourceCache.h"
#include "framework/mm/resources/MMStandardResourceHelper.h"
#include "framework/uu/UUPath.h"
#include "framework/uu/UUPointerArray.h"

class MMBitmapPictureCollection : public MMPictureCollection {
  public:
    // A backing file is made in the folder when it is set (the per-user data
    // folder in the game); fileName names it while a unique name is needed.
    MMBitmapPictureCollection(int16_t capacity, uint16_t collectionNumber, const UUPath& folder,
                              const char* fileName);
    ~MMBitmapPictureCollection() override;

    // The first record not in use, or -1.
    int16_t findFreeSlot() const;
    // Copies the bitmap (and the 1024-byte palette, when given) into record
    // index and returns the picture's first reference; empty when index is -1
    // or in use, the bitmap is not valid, or no memory could be had.
    MMPictureReference addPicture(int16_t index, const MMBitmap& source, const AFPalette* palette);

    bool beginLoadAll() override { return helper_.beginLoadAll(); }
    void endLoadAll(bool keep) override { helper_.endLoadAll(keep); }
    void purgeUnused() override { helper_.purgeUnused(); }
    MMPictureSize getSize(int16_t index) override;
    int32_t getTransparencyMode(int16_t index) override;
    int32_t getBitsPerPixel(int16_t index) override;
    bool isBitmap(int16_t) override { return true; }
    bool lockBitmap(int16_t index, MMBitmap& bitmap, const AFPalette** palette) override;
    // Every picture here is plain rows.
    bool lockEncodedImage(int16_t, MMEncodedImage&, const AFPalette**) override { return false; }
    void unlock(int16_t index) override;
    MMReferenceManager* getReferenceManager() override { return &manager_; }
    void addReference(int16_t index) override;
    void releaseReference(int16_t index) override;

    // Helper operations of the load-all pass.
    bool reserveBlock(int32_t index);
    bool reload(int32_t index);

    int16_t capacity() const { return capacity_; }
    int32_t referenceCount(int32_t index) const;
    bool hasBackingFile() const { return backingFile_.isOpen(); }
    uint64_t backingFileSize() const { return backingFile_.size(); }
    // Where the picture is kept in the backing file; -1 when it has no copy there.
    int64_t fileOffset(int16_t index) const;
    MMResourceCache& cache() { return cache_; }

  private:
    struct Record {
        uint8_t inUse;
        uint16_t referenceCount;
        uint32_t rowStride;
        uint32_t bitsPerPixel;
        uint32_t format;
        uint32_t transparencyMode;
        int32_t width;
        int32_t height;
        uint8_t hasPalette;
        uint8_t inFile; // a copy is kept at fileOffset
        uint32_t fileOffset;
        uint32_t dataSize;
    };
    bool isInUse(int32_t index) const {
        return index >= 0 && index < capacity_ && records_[index].inUse;
    }
    // The lowest offset where size bytes overlap no picture kept in the file.
    uint32_t firstFitOffset(uint32_t size) const;
    // Tells standard error of the backing file's failure and what follows, once.
    void reportBackingFileFailure(const char* consequence);

    MMResourceCache cache_;
    MMBitmapPictureManager manager_;
    MMStandardResourceHelper<MMBitmapPictureCollection> helper_;
    int16_t capacity_;
    UUArray<Record> records_;
    MMBitmapBackingFile backingFile_;
    bool backingFileReported_ = false;
};
