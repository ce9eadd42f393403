/*
 * Writes picture resource files with PictureFileWriter, opens them through MMPictureLoader and
 * checks what the loader lends out, what its cache keeps and what it refuses. The fixture owns one
 * loader at a time, and open() stores the bytes in the test folder before loading them.
 * expectPixels locks a picture, compares it with its PictureSource and unlocks it again. Tests of
 * bad input patch the written bytes at computed positions, so those positions depend on how many
 * pictures were added.
 */
#include "framework/mm/pictures/MMBitmap.h"
#include "framework/mm/pictures/MMEncodedImage.h"
#include "framework/mm/pictures/MMPictureLoader.h"
#include "framework/mm/pictures/MMPictureReference.h"
#include "framework/mm/testsupport/ResourceFixtures.h"
#include "framework/mm/writer/PictureFileWriter.h"

#include <memory>

namespace {

// Entry i: blue i, green 2i, red 3i, transparency t(i).
std::vector<uint8_t> palette(uint8_t (*transparency)(int)) {
    // The products wrap at 256, so checks use low entries: entry 5 has red 3 * 5 = 15.
    std::vector<uint8_t> entries;
    for (int i = 0; i < 256; ++i) {
        entries.push_back(static_cast<uint8_t>(i));
        entries.push_back(static_cast<uint8_t>(2 * i));
        entries.push_back(static_cast<uint8_t>(3 * i));
        entries.push_back(transparency(i));
    }
    return entries;
}
uint8_t opaque(int) {
    return 0;
}
// Index 7 is the one half-transparent entry, which lets the hit tests tell palette transparency
// from colour keying.
uint8_t halfAtSeven(int i) {
    return i == 7 ? 128 : 0;
}

// Pixel values that vary by position; 8-bit pixels 0 and 32-bit
// transparency 255 along the left column, so encoded images get skip runs.
PictureSource picture(int32_t width, int32_t height, bool eightBit, uint8_t mode) {
    PictureSource p;
    p.width = width;
    p.height = height;
    p.eightBit = eightBit;
    p.transparencyMode = mode;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            if (eightBit) {
                // The value is 1 to 200 outside the left column, so pixel 0 occurs just at x = 0.
                p.pixels.push_back(x == 0 ? 0 : static_cast<uint8_t>(1 + (x + 3 * y) % 200));
            } else {
                // The last byte is the transparency. (x * 7) % 200 stays below 200, so 255 is
                // found just in the left column. Column 2 gets 14, which HitTestsByTransparency
                // relies on.
                p.pixels.insert(p.pixels.end(),
                                {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 0x40,
                                 static_cast<uint8_t>(x == 0 ? 255 : (x * 7) % 200)});
            }
        }
    return p;
}

// Source rows are packed without padding, unlike the rows in the file, so the position comes from
// the width and not from a stride.
const uint8_t* sourcePixel(const PictureSource& p, int32_t x, int32_t y) {
    int32_t bpp = p.eightBit ? 1 : 4;
    return p.pixels.data() + (static_cast<size_t>(y) * p.width + x) * bpp;
}

} // namespace

