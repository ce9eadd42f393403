/*
 * Writes small generated PNG and SVG images, compiles them through a YAML source, and reads the
 * resulting picture file back with the loader to compare it with the source pixels. Images are
 * RGBA, four bytes a pixel, row after row, so pixel (x, y) starts at (y * width + x) * 4. The
 * compiled side is reduced to one 32-bit word per pixel and set against PictureEncoder::pixelWord
 * of the source pixel. That encoder function is itself pinned by literal values in a separate
 * test, so the comparisons rest on known numbers. Pictures are looked up by their position in the
 * YAML list.
 */
#include "ContentFixture.h"

#include "tools/rescomp/ImageFiles.h"
#include "tools/rescomp/PictureEncoder.h"

#include "framework/mm/pictures/MMBitmap.h"
#include "framework/mm/pictures/MMEncodedImage.h"
#include "framework/mm/pictures/MMPictureLoader.h"

#include <cstring>
#include <memory>

namespace {

// A picture whose alpha follows the function of x and y, with the given
// number of colours (0: a colour of its own for every pixel).
RgbaImage gradient(int32_t width, int32_t height, uint8_t (*alpha)(int32_t, int32_t), int colours) {
    // With colours 0, red and green are x * 4 and y * 4, which stay distinct up to 64 x 64 and
    // would wrap beyond it. Otherwise red is a value v below colours and green is v * 7 / 8, so v
    // = 19 gives 19 and 16. Green depends on v alone, so it adds no further colours.
    RgbaImage image{width, height, {}};
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            if (colours == 0)
                image.pixels.insert(
                    image.pixels.end(),
                    {static_cast<uint8_t>(x * 4), static_cast<uint8_t>(y * 4), 0x80, alpha(x, y)});
            else
                image.pixels.insert(image.pixels.end(),
                                    {static_cast<uint8_t>((x * 37 + y) % colours),
                                     static_cast<uint8_t>((x * 37 + y) % colours * 7 / 8), 0x80,
                                     alpha(x, y)});
    return image;
}
uint8_t opaque(int32_t, int32_t) {
    return 255;
}
// Alpha here is 0 or 255 with nothing between, the case that expects mode 1.
uint8_t keyed(int32_t x, int32_t) {
    return x < 3 ? 0 : 255;
}
// Climbs by 9 a column and wraps: column 28 has 252, column 29 has 261 % 256 = 5. The partial
// values are what call for mode 2.
uint8_t soft(int32_t x, int32_t) {
    return static_cast<uint8_t>(x * 9 % 256);
}

// The 32-bit word of the picture's pixel as the loader lends it out (skipped
// pixels of an encoded image read as clear).
uint32_t loadedWord(MMPictureLoader& loader, int16_t index, int32_t x, int32_t y) {
    const AFPalette* palette = nullptr;
    // Stays as it is when pixelAddress gives null for a skipped pixel, and equals the word
    // pixelWord gives a fully transparent one, so both sides agree there.
    uint32_t word = 0xFF000000;
    const uint8_t* pixel = nullptr;
    MMBitmap bitmap;
    MMEncodedImage image;
    if (loader.isBitmap(index)) {
        // EXPECT, not ASSERT: a fatal assertion returns without a value, which does not compile in
        // a function that returns one.
        EXPECT_TRUE(loader.lockBitmap(index, bitmap, &palette));
        pixel = bitmap.pixelAddress(x, y);
    } else {
        EXPECT_TRUE(loader.lockEncodedImage(index, image, &palette));
        pixel = image.pixelAddress(UUPoint{x, y});
    }
    // At 8 bits the pixel is an index, and the word comes from the palette entry; at 32 bits the
    // pixel is the word itself.
    if (pixel && loader.getBitsPerPixel(index) == 8)
        std::memcpy(&word, &palette->entries()[*pixel], 4);
    else if (pixel)
        std::memcpy(&word, pixel, 4);
    // The word has been copied out by now; pixel and palette point at what the loader lent and are
    // not used after the unlock.
    loader.unlock(index);
    return word;
}

} // namespace

