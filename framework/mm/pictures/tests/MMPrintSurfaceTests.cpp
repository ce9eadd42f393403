/*
 * Prints surfaces of one colour through MMPrintSurface and checks the page that comes out, pixel
 * by pixel. filledSurface makes the input and readPng loads the page back. One route prints
 * straight to a PNG for a set of page cases; the other prints a PDF and renders it to a PNG first.
 * Both fix the paper to A6 through an environment variable before printing, since the expected
 * rectangles hold for that size only.
 */
#include "framework/mm/pictures/MMPrintSurface.h"
#include "framework/mm/testsupport/MMTestSurfaces.h"

#include "framework/af/testsupport/PrintFixture.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Prints on the default printer without asking, as the game's scenes do.
class DefaultPrinterSurface : public MMPrintSurface {
  public:
    using MMPrintSurface::MMPrintSurface;
    bool runPrintDialog() override { return true; }
};

// Three bytes per pixel, rows without padding. Width and height stay 0 when the file cannot be
// read; pixel checks no bounds, so callers assert the size first.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> bytes;
    // 0xRRGGBB
    unsigned pixel(int x, int y) const {
        const unsigned char* p = &bytes[(static_cast<size_t>(y) * width + x) * 3];
        return (p[0] << 16) | (p[1] << 8) | p[2];
    }
};

RgbImage readPng(const std::string& path) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    RgbImage out;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return out;
    // The format has to be set before PNG_IMAGE_SIZE, which works out the buffer size from it.
    image.format = PNG_FORMAT_RGB;
    out.bytes.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, out.bytes.data(), 0, nullptr)) {
        out.width = static_cast<int>(image.width);
        out.height = static_cast<int>(image.height);
    }
    png_image_free(&image);
    return out;
}

// An offscreen surface of one colour: red (24 and 32 bits) or palette entry 7, blue (8 bits).
MMTestSurface filledSurface(int bits, int width, int height) {
    AFPaletteEntry entries[AFPalette::ENTRY_COUNT] = {};
    // Colours are stored blue first, so 255 in the first member is blue, just as p[2] below is
    // red.
    entries[7] = AFPaletteEntry{255, 0, 0, 0};
    MMTestSurface surface(
        MMCreateOffscreenSurface(bits, MMRect(0, 0, width, height), AFPalette(entries)));
    MMBitmap pixels;
    surface->getImageDescription(pixels);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = pixels.pixelAddress(x, y);
            if (bits == 8)
                *p = 7;
            else
                p[2] = 255;
        }
    return surface;
}

constexpr unsigned WHITE = 0xFFFFFF;

struct PageCase {
    int bits, width, height;
    bool landscape;
    MMRect target; // on A6 (1240 x 1748 dots upright)
    unsigned colour;
};

class MMPrintSurfaceTest : public PrintFixture, public ::testing::WithParamInterface<PageCase> {
  protected:
    MMPrintSurfaceTest() { setenv("ZENTRIVO_PRINT_MEDIA", "iso_a6_105x148mm", 1); }
};

TEST_P(MMPrintSurfaceTest, ThePageShowsTheSurfaceFittedAndCentred) {
    const PageCase& c = GetParam();
    printTo("page.png");
    MMTestSurface surface = filledSurface(c.bits, c.width, c.height);
    AFPrintConfiguration configuration;
    configuration.setLandscape(c.landscape);
    DefaultPrinterSurface print(configuration, *surface);
    EXPECT_EQ(print.targetRectangle(), c.target);
    ASSERT_EQ(print.print("Printing..."), AF_PRINT_DONE);

    RgbImage page = readPng(folder.file("page.png"));
    ASSERT_EQ(page.width, c.landscape ? 1748 : 1240);
    ASSERT_EQ(page.height, c.landscape ? 1240 : 1748);
    // right and bottom lie just outside the target. For {0, 409, 1240, 1339}, rows 408 and 1339
    // must be white and both margins are 409 (1748 - 1339). A side that fills the page has no
    // margin to look at.
    const MMRect& t = c.target;
    int middleX = (t.left + t.right) / 2;
    int middleY = (t.top + t.bottom) / 2;
    EXPECT_EQ(page.pixel(middleX, middleY), c.colour);
    EXPECT_EQ(page.pixel(t.left, t.top), c.colour);
    EXPECT_EQ(page.pixel(t.right - 1, t.bottom - 1), c.colour);
    if (t.top > 0) {
        EXPECT_EQ(page.pixel(middleX, t.top - 1), WHITE);
        EXPECT_EQ(page.pixel(middleX, t.bottom), WHITE);
        EXPECT_EQ(t.top, page.height - t.bottom) << "centred";
    }
    if (t.left > 0) {
        EXPECT_EQ(page.pixel(t.left - 1, middleY), WHITE);
        EXPECT_EQ(page.pixel(t.right, middleY), WHITE);
        EXPECT_EQ(t.left, page.width - t.right) << "centred";
    }
}

// The surface grows until one side fills the page: 64 x 48 gives 1240 * 48 / 64 = 930 rows,
// starting at (1748 - 930) / 2 = 409. On the landscape page 40 x 80 is held by the height: 1240 *
// 40 / 80 = 620 columns, starting at (1748 - 620) / 2 = 564.
INSTANTIATE_TEST_SUITE_P(
    Surfaces, MMPrintSurfaceTest,
    ::testing::Values(PageCase{24, 64, 48, false, MMRect(0, 409, 1240, 1339), 0xFF0000},
                      PageCase{8, 40, 80, true, MMRect(564, 0, 1184, 1240), 0x0000FF},
                      PageCase{32, 32, 32, false, MMRect(0, 254, 1240, 1494), 0xFF0000}));

TEST_F(PrintFixture, APrintedPdfRenderedBackShowsTheSurfaceFittedAndCentred) {
    setenv("ZENTRIVO_PRINT_MEDIA", "iso_a6_105x148mm", 1);
    MMTestSurface surface = filledSurface(24, 64, 48);
    AFPrintConfiguration configuration;
    DefaultPrinterSurface print(configuration, *surface);
    ASSERT_EQ(print.print("Printing..."), AF_PRINT_DONE);
    EXPECT_EQ(pdfInfo("page.pdf", "Title"), "Printing...");

    // At 60 dots per inch the page is 248 x 350 (rounded either way) and the
    // target {0, 81.8, 248, 267.8}.
    TestProgram::outputOf({"pdftoppm", "-r", "60", "-png", "-singlefile", folder.file("page.pdf"),
                           folder.file("back")});
    // With -singlefile the tool adds no page number to the name, only the extension.
    RgbImage page = readPng(folder.file("back.png"));
    ASSERT_NEAR(page.width, 248, 1);
    ASSERT_NEAR(page.height, 350, 1);
    // Rows 79 and 84 lie around the edge at 81.8, 265 and 271 around 267.8, leaving room for
    // rounding and blended edge rows. Row 347 and column 246 still exist on a page of 247 x 349.
    for (int y : {2, 79, 271, 347})
        EXPECT_EQ(page.pixel(124, y), WHITE) << "row " << y;
    for (int y : {84, 175, 265})
        for (int x : {1, 124, 246})
            EXPECT_EQ(page.pixel(x, y), 0xFF0000u) << x << ", " << y;
}

} // namespace