class MMPictureLoaderTest : public ResourceFileTest {
  protected:
    // The loader goes first, because it was opened on a file in the folder that belongs to the
    // base fixture.
    void TearDown() override {
        loader.reset();
        ResourceFileTest::TearDown();
    }
    // Returns null when opening fails. The new loader is opened before reset() destroys the old
    // one, so a test that reopens the same collection must reset the loader first, or the number
    // is still taken.
    MMPictureLoader* open(const Bytes& bytes, const char* name = "pictures.mmp") {
        loader.reset(MMPictureLoader::open(folder.path(), put(name, bytes), false));
        return loader.get();
    }
    // Every pixel of the picture as the loader lends it out equals the source.
    void expectPixels(int16_t index, const PictureSource& p) {
        // Names the picture in failure messages. A failing ASSERT leaves this function before
        // unlock(), so the picture then stays locked for the rest of the test.
        SCOPED_TRACE(index);
        int32_t bpp = p.eightBit ? 1 : 4;
        const AFPalette* pal = nullptr;
        // A picture can be locked in one form, plain or encoded, and the loader decides which. The
        // writer may have stored a picture plain although encoding was requested.
        if (loader->isBitmap(index)) {
            MMBitmap bitmap;
            ASSERT_TRUE(loader->lockBitmap(index, bitmap, &pal));
            EXPECT_TRUE(bitmap.isValid());
            EXPECT_EQ(bitmap.rowStride, PictureFileWriter::rowStride(p.width, bpp));
            for (int32_t y = 0; y < p.height; ++y)
                for (int32_t x = 0; x < p.width; ++x)
                    ASSERT_EQ(std::memcmp(bitmap.pixelAddress(x, y), sourcePixel(p, x, y), bpp), 0)
                        << x << "," << y;
        } else {
            MMEncodedImage image;
            ASSERT_TRUE(loader->lockEncodedImage(index, image, &pal));
            EXPECT_TRUE(image.blockValidated);
            EXPECT_TRUE(image.isValid());
            for (int32_t y = 0; y < p.height; ++y)
                for (int32_t x = 0; x < p.width; ++x) {
                    // A null address means the pixel lies in a skip run, which picture() allows in
                    // the left column alone.
                    const uint8_t* pixel = image.pixelAddress(UUPoint{x, y});
                    if (pixel)
                        ASSERT_EQ(std::memcmp(pixel, sourcePixel(p, x, y), bpp), 0)
                            << x << "," << y;
                    else
                        ASSERT_EQ(x, 0);
                }
        }
        if (p.palette != PicturePalette::None) {
            ASSERT_NE(pal, nullptr);
            // Relies on palette(), whose entry 5 has red 15.
            EXPECT_EQ(pal->entries()[5].red, 15);
        }
        loader->unlock(index);
    }

    std::unique_ptr<MMPictureLoader> loader;
};

TEST_F(MMPictureLoaderTest, PicturesReadBackInBothByteOrders) {
    PictureFileWriter writer(3);
    writer.addSharedPalette(palette(opaque));
    std::vector<PictureSource> pictures;
    pictures.push_back(picture(3, 2, true, 1)); // own palette, rows of 4 bytes
    pictures.back().palette = PicturePalette::Own;
    pictures.back().ownPalette = palette(opaque);
    pictures.push_back(picture(3, 2, false, 3)); // rows of 12 bytes
    pictures.push_back(picture(20, 6, true, 1)); // encoded, shared palette
    pictures.back().encoded = true;
    pictures.back().palette = PicturePalette::Shared;
    pictures.push_back(picture(17, 5, false, 2)); // encoded and compressed
    pictures.back().encoded = true;
    pictures.back().compressed = true;
    pictures.push_back(picture(64, 32, false, 0)); // compressed plain rows
    pictures.back().compressed = true;
    for (const PictureSource& p : pictures)
        writer.addPicture(p);
    // Makes sure picture 2 really was stored encoded, so the encoded path is tested and not the
    // plain fallback.
    EXPECT_TRUE(writer.storedEncoded(2));

    for (ResourceByteOrder order : {ResourceByteOrder::Little, ResourceByteOrder::Big}) {
        SCOPED_TRACE(order == ResourceByteOrder::Big ? "big-endian" : "little-endian");
        ASSERT_NE(open(writer.write(order)), nullptr);
        EXPECT_EQ(loader->file().isBigEndian(), order == ResourceByteOrder::Big);
        EXPECT_EQ(loader->getSize(4).width, 64);
        EXPECT_EQ(loader->getSize(4).height, 32);
        EXPECT_EQ(loader->getBitsPerPixel(0), 8);
        EXPECT_EQ(loader->getTransparencyMode(1), 3);
        EXPECT_FALSE(loader->isBitmap(2));
        EXPECT_EQ(loader->file().paletteKind(2), 2);
        EXPECT_EQ(loader->file().sharedPalette(2), 0);
        EXPECT_EQ(loader->file().palette(0).entries()[5].red, 15);
        // An unpacked size other than 0 marks the picture as compressed.
        EXPECT_NE(loader->file().unpackedSize(3), 0u);
        for (int16_t i = 0; i < static_cast<int16_t>(pictures.size()); ++i)
            expectPixels(i, pictures[i]);

        // The own palette is the start of the picture's block.
        MMBitmap bitmap;
        const AFPalette* own = nullptr;
        ASSERT_TRUE(loader->lockBitmap(0, bitmap, &own));
        EXPECT_EQ(reinterpret_cast<const uint8_t*>(own),
                  static_cast<uint8_t*>(loader->cache().address(0)));
        // The palette takes 256 * 4 = 1024 bytes and the pixels follow directly.
        EXPECT_EQ(bitmap.pixelPointer, reinterpret_cast<const uint8_t*>(own) + 1024);
        loader->unlock(0);
        // Frees collection 3 before the next pass opens the same collection in the other byte
        // order.
        loader.reset();
    }
}