TEST_F(ContentTest, PicturesKeepTheirPixelsInTheModeTheirAlphaNeeds) {
    // A source image with the transparency mode, pixel depth and storage form the compiler is
    // expected to choose for it.
    struct Case {
        const char* name;
        RgbaImage image;
        uint8_t mode;
        int bits;
        bool encoded;
    };
    // 40 x 30 with colours 0 gives 1200 different colours, more than an 8-bit index can tell
    // apart, so those cases expect 32 bits; 20 colours fit a palette.
    std::vector<Case> cases = {
        {"opaque-many-colours", gradient(40, 30, opaque, 0), 0, 32, false},
        {"opaque-few-colours", gradient(40, 30, opaque, 20), 0, 8, false},
        {"keyed", gradient(40, 30, keyed, 20), 1, 8, true},
        {"soft", gradient(40, 30, soft, 0), 2, 32, true},
        {"tiny", gradient(3, 3, opaque, 2), 0, 32, false}, // too small to repay a palette
    };
    std::string yaml = "collection: 5\nfiles: {scripts: P.MMS, pictures: P.MMP}\npictures:\n";
    // The YAML lists the pictures in the order of cases, so the position in the vector is also the
    // picture index used below.
    for (const auto& c : cases) {
        ASSERT_TRUE(writePng(folder.file(std::string(c.name) + ".png"), c.image));
        yaml += std::string("  - {name: ") + c.name + ", file: " + c.name + ".png}\n";
    }
    compileInto(source("pictures.yaml", yaml));
    std::unique_ptr<MMPictureLoader> loader(
        MMPictureLoader::open(folder.folder("out"), "P.MMP", false));
    ASSERT_TRUE(loader) << AFGetErrorCode();
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        auto index = static_cast<int16_t>(i);
        EXPECT_EQ(loader->getSize(index).width, c.image.width);
        EXPECT_EQ(loader->getSize(index).height, c.image.height);
        EXPECT_EQ(loader->getTransparencyMode(index), c.mode);
        EXPECT_EQ(loader->getBitsPerPixel(index), c.bits);
        EXPECT_EQ(!loader->isBitmap(index), c.encoded);
        // ASSERT stops at the first wrong pixel, which is named by its coordinates, instead of
        // reporting up to 1200 of them.
        for (int32_t y = 0; y < c.image.height; ++y)
            for (int32_t x = 0; x < c.image.width; ++x)
                ASSERT_EQ(
                    loadedWord(*loader, index, x, y),
                    PictureEncoder::pixelWord(&c.image.pixels[(y * c.image.width + x) * 4], c.mode))
                    << x << "," << y;
    }
}

TEST_F(ContentTest, PixelWordsPremultiplyAndClearFullyTransparentPixels) {
    const uint8_t half[] = {200, 100, 50, 128};
    const uint8_t clear[] = {9, 9, 9, 0};
    const uint8_t solid[] = {1, 2, 3, 255};
    // The top byte is transparency, 255 - alpha = 127 = 0x7F. Below it come red, green and blue:
    // 200 x 128 / 255 = 100 = 0x64, then 50 = 0x32 and 25 = 0x19.
    EXPECT_EQ(PictureEncoder::pixelWord(half, 2), 0x7F643219u); // t = 127, colours x 128 / 255
    // The colour 9, 9, 9 is dropped, so clear pixels of different colours give the same word.
    EXPECT_EQ(PictureEncoder::pixelWord(clear, 1), 0xFF000000u);
    EXPECT_EQ(PictureEncoder::pixelWord(solid, 0), 0x00010203u);
}

TEST_F(ContentTest, SvgDrawingsRenderAtTheAskedSize) {
    source("square.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10">)"
                         R"(<rect x="5" width="5" height="10" fill="#0000ff"/></svg>)");
    RgbaImage image = renderSvg(folder.file("square.svg"), 20, 10, {});
    ASSERT_EQ(image.width, 20);
    ASSERT_EQ(image.height, 10);
    // viewBox 10 x 10 into 20 x 10 keeps the aspect, centred: the blue half is x 10 to 15.
    auto pixel = [&](int x, int y) { return &image.pixels[(y * 20 + x) * 4]; };
    EXPECT_EQ(pixel(12, 5)[2], 255);
    EXPECT_EQ(pixel(12, 5)[3], 255);
    // Column 7 is column 2 of the drawing, inside the viewBox but left of the rectangle, so it
    // stays transparent.
    EXPECT_EQ(pixel(7, 5)[3], 0);
}

