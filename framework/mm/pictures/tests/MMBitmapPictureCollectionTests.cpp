/*
 * Checks how the picture collection stores bitmaps, in its backing file and in memory, with small
 * bitmaps whose bytes are known. The tests add pictures, force them out of the cache or free their
 * slots, then lock them and compare the rows with the source. They also cover the layout of the
 * stored rows, the refusal of bad slots and bitmaps, and the making of the per-user data folder.
 */
#include "framework/mm/pictures/MMBitmap.h"
#include "framework/mm/pictures/MMBitmapPictureCollection.h"
#include "framework/uu/testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

// A bitmap over pixels of its own whose bytes count up from a seed.
struct Source {
    Source(int32_t width, int32_t height, int32_t bitsPerPixel, uint8_t seed) {
        bitmap.bitsPerPixel = bitsPerPixel;
        bitmap.bytesPerPixel = bitsPerPixel / 8;
        bitmap.format = bitsPerPixel == 8    ? MM_FORMAT_8_BIT
                        : bitsPerPixel == 32 ? MM_FORMAT_32_BIT
                                             : MM_FORMAT_24_BIT;
        bitmap.bounds = MMRect(0, 0, width, height);
        // The five spare bytes per row make a copy of the whole block in one go come out wrong.
        bitmap.rowStride = width * bitmap.bytesPerPixel + 5; // not the collection's stride
        pixels.resize(static_cast<size_t>(bitmap.rowStride) * height);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<uint8_t>(seed + i);
        // The bitmap points into this object's vector, so a copied Source would still use the
        // first one's pixels.
        bitmap.pixelPointer = pixels.data();
    }
    std::vector<uint8_t> pixels;
    MMBitmap bitmap;
};

void expectSamePixels(MMBitmapPictureCollection& collection, int16_t index, const Source& source) {
    MMBitmap locked;
    ASSERT_TRUE(collection.lockBitmap(index, locked, nullptr));
    // Only the bytes of the pixels are compared, since the two sides pad their rows differently.
    int32_t rowBytes = source.bitmap.width() * source.bitmap.bytesPerPixel;
    for (int32_t y = 0; y < source.bitmap.height(); ++y)
        EXPECT_EQ(
            std::memcmp(locked.pixelAddress(0, y), source.bitmap.pixelAddress(0, y), rowBytes), 0)
            << y;
    collection.unlock(index);
}

} // namespace

TEST(MMBitmapPictureCollection, BackingFileSpaceIsReusedFirstFit) {
    TempFolder folder;
    MMBitmapPictureCollection collection(8, 99, folder.path(), "tempPictures");
    ASSERT_TRUE(collection.hasBackingFile());
    // Stored without the spare bytes these take 10 * 4 * 4 = 160, 3 * 3 * 4 = 36 and 5 * 2 * 4 =
    // 40 bytes, so the third fits where the first was.
    Source a(10, 4, 32, 1), b(3, 3, 32, 2), c(5, 2, 32, 3);
    MMPictureReference first = collection.addPicture(collection.findFreeSlot(), a.bitmap, nullptr);
    MMPictureReference second = collection.addPicture(collection.findFreeSlot(), b.bitmap, nullptr);
    // The collection's number is in the upper 16 bits, the slot in the lower.
    EXPECT_EQ(first.getId(), 99 << 16 | 0);
    EXPECT_EQ(second.getId(), 99 << 16 | 1);
    EXPECT_EQ(collection.fileOffset(0), 0);
    EXPECT_EQ(collection.fileOffset(1), 160);
    EXPECT_EQ(collection.backingFileSize(), 160u + 36u);
    // This was the only reference, so slot 0 and its 160 bytes become free.
    first.clear();
    EXPECT_EQ(collection.findFreeSlot(), 0);
    MMPictureReference third = collection.addPicture(0, c.bitmap, nullptr);
    EXPECT_EQ(collection.fileOffset(0), 0); // fits in the space the first left
    expectSamePixels(collection, 0, c);
    expectSamePixels(collection, 1, b);

    // The file has no name in the folder, so nothing there can be swapped for a link.
    EXPECT_TRUE(std::filesystem::is_empty(folder.file("")));
    second.clear();
    third.clear();
    // With no picture left the file shrinks to nothing.
    EXPECT_EQ(collection.backingFileSize(), 0u);
}