TEST_F(MMPictureLoaderTest, SharedPaletteChoicesAndBigEndianEntries) {
    PictureFileWriter writer(1);
    // The four palettes are identical, so the entries cannot show which was chosen. The index
    // checked below does that.
    for (int k = 0; k < 4; ++k)
        writer.addSharedPalette(palette(opaque));
    PictureSource p = picture(2, 2, true, 0);
    p.palette = PicturePalette::Shared;
    p.sharedPalette = 3; // palette choice 5
    writer.addPicture(p);
    Bytes bytes = writer.write(ResourceByteOrder::Big);
    ASSERT_NE(open(bytes), nullptr);
    EXPECT_EQ(loader->file().paletteKind(0), 2);
    EXPECT_EQ(loader->file().sharedPalette(0), 3);
    // Entry 1 on disc is the big-endian word 0x00030201: red 3, green 2, blue 1.
    const AFPaletteEntry& entry = loader->file().palette(0).entries()[1];
    EXPECT_EQ(entry.red, 3);
    EXPECT_EQ(entry.green, 2);
    EXPECT_EQ(entry.blue, 1);
    EXPECT_EQ(entry.reserved, 0);
}

TEST_F(MMPictureLoaderTest, LargeEncodedPictureFallsBackToPlainRows) {
    PictureFileWriter writer(1);
    // Without the transparent left column, 199 * 100 * 4 = 79600 bytes are copied, more than the
    // 65535 a 16-bit pixel offset can reach.
    PictureSource big = picture(200, 100, false, 1); // 80 KB of copied pixels
    big.encoded = true;
    writer.addPicture(big);
    EXPECT_FALSE(writer.storedEncoded(0));
    ASSERT_NE(open(writer.write()), nullptr);
    EXPECT_TRUE(loader->isBitmap(0));
    expectPixels(0, big);
}

TEST_F(MMPictureLoaderTest, HitTestsByTransparency) {
    PictureFileWriter writer(2);
    writer.addSharedPalette(palette(halfAtSeven));
    PictureSource key = picture(4, 1, true, 1);
    // Indexes 0 and 7 separate the modes. Keying gives 255 for index 0 and 0 for index 7, mode 2
    // takes 128 from the palette, and mode 0 gives 0 even for index 0.
    key.pixels = {0, 7, 7, 0};
    key.palette = PicturePalette::Shared;
    PictureSource premultiplied = key;
    premultiplied.transparencyMode = 2;
    PictureSource opaquePicture = key;
    opaquePicture.transparencyMode = 0;
    PictureSource encoded = picture(6, 2, false, 3);
    encoded.encoded = true;
    for (const PictureSource& p : {key, premultiplied, opaquePicture, encoded})
        writer.addPicture(p);
    ASSERT_NE(open(writer.write()), nullptr);
    MMPictureCollection* c = loader.get();
    EXPECT_EQ(MMPictureTransparencyAt(c, 0, {0, 0}), 255);
    EXPECT_EQ(MMPictureTransparencyAt(c, 0, {1, 0}), 0);
    EXPECT_EQ(MMPictureTransparencyAt(c, 1, {1, 0}), 128);
    EXPECT_EQ(MMPictureTransparencyAt(c, 2, {0, 0}), 0);
    EXPECT_FALSE(loader->cache().isLoaded(2));             // mode 0 answers without locking
    EXPECT_EQ(MMPictureTransparencyAt(c, 3, {0, 1}), 255); // a skip run
    EXPECT_EQ(MMPictureTransparencyAt(c, 3, {2, 1}), 14);
    EXPECT_EQ(MMPictureTransparencyAt(c, 0, {9, 0}), 255); // outside the picture
    MMPictureReference ref(MMPictureIdOf(c, 1));
    EXPECT_EQ(ref.isOpaqueAt({1, 0}), 128);
    // The hit test has to release the lock it took to read the pixel.
    EXPECT_EQ(loader->cache().lockCount(1), 0);
}