// A PNG given a size is scaled into it with a filter that averages what it leaves out,
// its proportions kept and centred: a fine checkerboard becomes grey, not black or white.
TEST_F(ContentTest, PngPicturesGivenASizeAreScaledIntoItKeepingTheirProportions) {
    // The left half is a one-pixel checkerboard of black and white, the right half plain blue.
    RgbaImage picture{300, 100, {}};
    for (int32_t y = 0; y < 100; ++y)
        for (int32_t x = 0; x < 300; ++x) {
            const uint8_t grey = (x + y) % 2 ? 255 : 0;
            const bool left = x < 150;
            picture.pixels.insert(picture.pixels.end(),
                                  {left ? grey : uint8_t(0), left ? grey : uint8_t(0),
                                   left ? grey : uint8_t(255), 255});
        }
    ASSERT_TRUE(writePng(folder.file("wide.png"), picture));
    compileInto(source("sized.yaml", "collection: 5\nfiles: {scripts: S.MMS, pictures: S.MMP}\n"
                                     "pictures:\n  - {name: wide, file: wide.png, width: 60, "
                                     "height: 60}\n"));
    std::unique_ptr<MMPictureLoader> loader(
        MMPictureLoader::open(folder.folder("out"), "S.MMP", false));
    ASSERT_TRUE(loader);
    EXPECT_EQ(loader->getSize(0).width, 60);
    EXPECT_EQ(loader->getSize(0).height, 60);
    // 300 x 100 into 60 x 60 is 60 x 20, at rows 20 to 39.
    const auto rgb = [&](int32_t x, int32_t y) { return loadedWord(*loader, 0, x, y) & 0xFFFFFF; };
    // The scale is 1/5, so (15, 30) comes from around (75, 50), well inside the checkerboard. A 5
    // x 5 block holds 12 or 13 white pixels, a mean of about 122 or 133; picking single pixels
    // would give 0 or 255.
    const uint32_t grey = rgb(15, 30);
    EXPECT_NEAR(int32_t(grey & 0xFF), 128, 24);
    EXPECT_EQ(grey & 0xFF, (grey >> 8) & 0xFF);
    EXPECT_EQ(rgb(45, 30), 0x0000FFu); // blue, in the encoder's blue-first order
    EXPECT_EQ(loadedWord(*loader, 0, 30, 10) >> 24, 0xFFu); // transparent above
    EXPECT_EQ(loadedWord(*loader, 0, 30, 50) >> 24, 0xFFu); // and below
    // Rows 20 and 39 are the first and last of the scaled picture, so an offset wrong by one row
    // shows here. A top byte of 0 means opaque.
    EXPECT_EQ(loadedWord(*loader, 0, 30, 20) >> 24, 0u);
    EXPECT_EQ(loadedWord(*loader, 0, 30, 39) >> 24, 0u);
}

TEST_F(ContentTest, EqualPalettesAreSharedByThePicturesThatUseThem) {
    RgbaImage a = gradient(30, 30, opaque, 10);
    ASSERT_TRUE(writePng(folder.file("a.png"), a));
    compileInto(source("shared.yaml",
                       "collection: 5\nfiles: {scripts: S.MMS, pictures: S.MMP}\npictures:\n"
                       "  - {name: one, file: a.png}\n  - {name: two, file: a.png}\n"));
    std::unique_ptr<MMPictureLoader> loader(
        MMPictureLoader::open(folder.folder("out"), "S.MMP", false));
    ASSERT_TRUE(loader);
    EXPECT_EQ(loader->file().paletteCount(), 1);
    EXPECT_EQ(loader->file().sharedPalette(0), 0);
    EXPECT_EQ(loader->file().sharedPalette(1), 0);
    // Read through the second picture, to show that the shared palette gives it the right colours:
    // v = (4 * 37 + 4) % 10 = 2, so the word is 0x00020180.
    EXPECT_EQ(loadedWord(*loader, 1, 4, 4),
              PictureEncoder::pixelWord(&a.pixels[(4 * 30 + 4) * 4], 0));
}
