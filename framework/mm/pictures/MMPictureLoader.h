// The picture collection of one picture resource file, which it owns and keeps
// open: pictures are read into its resource cache on first lock or in a
// scene's load-all pass, unpacked from LZO1X when compressed and byte-swapped
// when the file is big-endian. A picture whose data do not describe it (a
// short plain picture, a stream that does not unpack to exactly its stated
// size, an encoded block that does not validate, an 8-bit picture without a
// palette, a shared palette that does not exist) is never lent out. Stage
// thread while the game runs, main thread before and after; no lock.
#pragma once

#include "framework/mm/pictures/MMPictureCollection.h"
#include "framework/mm/pictures/MMPictureResourceFile.h"
#include "framework/mm/resources/MMResourceCache.h"
#include "framework/mm/resources/MMStandardReferenceManager.h"
#include "framework/mm/resources/MMStandardResourceHelper.h"
#include "framework/uu/UUPath.h"

class MMImageDescription;

class MMPictureLoader : public MMPictureCollection {
  public:
    // Opens the file and makes its loader; null with the error state set when
    // the file cannot be read or its collection number is already in use.
    static MMPictureLoader* open(const UUPath& folder, const char* name, bool loadNames);

    // Takes ownership of an open file.
    MMPictureLoader(MMPictureResourceFile* file, uint16_t collectionNumber, int32_t pictureCount);
    ~MMPictureLoader() override;

    bool beginLoadAll() override { return helper_.beginLoadAll(); }
    void endLoadAll(bool keep) override;
    void purgeUnused() override { helper_.purgeUnused(); }

    MMPictureSize getSize(int16_t index) override { return file_->size(index); }
    int32_t getTransparencyMode(int16_t index) override { return file_->transparencyMode(index); }
    int32_t getBitsPerPixel(int16_t index) override { return file_->is8Bit(index) ? 8 : 32; }
    bool isBitmap(int16_t index) override { return !file_->isEncoded(index); }
    bool lockBitmap(int16_t index, MMBitmap& bitmap, const AFPalette** palette) override;
    bool lockEncodedImage(int16_t index, MMEncodedImage& image, const AFPalette** palette) override;
    void unlock(int16_t index) override;
    MMReferenceManager* getReferenceManager() override { return &references_; }
    uint32_t unload(int16_t index) override;

    // Gets the picture's cache block and locks it once.
    bool reserve(int32_t index);
    // Reads (unpacks, swaps, checks) the picture into its reserved block.
    bool fill(int32_t index);
    // Bytes of the picture's cache block: its unpacked size, or its subfile's.
    uint32_t storedSize(int16_t index) const;

    MMPictureResourceFile& file() { return *file_; }
    MMResourceCache& cache() { return cache_; }
    int32_t pictureCount() const { return pictureCount_; }

  private:
    // Whether the picture's description can be lent out at all.
    bool isDescribable(int16_t index) const;
    // Locks the picture, reading it first when it is not in memory.
    bool makeAvailable(int16_t index);
    // The palette out and the start of the pixels in the picture's block.
    uint8_t* locate(int16_t index, const AFPalette** palette);
    bool readInto(int16_t index, uint8_t* source, uint32_t stored);
    bool unpackAndCheck(int16_t index, const uint8_t* source, uint32_t stored,
                        uint8_t* destination);
    void swapData(int16_t index, uint8_t* data);
    uint32_t ownPaletteBytes(int16_t index) const;
    void describe(int16_t index, MMImageDescription& image);
    void describeEncoded(int16_t index, uint8_t* block, MMEncodedImage& image);

    MMResourceCache cache_;
    MMStandardReferenceManager references_;
    MMStandardResourceHelper<MMPictureLoader> helper_;
    MMPictureResourceFile* file_;
    int32_t pictureCount_;
    uint32_t largestUnpackedSize_ = 0;
};