TEST_F(MMPictureLoaderTest, ReferencesCountAndPurgeDropsUnreferenced) {
    PictureFileWriter writer(3);
    for (int i = 0; i < 2; ++i)
        writer.addPicture(picture(5, 5, false, 0));
    ASSERT_NE(open(writer.write()), nullptr);
    // The id is the collection number times 65536 plus the index. It is formed even for index 5,
    // though the file has two pictures, while a negative index gives -1.
    EXPECT_EQ(MMPictureIdOf(loader.get(), 5), 3 * 65536 + 5);
    EXPECT_EQ(MMPictureIdOf(loader.get(), -1), -1);
    EXPECT_EQ(MMPictureIdOf(nullptr, 0), -1);
    EXPECT_EQ(MMPictureReference().getId(), -1);
    EXPECT_TRUE(MMPictureReference(-1).isEmpty());
    EXPECT_TRUE(MMPictureReference(9 << 16).isEmpty());     // unregistered collection
    EXPECT_TRUE(MMPictureReference(3 << 16 | 2).isEmpty()); // beyond the pictures
    // The index lies beyond the pictures, so this pair just has to return without harm.
    MMAddPictureReference(3 << 16 | 0x7FFF);
    MMReleasePictureReference(3 << 16 | 0x7FFF);

    MMPictureReference a(3 << 16 | 1);
    MMPictureReference b(a);
    EXPECT_EQ(a.getId(), 3 << 16 | 1);
    // The copy holds a reference of its own, so the count is 2.
    EXPECT_EQ(loader->getReferenceManager()->getRefCount(1), 2);
    EXPECT_EQ(a.getSize().width, 5);
    loader->preload(0);
    loader->preload(1);
    EXPECT_TRUE(MMResourceCollection::loadAll());
    a.clear();
    b.clear();
    EXPECT_FALSE(loader->cache().isReferenced(1));
    EXPECT_TRUE(loader->cache().isLoaded(1)); // until the next purge
    // Picture 0 is referenced again before the purge and so survives it, while picture 1 has no
    // reference left and is dropped.
    b = MMPictureReference(3 << 16 | 0);
    MMResourceCollection::purgeAll();
    EXPECT_TRUE(loader->cache().isLoaded(0));
    EXPECT_FALSE(loader->cache().isLoaded(1));
}

TEST_F(MMPictureLoaderTest, LoadAllUnpacksReferencedPicturesThroughTheScratchBuffer) {
    PictureFileWriter writer(4);
    std::vector<PictureSource> pictures;
    for (int i = 0; i < 3; ++i) {
        // The widths 30, 31 and 32 give three different unpacked sizes, so a size carried over
        // from one picture to the next would show in the pixels.
        pictures.push_back(picture(30 + i, 20, false, 0));
        pictures.back().compressed = true;
        writer.addPicture(pictures.back());
    }
    ASSERT_NE(open(writer.write()), nullptr);
    // Pictures 0 and 2 are referenced and picture 1 is not, so loadAll() has to pass over the
    // middle one.
    MMPictureReference first(4 << 16 | 0), third(4 << 16 | 2);
    EXPECT_TRUE(MMResourceCollection::loadAll());
    EXPECT_TRUE(loader->cache().isLoaded(0));
    EXPECT_FALSE(loader->cache().isLoaded(1));
    EXPECT_TRUE(loader->cache().isLoaded(2));
    expectPixels(0, pictures[0]);
    expectPixels(2, pictures[2]);
}

