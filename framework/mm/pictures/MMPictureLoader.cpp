/*
 * Turns the pictures of one resource file into locked cache blocks and hands out views of them. A
 * lock call goes through makeAvailable, which locks a block already in the cache or else runs
 * reserve and then fill. The load-all helper is given the same reserve and fill, so both routes
 * pass the same checks. The cache lock taken on the way stays with the borrower until unlock. The
 * scratch buffer is shared by all loaders and holds memory only while endLoadAll runs.
 */
#include "framework/mm/pictures/MMPictureLoader.h"

#include "framework/al/ALBytes.h"
#include "framework/al/ALMemory.h"
#include "framework/mm/pictures/MMBitmap.h"
#include "framework/mm/pictures/MMEncodedImage.h"
#include "framework/mm/pictures/MMPaletteStream.h"

#include <lzo/lzo1x.h>

namespace {

constexpr uint32_t kPaletteBytes = sizeof(AFPalette);
// Offsets in an encoded block are 16 bits.
constexpr uint32_t kMaxEncodedBlock = 65535;

// Compressed pictures of a load-all pass are read here before unpacking.
struct ScratchBuffer {
    uint8_t* data = nullptr;
    uint32_t size = 0;
};
ScratchBuffer scratch;

// A block from the heap, evicting cached pictures while none can be had.
uint8_t* allocateEvicting(uint32_t size) {
    // The loop ends with a block or, once evictOne reports 0, with null, so callers must test the
    // result.
    for (;;) {
        if (void* block = ALOperatorNew(size, ALDefaultAllocator, AL_FAIL_RETURNS_NULL))
            return static_cast<uint8_t*>(block);
        if (MMResourceCache::evictOne() == 0)
            return nullptr;
    }
}

uint64_t plainBytes(const MMPictureSize& size, int32_t bytesPerPixel) {
    // Rows are padded to a multiple of 4 bytes: 5 pixels of 1 byte take (5 + 3) & ~3 = 8 bytes.
    // lockBitmap must use the same stride. The 64-bit arithmetic keeps large sizes from wrapping
    // round to a small total.
    uint64_t stride = (static_cast<uint64_t>(size.width) * bytesPerPixel + 3) & ~uint64_t{3};
    return stride * static_cast<uint64_t>(size.height);
}

void deleteFile(MMPictureResourceFile* file) {
    file->save(false);
    file->closeIfOpen();
    delete file;
}

} // namespace

MMPictureLoader* MMPictureLoader::open(const UUPath& folder, const char* name, bool loadNames) {
    auto* file = new (ALRequiredAllocator, AL_FAIL_IS_FATAL) MMPictureResourceFile;
    if (!file->open(folder, name, loadNames, false)) {
        delete file;
        return nullptr;
    }
    // The clash is found before a loader is built; the file only carries the error out, and is
    // closed and deleted here.
    if (MMPictureRegistry().get(file->collectionNumber())) {
        file->setFileError(MMGenericResourceFile::kBadHeader);
        deleteFile(file);
        return nullptr;
    }
    return new (ALRequiredAllocator, AL_FAIL_IS_FATAL)
        MMPictureLoader(file, file->collectionNumber(), file->subfileCount());
}

MMPictureLoader::MMPictureLoader(MMPictureResourceFile* file, uint16_t collectionNumber,
                                 int32_t pictureCount)
    : MMPictureCollection(collectionNumber),
      cache_("picture resource cache", static_cast<int16_t>(pictureCount)), references_(cache_),
      helper_(cache_, *this, &MMPictureLoader::reserve, &MMPictureLoader::fill), file_(file),
      pictureCount_(pictureCount) {
    // Stays 0 when no picture is compressed, and endLoadAll then makes no scratch buffer.
    for (int16_t i = 0; i < pictureCount_; ++i)
        if (file_->unpackedSize(i) > largestUnpackedSize_)
            largestUnpackedSize_ = file_->unpackedSize(i);
}

MMPictureLoader::~MMPictureLoader() {
    deleteFile(file_);
    cache_.freeAll();
}

uint32_t MMPictureLoader::storedSize(int16_t index) const {
    uint32_t unpacked = file_->unpackedSize(index);
    return unpacked != 0 ? unpacked : file_->subfileSize(index);
}

