/*
 * Keeps run-time pictures in cache blocks that can be evicted and read back from a backing file.
 * addPicture copies the pixels into a block and writes that block out; lockBitmap later hands out
 * the block, reloading it first if it was evicted. records_ ties both together: it holds each
 * picture's layout, its place in the file and its reference count. When the count drops to zero in
 * releaseReference, the block, the slot and the file range become free again. A picture without a
 * file copy is pinned, and that pin is undone on its last release.
 */
#include "framework/mm/pictures/MMBitmapPictureCollection.h"

#include "framework/mm/pictures/MMBitmap.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t kPaletteBytes = sizeof(AFPalette);

} // namespace

// capacity_ comes from the cache's entry count and not from the argument; cache_ is declared
// before it and so is already built. An unset folder means no backing file and no message.
MMBitmapPictureCollection::MMBitmapPictureCollection(int16_t capacity, uint16_t collectionNumber,
                                                     const UUPath& folder, const char* fileName)
    : MMPictureCollection(collectionNumber), cache_("bitmap picture resource cache", capacity),
      manager_(*this), helper_(cache_, *this, &MMBitmapPictureCollection::reserveBlock,
                               &MMBitmapPictureCollection::reload),
      capacity_(cache_.entryCount()) {
    records_.insert(0, capacity_, Record{});
    if (folder.isSet() && !backingFile_.create(folder, fileName))
        reportBackingFileFailure("the picture cache keeps its pictures in memory");
}

void MMBitmapPictureCollection::reportBackingFileFailure(const char* consequence) {
    if (backingFileReported_)
        return;
    // One flag serves all callers, so after the first message later failures stay silent, whatever
    // their consequence.
    backingFileReported_ = true;
    std::fprintf(stderr, "%s; %s\n", backingFile_.failure().c_str(), consequence);
    std::fflush(stderr);
}

MMBitmapPictureCollection::~MMBitmapPictureCollection() {
    backingFile_.close();
    cache_.freeAll();
}

int16_t MMBitmapPictureCollection::findFreeSlot() const {
    for (int16_t i = 0; i < capacity_; ++i)
        if (!records_[i].inUse)
            return i;
    return -1;
}

int32_t MMBitmapPictureCollection::referenceCount(int32_t index) const {
    return isInUse(index) ? records_[index].referenceCount : 0;
}

int64_t MMBitmapPictureCollection::fileOffset(int16_t index) const {
    return isInUse(index) && records_[index].inFile
               ? static_cast<int64_t>(records_[index].fileOffset)
               : -1;
}

// A candidate that overlaps a stored picture moves to that picture's end, and the scan restarts
// because records are not in file order. With pictures at 0 to 100 and 150 to 200, 40 bytes fit at
// 100, while 60 bytes go on to 200. A record being added is skipped, as it is not yet in use.
uint32_t MMBitmapPictureCollection::firstFitOffset(uint32_t size) const {
    uint64_t candidate = 0;
    for (bool moved = true; moved;) {
        moved = false;
        for (const Record& record : records_) {
            if (!record.inUse || !record.inFile)
                continue;
            uint64_t start = record.fileOffset, end = start + record.dataSize;
            if (start < candidate + size && candidate < end) {
                candidate = end;
                moved = true;
                break;
            }
        }
    }
    return static_cast<uint32_t>(candidate);
}

// Success leaves one lock on the block, taken by either lock call; addPicture drops it when done
// and lockBitmap passes it on to its caller. It tests dataSize and not inUse because addPicture
// calls it before the record is in use.
bool MMBitmapPictureCollection::reserveBlock(int32_t index) {
    if (index < 0 || index >= capacity_ || records_[index].dataSize == 0)
        return false;
    if (cache_.lock(index))
        return true;
    if (cache_.reserve(index, records_[index].dataSize) && !cache_.lock(index))
        cache_.free(index);
    return cache_.isLoaded(static_cast<int16_t>(index));
}

bool MMBitmapPictureCollection::reload(int32_t index) {
    const Record& record = records_[index];
    if (!record.inFile)
        return false;
    if (backingFile_.readAt(record.fileOffset, cache_.address(index), record.dataSize))
        return true;
    reportBackingFileFailure("a picture of the picture cache is not drawn");
    return false;
}