TEST_F(MMPictureLoaderTest, PicturesThatDoNotDescribeThemselvesAreNeverLentOut) {
    PictureFileWriter writer(5);
    writer.addSharedPalette(palette(opaque));
    PictureSource compressed = picture(8, 4, false, 1);
    compressed.compressed = true;
    PictureSource noPalette = picture(4, 4, true, 1);
    PictureSource badShared = noPalette;
    badShared.palette = PicturePalette::Shared;
    badShared.sharedPalette = 1; // only palette 0 exists
    PictureSource encoded = picture(10, 3, false, 1);
    encoded.encoded = true;
    PictureSource good = picture(8, 4, false, 0);
    // The order fixes the indexes: 0 to 2 are compressed, 3 has no palette, 4 names a missing one,
    // 5 is encoded and 6 is sound.
    for (const PictureSource& p :
         {compressed, compressed, compressed, noPalette, badShared, encoded, good})
        writer.addPicture(p);
    Bytes bytes = writer.write();
    MMPictureResourceFile probe;
    // Opens an undamaged copy to learn where pictures 2 and 5 lie in the file, then closes it so
    // that its offsets can be used to patch the bytes.
    ASSERT_TRUE(probe.open(folder.path(), put("probe.mmp", bytes), false, false));
    uint32_t garbledAt = probe.subfileOffset(2), garbledSize = probe.subfileSize(2);
    uint32_t encodedAt = probe.subfileOffset(5);
    probe.closeIfOpen();

    // The sevens are the number of pictures, so the table starts at 42 + 280 + 2 + 7 + 7 + 28 =
    // 366, with four bytes for each picture. Adding a picture above moves it.
    const size_t unpackedSizes = 42 + 40 * 7 + 2 + 7 + 7 + 4 * 7;
    // 0 and 1: streams that unpack to more and to less than stated.
    putU32(bytes, unpackedSizes + 0, getU32(bytes, unpackedSizes + 0) - 4);
    putU32(bytes, unpackedSizes + 4, getU32(bytes, unpackedSizes + 4) + 4);
    // 2: a stream that is not LZO1X at all.
    for (uint32_t i = 0; i < garbledSize; ++i)
        bytes.at(garbledAt + i) = 0xFF;
    // 5: the first row's counts pass the width (the counts start after 2 x 3 + 1 offsets).
    bytes[encodedAt + 2 * (2 * 3 + 1)] = 11;

    ASSERT_NE(open(bytes), nullptr);
    for (int16_t index = 0; index < 6; ++index) {
        SCOPED_TRACE(index);
        MMBitmap bitmap;
        MMEncodedImage image;
        // Tries both forms, since neither may succeed, whichever one the picture was stored in.
        EXPECT_FALSE(loader->lockBitmap(index, bitmap, nullptr) ||
                     loader->lockEncodedImage(index, image, nullptr));
        EXPECT_FALSE(loader->cache().isLoaded(index));
        EXPECT_EQ(MMPictureTransparencyAt(loader.get(), index, {1, 1}), 255);
    }
    // loadAll() loads referenced pictures, so this reference makes it meet the garbled stream.
    MMPictureReference unreadable(5 << 16 | 2);
    EXPECT_FALSE(MMResourceCollection::loadAll()); // reported, and only that picture is dropped
    EXPECT_FALSE(loader->cache().isLoaded(2));
    expectPixels(6, good);
}

TEST_F(MMPictureLoaderTest, ImpossibleUnpackedSizeCostsNoMemory) {
    PictureFileWriter writer(9);
    PictureSource small = picture(4, 4, false, 0);
    small.compressed = true;
    writer.addPicture(small);
    writer.addPicture(small);
    Bytes bytes = writer.write();
    // With two pictures the table starts at 42 + 80 + 2 + 2 + 2 + 8 = 136, and picture 1's entry
    // is 4 bytes further on.
    putU32(bytes, 42 + 40 * 2 + 2 + 2 + 2 + 4 * 2 + 4, 0x7FFFFFFF); // picture 1's unpacked size
    ASSERT_NE(open(bytes), nullptr);
    MMBitmap bitmap;
    ASSERT_TRUE(loader->lockBitmap(0, bitmap, nullptr));
    // Picture 0 is unlocked and so could be evicted, which gives the last check its meaning.
    loader->unlock(0);
    EXPECT_FALSE(loader->lockBitmap(1, bitmap, nullptr));
    EXPECT_TRUE(loader->cache().isLoaded(0)); // nothing was evicted to make room
}