bool MMPictureLoader::isDescribable(int16_t index) const {
    if (!file_->isPicture(index))
        return false;
    MMPictureSize size = file_->size(index);
    // Sizes are read as signed 16-bit halves, so a file can state negative ones. They must be
    // refused before plainBytes turns them into huge unsigned numbers.
    if (size.width <= 0 || size.height <= 0)
        return false;
    int32_t kind = file_->paletteKind(index);
    if (file_->is8Bit(index) && kind == 0)
        return false;
    // locate indexes the shared palettes without a test of its own and relies on this one.
    if (kind == 2 && file_->sharedPalette(index) >= file_->paletteCount())
        return false;
    // An LZO1X stream unpacks to at most about 255 bytes per byte it holds: a
    // larger stated size cannot be right, and is not worth the memory.
    uint32_t unpacked = file_->unpackedSize(index);
    // A subfile of 10 bytes may state at most 3071 bytes, since 3071 / 256 = 11 passes and 3072 /
    // 256 = 12 does not.
    if (unpacked != 0 && unpacked / 256 > uint64_t{file_->subfileSize(index)} + 1)
        return false;
    uint64_t paletteBytes = ownPaletteBytes(index);
    uint64_t stored = storedSize(index);
    // The block left after the picture's own palette must hold at least 1 byte and at most 65535:
    // with a palette of 1024 bytes the stored size runs from 1025 to 66559.
    if (file_->isEncoded(index))
        return stored > paletteBytes && stored <= paletteBytes + kMaxEncodedBlock;
    // Surplus bytes are accepted, missing ones are not: an 8-bit picture of 5 by 2 with its own
    // palette needs 1024 + 16 = 1040 bytes.
    return stored >= paletteBytes + plainBytes(size, file_->is8Bit(index) ? 1 : 4);
}

bool MMPictureLoader::reserve(int32_t index) {
    auto i = static_cast<int16_t>(index);
    if (!isDescribable(i) || !cache_.reserve(index, storedSize(i)))
        return false;
    // This is the lock the borrower later gives back through unlock. When fill then fails, the
    // caller must undo both the lock and the reservation, as makeAvailable does.
    if (cache_.lock(index))
        return true;
    cache_.free(index);
    return false;
}

bool MMPictureLoader::readInto(int16_t index, uint8_t* source, uint32_t stored) {
    UUFile& stream = file_->file();
    uint32_t offset = file_->subfileOffset(index);
    // seek takes a signed offset, so one above 0x7FFFFFFF is refused before the cast could make it
    // negative.
    if (offset <= 0x7FFFFFFF && stream.seek(static_cast<int32_t>(offset), UU_SEEK_START, nullptr) &&
        stream.read(source, stored))
        return true;
    // One unreadable picture must not leave the stream's error set for the rest.
    stream.setError(0);
    return false;
}

bool MMPictureLoader::unpackAndCheck(int16_t index, const uint8_t* source, uint32_t stored,
                                     uint8_t* destination) {
    uint32_t unpacked = file_->unpackedSize(index);
    if (unpacked != 0) {
        // The safe decompressor never writes past the block; anything but an
        // exact unpacking to the stated size is a failed load.
        lzo_uint written = unpacked;
        // written goes in as the room in the block and comes back as the bytes produced. A stream
        // that ends early can still return LZO_E_OK, so the count is compared as well.
        if (lzo_init() != LZO_E_OK ||
            lzo1x_decompress_safe(source, stored, destination, &written, nullptr) != LZO_E_OK ||
            written != unpacked)
            return false;
    }
    // Swapping comes before the validation, which reads the block in the machine's own byte order.
    if (file_->isBigEndian())
        swapData(index, destination);
    if (!file_->isEncoded(index))
        return true;
    // An encoded block is checked once, when it is read, and never lent out
    // when it does not validate.
    MMEncodedImage image;
    describeEncoded(index, destination + ownPaletteBytes(index), image);
    return image.isValid();
}

void MMPictureLoader::swapData(int16_t index, uint8_t* data) {
    uint32_t size = storedSize(index);
    // The picture's own palette is swapped apart from the pixels and stepped over. The subtraction
    // cannot wrap, because isDescribable has required more bytes than the palette takes.
    if (file_->paletteKind(index) == 1) {
        MMSwapPalette(data);
        data += kPaletteBytes;
        size -= kPaletteBytes;
    }
    // Plain 8-bit pixels are single bytes and match neither branch, so they stay as read.
    if (file_->isEncoded(index))
        MMEncodedImage::swapByteOrder(data, file_->size(index).height, file_->is8Bit(index) ? 1 : 4,
                                      size);
    else if (!file_->is8Bit(index))
        ALSwap32(data, static_cast<int32_t>(size / 4));
}

