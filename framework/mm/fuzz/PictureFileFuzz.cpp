// Opens any bytes as a picture file and reads every picture it lets through:
// each pixel of plain pictures, sampled pixels of encoded ones, hit tests and
// a load-all pass.
#include "framework/mm/fuzz/FuzzInput.h"
#include "framework/mm/pictures/MMBitmap.h"
#include "framework/mm/pictures/MMEncodedImage.h"
#include "framework/mm/pictures/MMPictureLoader.h"
#include "framework/mm/pictures/MMPictureReference.h"

#include <vector>

namespace {

// Being volatile, it forces each sum to be stored, so the compiler cannot drop the reads whose
// validity is being tested.
volatile uint32_t sink = 0;

// Walks bytes, not pixels, and asks for each row's address anew, so no row pitch is assumed.
// One-byte pixels also index the palette.
void readBitmap(const MMBitmap& bitmap, const AFPalette* palette) {
    for (int32_t y = bitmap.bounds.top; y < bitmap.bounds.bottom; ++y) {
        const uint8_t* row = bitmap.pixelAddress(bitmap.bounds.left, y);
        for (int32_t x = 0; x < bitmap.width() * bitmap.bytesPerPixel; ++x) {
            sink = sink + row[x];
            if (palette && bitmap.bytesPerPixel == 1)
                sink = sink + palette->entries()[row[x]].red;
        }
    }
}

void readEncoded(const MMEncodedImage& image) {
    // The step limits the work to at most 16 rows and 16 columns: a height of 100 gives a step of
    // 7 and 15 rows.
    for (int32_t y = 0; y < image.height(); y += 1 + image.height() / 16)
        for (int32_t x = 0; x < image.width(); x += 1 + image.width() / 16)
            if (const uint8_t* pixel = image.pixelAddress(UUPoint{x, y}))
                for (int32_t b = 0; b < image.bytesPerPixel; ++b)
                    sink = sink + pixel[b];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!FuzzInput::put("fuzz.mmp", data, size))
        return 0;
    // The lowest bit of the last input byte picks the loader's third argument, so inputs reach
    // both settings.
    MMPictureLoader* loader =
        MMPictureLoader::open(FuzzInput::folder(), "fuzz.mmp", size > 0 && data[size - 1] & 1);
    if (!loader)
        return 0;
    // The limit of 64 is applied before the cast, so a large count cannot wrap in int16_t.
    int16_t count = static_cast<int16_t>(loader->pictureCount() < 64 ? loader->pictureCount() : 64);
    std::vector<MMPictureReference> references;
    for (int16_t i = 0; i < count; ++i) {
        const AFPalette* palette = nullptr;
        MMBitmap bitmap;
        MMEncodedImage image;
        if (loader->isBitmap(i) && loader->lockBitmap(i, bitmap, &palette)) {
            readBitmap(bitmap, palette);
            loader->unlock(i);
        } else if (!loader->isBitmap(i) && loader->lockEncodedImage(i, image, &palette)) {
            readEncoded(image);
            loader->unlock(i);
        }
        // Runs even when the lock failed, testing the centre point.
        MMPictureSize picture = loader->getSize(i);
        sink = sink + static_cast<uint32_t>(MMPictureTransparencyAt(
                          loader, i, {picture.width / 2, picture.height / 2}));
        loader->unload(i);
        references.emplace_back(MMPictureIdOf(loader, i));
    }
    MMResourceCollection::loadAll();
    // References go before the purge and before the loader they point into is deleted.
    references.clear();
    MMResourceCollection::purgeAll();
    delete loader;
    return 0;
}