TEST(MMBitmapPictureCollection, EvictedPicturesAreReadBackFromTheFile) {
    TempFolder folder;
    MMBitmapPictureCollection collection(4, 98, folder.path(), "tempPictures");
    Source source(7, 5, 8, 9);
    AFPalette palette;
    MMPictureReference ref = collection.addPicture(0, source.bitmap, &palette);
    EXPECT_EQ(collection.getReferenceManager()->getRefCount(0), 1);
    EXPECT_TRUE(collection.cache().isReferenced(0));
    MMResourceCollection::purgeAll(); // referenced: kept
    EXPECT_TRUE(collection.cache().isLoaded(0));
    // Eviction may drop even a referenced picture, because its bytes are in the file; the lock in
    // expectSamePixels then loads them again.
    EXPECT_GT(MMResourceCache::evictOne(), 0u);
    EXPECT_FALSE(collection.cache().isLoaded(0));
    expectSamePixels(collection, 0, source);

    EXPECT_GT(MMResourceCache::evictOne(), 0u);
    EXPECT_TRUE(MMResourceCollection::loadAll()); // a scene switch brings it back
    EXPECT_TRUE(collection.cache().isLoaded(0));
    const AFPalette* lockedPalette = nullptr;
    MMBitmap locked;
    ASSERT_TRUE(collection.lockBitmap(0, locked, &lockedPalette));
    // The palette lies right before the pixels: 256 entries of 4 bytes make 1024.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(lockedPalette) + 1024, locked.pixelPointer);
    EXPECT_EQ(locked.rowStride, 8);
    collection.unlock(0);
}

// A backing file that cannot be made is told once on standard error, with its reason.
TEST(MMBitmapPictureCollection, WithoutABackingFilePicturesStayInMemory) {
    TempFolder folder;
    for (const UUPath& where : {UUPath(), folder.folder("missing")}) {
        // The capture starts before the collection is made, since the message comes from its
        // constructor.
        testing::internal::CaptureStderr();
        MMBitmapPictureCollection collection(2, 97, where, "tempPictures");
        EXPECT_FALSE(collection.hasBackingFile());
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  where.isSet() ? folder.file("missing") +
                                      "/tempPictures: No such file or directory; the picture "
                                      "cache keeps its pictures in memory\n"
                                : "");
        Source source(3, 2, 32, 4);
        MMPictureReference ref = collection.addPicture(0, source.bitmap, nullptr);
        ASSERT_FALSE(ref.isEmpty());
        EXPECT_EQ(collection.fileOffset(0), -1);
        // Nothing can be evicted: without a file the memory holds the only copy.
        EXPECT_EQ(MMResourceCache::evictOne(), 0u);
        expectSamePixels(collection, 0, source);
        ref.clear();
        EXPECT_FALSE(collection.cache().isLoaded(0));
        EXPECT_EQ(collection.findFreeSlot(), 0);
    }
}

TEST(MMBitmapPictureCollection, StridesAndRefusals) {
    MMBitmapPictureCollection collection(3, 96, UUPath(), "tempPictures");
    struct Case {
        int32_t bits;
        int32_t stride;
    };
    int16_t index = 0;
    std::vector<MMPictureReference> refs;
    // Three pixels take 12, 3 and 9 bytes, and each row is rounded up to a multiple of 4.
    for (Case c : {Case{32, 12}, Case{8, 4}, Case{24, 12}}) {
        Source source(3, 2, c.bits, 1);
        refs.push_back(collection.addPicture(index, source.bitmap, nullptr));
        MMBitmap locked;
        ASSERT_TRUE(collection.lockBitmap(index, locked, nullptr));
        EXPECT_EQ(locked.rowStride, c.stride);
        EXPECT_EQ(locked.bitsPerPixel, c.bits);
        collection.unlock(index++);
    }
    EXPECT_EQ(collection.findFreeSlot(), -1);
    Source extra(2, 2, 32, 1);
    EXPECT_TRUE(collection.addPicture(-1, extra.bitmap, nullptr).isEmpty());
    EXPECT_TRUE(collection.addPicture(0, extra.bitmap, nullptr).isEmpty()); // in use
    // Still the first picture's 3, not the 2 of the refused one.
    EXPECT_EQ(collection.getSize(0).width, 3);
    MMBitmap invalid;
    // Freed first, so that the next refusal is due to the bitmap and not to a slot in use.
    refs[0].clear();
    EXPECT_TRUE(collection.addPicture(0, invalid, nullptr).isEmpty());
    EXPECT_EQ(collection.findFreeSlot(), 0);
}

TEST(MMBitmapPictureCollection, PerUserDataFolderFollowsTheSetting) {
    TempFolder folder;
    // Neither folder exists yet, so both have to be made.
    std::string data = folder.file("user/data");
    setenv("ZENTRIVO_DATA", data.c_str(), 1);
    UUPath found;
    ASSERT_TRUE(MMBitmapBackingFile::userDataFolder(found));
    EXPECT_EQ(std::string(found.text()), data + "/");
    EXPECT_TRUE(std::filesystem::is_directory(data));
    // The environment belongs to the whole process, so the setting is taken back for later tests.
    unsetenv("ZENTRIVO_DATA");
}