TEST_F(MMPictureLoaderTest, ShortPlainPictureIsRefused) {
    PictureFileWriter writer(6);
    writer.addPicture(picture(8, 4, false, 0));
    Bytes bytes = writer.write();
    // The picture needs 8 * 4 * 4 = 128 bytes and now has 124.
    bytes.erase(bytes.end() - 4, bytes.end()); // the last row loses its last pixel
    // Writes the new file length at byte 40. The file must still open, so that the refusal comes
    // from locking the picture.
    putU32(bytes, 36 + 4, static_cast<uint32_t>(bytes.size()));
    ASSERT_NE(open(bytes), nullptr);
    MMBitmap bitmap;
    EXPECT_FALSE(loader->lockBitmap(0, bitmap, nullptr));
}

TEST_F(MMPictureLoaderTest, FileLevelFailures) {
    PictureFileWriter writer(7);
    writer.addPicture(picture(2, 2, false, 0));
    Bytes bytes = writer.write();
    // The version number follows 42 bytes and 40 more for the single picture. Values on both sides
    // of the accepted 10 are tried.
    const size_t version = 42 + 40;
    for (uint16_t bad : {9, 11}) {
        // Clears the error of the previous attempt, so the code checked below belongs to this one.
        AFClearError();
        putU16(bytes, version, bad);
        EXPECT_EQ(open(bytes), nullptr);
        EXPECT_EQ(error(), MME_PICTURE_RESOURCE_FILE_BAD_VERSION_NUMBER);
    }
    AFClearError();
    putU16(bytes, version, 10);
    ASSERT_NE(open(bytes), nullptr);
    std::unique_ptr<MMPictureLoader> second(
        MMPictureLoader::open(folder.path(), "pictures.mmp", false));
    EXPECT_EQ(second, nullptr); // collection 7 is taken
    EXPECT_EQ(error(), MME_PICTURE_RESOURCE_FILE_BAD_HEADER);
    // The failed second open must leave the first loader registered for collection 7.
    EXPECT_EQ(MMPictureCollectionForId(7 << 16), loader.get());
}

TEST_F(MMPictureLoaderTest, RunsLongerThan255PixelsAreSplit) {
    PictureSource wide = picture(600, 2, false, 1);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 600; ++x)
            wide.pixels[(y * 600 + x) * 4 + 3] = x < 280 || x >= 590 ? 255 : 0;
    wide.encoded = true;
    PictureFileWriter writer(8);
    writer.addPicture(wide);
    ASSERT_TRUE(writer.storedEncoded(0));
    ASSERT_NE(open(writer.write()), nullptr);
    MMEncodedImage image;
    ASSERT_TRUE(loader->lockEncodedImage(0, image, nullptr));
    EXPECT_TRUE(image.isValid());
    // Columns 279 and 280 lie on both sides of the first boundary, past the point where the skip
    // was split, so a lost or doubled part would move it.
    EXPECT_EQ(image.pixelAddress(UUPoint{279, 1}), nullptr);
    ASSERT_NE(image.pixelAddress(UUPoint{280, 1}), nullptr);
    // The first byte of a pixel is x cut to eight bits, so column 280 gives 24 and column 589
    // gives 77.
    EXPECT_EQ(image.pixelAddress(UUPoint{280, 1})[0], 280 % 256);
    EXPECT_EQ(image.pixelAddress(UUPoint{589, 0})[0], 589 % 256);
    EXPECT_EQ(image.pixelAddress(UUPoint{595, 0}), nullptr);
    loader->unlock(0);
}