bool MMPictureLoader::fill(int32_t index) {
    auto i = static_cast<int16_t>(index);
    uint32_t unpacked = file_->unpackedSize(i);
    uint32_t stored = file_->subfileSize(i);
    auto* destination = static_cast<uint8_t*>(cache_.address(index));
    uint8_t* source = destination;
    uint8_t* temporary = nullptr;
    // A picture stored as is goes straight into its cache block; a compressed one needs a second
    // place, because it is unpacked from there into the block.
    if (unpacked != 0) {
        // Without a scratch buffer, or with a subfile larger than it, the compressed bytes go to a
        // temporary block that is deleted below.
        if (scratch.data && stored <= scratch.size)
            source = scratch.data;
        else
            source = temporary = allocateEvicting(stored > 0 ? stored : 1);
    }
    // A block whose fill failed is freed by every caller, so it is not cleared
    // (clearing a large block stated by a damaged file would only cost memory).
    bool ok =
        source && readInto(i, source, stored) && unpackAndCheck(i, source, stored, destination);
    ALOperatorDelete(temporary);
    return ok;
}

void MMPictureLoader::endLoadAll(bool keep) {
    // If no scratch block can be had, its size stays 0 and fill makes a temporary block for each
    // compressed picture instead.
    if (largestUnpackedSize_ > 0 && keep) {
        scratch.data = allocateEvicting(largestUnpackedSize_);
        scratch.size = scratch.data ? largestUnpackedSize_ : 0;
    }
    helper_.endLoadAll(keep);
    // The pointer must be reset along with the delete, or the next fill would read into freed
    // memory.
    ALOperatorDelete(scratch.data);
    scratch = ScratchBuffer{};
}

bool MMPictureLoader::makeAvailable(int16_t index) {
    if (!file_->isPicture(index))
        return false;
    // A picture already in memory only gains one more lock and is neither read nor checked again.
    if (cache_.lock(index))
        return true;
    cache_.free(index);
    if (!reserve(index))
        return false;
    if (fill(index))
        return true;
    // The lock from reserve is given back before the block is freed. A block left here after a
    // failed fill could be found by the next lock and lent out with bad data.
    cache_.unlock(index);
    cache_.free(index);
    return false;
}

uint8_t* MMPictureLoader::locate(int16_t index, const AFPalette** palette) {
    auto* data = static_cast<uint8_t*>(cache_.address(index));
    const AFPalette* found = nullptr;
    // For kind 1 the palette lies at the head of the cache block, so the pointer is good only
    // while the picture stays locked. For kind 2 it points into the file's own table.
    switch (file_->paletteKind(index)) {
    case 1:
        found = reinterpret_cast<const AFPalette*>(data);
        data += kPaletteBytes;
        break;
    case 2:
        found = &file_->palette(static_cast<int16_t>(file_->sharedPalette(index)));
        break;
    default:
        break;
    }
    if (palette)
        *palette = found;
    return data;
}

uint32_t MMPictureLoader::ownPaletteBytes(int16_t index) const {
    return file_->paletteKind(index) == 1 ? kPaletteBytes : 0;
}

void MMPictureLoader::describe(int16_t index, MMImageDescription& image) {
    image.bitsPerPixel = getBitsPerPixel(index);
    image.bytesPerPixel = image.bitsPerPixel / 8;
    image.format = file_->is8Bit(index) ? MM_FORMAT_8_BIT : MM_FORMAT_32_BIT;
    image.transparencyMode = getTransparencyMode(index);
    image.bounds = MMRect(0, 0, file_->size(index).width, file_->size(index).height);
}

void MMPictureLoader::describeEncoded(int16_t index, uint8_t* block, MMEncodedImage& image) {
    describe(index, image);
    image.blockPointer = block;
    image.blockSize = storedSize(index) - ownPaletteBytes(index);
}

bool MMPictureLoader::lockBitmap(int16_t index, MMBitmap& bitmap, const AFPalette** palette) {
    // The kind is tested before makeAvailable, so a refused call takes no lock and needs no
    // unlock.
    if (file_->isEncoded(index) || !makeAvailable(index))
        return false;
    describe(index, bitmap);
    bitmap.pixelPointer = locate(index, palette);
    bitmap.rowStride = (bitmap.width() * bitmap.bytesPerPixel + 3) & ~3;
    return true;
}

bool MMPictureLoader::lockEncodedImage(int16_t index, MMEncodedImage& image,
                                       const AFPalette** palette) {
    if (!file_->isEncoded(index) || !makeAvailable(index))
        return false;
    describeEncoded(index, locate(index, palette), image);
    image.blockValidated = true; // when it was read, or it would not be available
    return true;
}

void MMPictureLoader::unlock(int16_t index) {
    // An unlock without a matching lock is ignored, so the count does not fall below zero.
    if (file_->isPicture(index) && cache_.lockCount(index) > 0)
        cache_.unlock(index);
}

uint32_t MMPictureLoader::unload(int16_t index) {
    return file_->isPicture(index) ? cache_.evict(index) : 0;
}