MMPictureReference MMBitmapPictureCollection::addPicture(int16_t index, const MMBitmap& source,
                                                         const AFPalette* palette) {
    if (index < 0 || index >= capacity_ || records_[index].inUse || !source.isValid() ||
        !isRegistered())
        return MMPictureReference();
    Record& record = records_[index];
    int32_t width = source.width(), height = source.height();
    record = Record{};
    // Rounds rows up to a multiple of four bytes: 5 pixels of 3 bytes take 15, stored as 16.
    record.rowStride = static_cast<uint32_t>(width * source.bytesPerPixel + 3) & ~3u;
    record.bitsPerPixel = static_cast<uint32_t>(source.bitsPerPixel);
    record.format = static_cast<uint32_t>(source.format);
    record.transparencyMode = static_cast<uint32_t>(source.transparencyMode);
    record.width = width;
    record.height = height;
    record.hasPalette = palette != nullptr;
    uint64_t dataSize = uint64_t{record.rowStride} * height + (palette ? kPaletteBytes : 0);
    if (dataSize > 0x7FFFFFFF)
        return MMPictureReference();
    record.dataSize = static_cast<uint32_t>(dataSize);
    if (!reserveBlock(index)) {
        record.dataSize = 0;
        return MMPictureReference();
    }

    auto* block = static_cast<uint8_t*>(cache_.address(index));
    uint8_t* rows = block;
    if (palette) {
        std::memcpy(block, palette, kPaletteBytes);
        rows += kPaletteBytes;
    }
    // Rows are copied one at a time because the source's stride can differ from the record's, or
    // be negative or 0.
    size_t rowBytes = static_cast<size_t>(source.bitsPerPixel / 8) * width;
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(rows + static_cast<size_t>(y) * record.rowStride,
                    source.pixelAddress(source.bounds.left, source.bounds.top + y), rowBytes);

    if (backingFile_.isOpen()) {
        record.fileOffset = firstFitOffset(record.dataSize);
        record.inFile = backingFile_.writeAt(record.fileOffset, block, record.dataSize);
        if (!record.inFile)
            reportBackingFileFailure("the picture cache keeps its pictures in memory");
    }
    cache_.markReferenced(index);
    if (!record.inFile) {
        // No copy in the file to read back: the picture must never be evicted.
        record.fileOffset = 0;
        cache_.pin(index);
    }
    cache_.unlock(index);
    // Set last, so that each early return above leaves the slot free, yet before the reference is
    // made, since addReference ignores records not in use.
    record.inUse = 1;
    return MMPictureReference(MMPictureIdOf(this, index));
}

void MMBitmapPictureCollection::addReference(int16_t index) {
    if (isInUse(index))
        ++records_[index].referenceCount;
}

void MMBitmapPictureCollection::releaseReference(int16_t index) {
    // A count of 0 is left alone; decrementing it would wrap the 16-bit count to 65535.
    if (!isInUse(index) || records_[index].referenceCount == 0)
        return;
    Record& record = records_[index];
    if (--record.referenceCount > 0)
        return;
    if (!record.inFile)
        cache_.unpin(index);
    cache_.unmarkReferenced(index);
    cache_.free(index);
    // Clearing the record frees the slot for findFreeSlot and its file range for firstFitOffset.
    record = Record{};
    if (!backingFile_.isOpen())
        return;
    for (const Record& other : records_)
        if (other.inUse)
            return;
    backingFile_.truncate();
}

MMPictureSize MMBitmapPictureCollection::getSize(int16_t index) {
    return isInUse(index) ? MMPictureSize{records_[index].width, records_[index].height}
                          : MMPictureSize{};
}

int32_t MMBitmapPictureCollection::getTransparencyMode(int16_t index) {
    return isInUse(index) ? static_cast<int32_t>(records_[index].transparencyMode) : 0;
}

int32_t MMBitmapPictureCollection::getBitsPerPixel(int16_t index) {
    return isInUse(index) ? static_cast<int32_t>(records_[index].bitsPerPixel) : 0;
}

bool MMBitmapPictureCollection::lockBitmap(int16_t index, MMBitmap& bitmap,
                                           const AFPalette** palette) {
    if (!isInUse(index))
        return false;
    if (!cache_.lock(index)) {
        if (!reserveBlock(index))
            return false;
        if (!reload(index)) {
            // The block holds no valid picture here. Left loaded, it would be locked and drawn by
            // the next call.
            cache_.unlock(index);
            cache_.free(index);
            return false;
        }
    }
    const Record& record = records_[index];
    auto* data = static_cast<uint8_t*>(cache_.address(index));
    if (record.hasPalette) {
        // The palette pointer points into the block, so it is good only while the picture stays
        // locked.
        if (palette)
            *palette = reinterpret_cast<const AFPalette*>(data);
        data += kPaletteBytes;
    } else if (palette) {
        *palette = nullptr;
    }
    bitmap.pixelPointer = data;
    bitmap.rowStride = static_cast<int32_t>(record.rowStride);
    bitmap.bitsPerPixel = static_cast<int32_t>(record.bitsPerPixel);
    bitmap.bytesPerPixel = bitmap.bitsPerPixel / 8;
    bitmap.format = static_cast<int32_t>(record.format);
    bitmap.transparencyMode = static_cast<int32_t>(record.transparencyMode);
    bitmap.bounds = MMRect(0, 0, record.width, record.height);
    return true;
}

void MMBitmapPictureCollection::unlock(int16_t index) {
    if (isInUse(index) && cache_.lockCount(index) > 0)
        cache_.unlock(index);
}
