/*
 * Exercises the bitmap, device context, palette and resource calls through their public functions,
 * and looks behind handles with GdiHandles::findAs to see what was stored. The bitmap tests build
 * a packed DIB in memory with makeDib, in some cases alter its header or pixels, pass it to
 * CreateDIBitmap and compare the result with the colour constants. The copy tests select such
 * bitmaps into memory contexts and run BitBlt between them. Handles are looked up through static
 * calls, so the tests delete what they create rather than leave it behind.
 */
#include "platform/dialog/GdiHandles.h"
#include "platform/dialog/ResourceModule.h"
#include "platform/dialog/WinGdi.h"
#include "platform/dialog/WinResources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// An 8-bit DIB as a resource stores it: header, colour table, padded rows.
struct Dib {
    std::vector<BYTE> bytes;
    // The pointer aims into bytes, so it goes stale as soon as the vector reallocates.
    const BITMAPINFOHEADER* header() const {
        return reinterpret_cast<const BITMAPINFOHEADER*>(bytes.data());
    }
    const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(bytes.data()); }
    // Pixels follow the 40-byte header and the 4-byte table entries: with 4 colours they start at
    // 40 + 16 = 56. The count is read from the header at each call, so changing biClrUsed moves
    // this address.
    const BYTE* bits() const { return bytes.data() + 40 + 4 * colours(); }
    // In an 8-bit DIB a count of zero means the full table of 256 entries.
    DWORD colours() const { return header()->biClrUsed == 0 ? 256 : header()->biClrUsed; }
};

// Width 3 (rows padded to 4 bytes), colours 0 black, 1 red, 2 green, 3 blue;
// rows as given, top row first.
Dib makeDib(LONG width, LONG height, const std::vector<std::vector<BYTE>>& topDownRows,
            bool topDown = false) {
    // A negative height marks rows stored top first. The 4 near the end is biClrUsed and must
    // match the number of entries in the table below.
    BITMAPINFOHEADER header{40, width, topDown ? -height : height, 1, 8, BI_RGB, 0, 0, 0, 4, 0};
    // Rounds the row length up to a multiple of 4: a width of 3 gives 4, a width of 5 gives 8.
    std::size_t stride = (static_cast<std::size_t>(width) + 3) & ~std::size_t{3};
    // Entries are stored blue, green, red, reserved, so {0, 0, 255, 0} is red.
    const BYTE table[16] = {0, 0, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0};
    Dib dib;
    // The filler stays in the row padding. Read as a pixel it is index 238, far outside the
    // 4-entry table, so padding taken for pixels cannot pass for red, green or blue.
    dib.bytes.assign(40 + sizeof(table) + stride * static_cast<std::size_t>(height), 0xEE);
    std::memcpy(dib.bytes.data(), &header, 40);
    std::memcpy(dib.bytes.data() + 40, table, sizeof(table));
    for (LONG row = 0; row < height; ++row) {
        // Bottom-up storage reverses the rows: with a height of 2, stored row 0 takes source row
        // 1. The caller must supply at least height rows, none longer than the stride.
        const auto& source = topDownRows[topDown ? row : height - 1 - row];
        std::memcpy(dib.bytes.data() + 40 + sizeof(table) + row * stride, source.data(),
                    source.size());
    }
    return dib;
}

// The lookup result is dereferenced unchecked, so the handle must be a live bitmap; the tests
// assert that it is not null first. Building a QColor from the raw pixel drops its alpha, which
// lets it compare equal to the opaque constants below.
QColor pixel(HBITMAP bitmap, int x, int y) {
    return QColor(GdiHandles::findAs<GdiBitmap>(bitmap)->image.pixel(x, y));
}

const QColor black(0, 0, 0), red(255, 0, 0), green(0, 255, 0), blue(0, 0, 255);

TEST(CreateDIBitmap, DecodesIndexedRowsInEitherOrder) {
    const std::vector<std::vector<BYTE>> rows = {{1, 2, 3}, {3, 0, 1}};
    for (bool topDown : {false, true}) {
        SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
        Dib dib = makeDib(3, 2, rows, topDown);
        HBITMAP bitmap =
            CreateDIBitmap(nullptr, dib.header(), CBM_INIT, dib.bits(), dib.info(), DIB_RGB_COLORS);
        ASSERT_NE(bitmap, nullptr);
        const QImage& image = GdiHandles::findAs<GdiBitmap>(bitmap)->image;
        EXPECT_EQ(image.size(), QSize(3, 2));
        EXPECT_EQ(pixel(bitmap, 0, 0), red);
        EXPECT_EQ(pixel(bitmap, 1, 0), green);
        EXPECT_EQ(pixel(bitmap, 2, 0), blue);
        EXPECT_EQ(pixel(bitmap, 0, 1), blue);
        EXPECT_EQ(pixel(bitmap, 1, 1), black);
        EXPECT_EQ(pixel(bitmap, 2, 1), red);
        EXPECT_TRUE(DeleteObject(bitmap));
        // The first delete retired the handle, so a second one has to report failure.
        EXPECT_FALSE(DeleteObject(bitmap));
    }
}

TEST(CreateDIBitmap, IndexBeyondTheColourTableIsBlack) {
    // Index 200 lies past the 4 entries of the table and must not be looked up there.
    Dib dib = makeDib(1, 1, {{200}});
    HBITMAP bitmap =
        CreateDIBitmap(nullptr, dib.header(), CBM_INIT, dib.bits(), dib.info(), DIB_RGB_COLORS);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(pixel(bitmap, 0, 0), black);
    DeleteObject(bitmap);
}

TEST(CreateDIBitmap, RefusesWhatItDoesNotRead) {
    struct Case {
        const char* what;
        void (*change)(BITMAPINFOHEADER&);
        bool withBits;
    };
    // Each case changes one thing in an otherwise plain 2 x 2 bitmap, so a refusal points to that
    // change. The last one leaves the header alone and passes null bits although CBM_INIT asks for
    // them to be read.
    const Case cases[] = {
        {"2 bits per pixel", [](BITMAPINFOHEADER& h) { h.biBitCount = 2; }, true},
        {"run-length compressed", [](BITMAPINFOHEADER& h) { h.biCompression = 1; }, true},
        {"no width", [](BITMAPINFOHEADER& h) { h.biWidth = 0; }, true},
        {"no height", [](BITMAPINFOHEADER& h) { h.biHeight = 0; }, true},
        {"too many colours", [](BITMAPINFOHEADER& h) { h.biClrUsed = 257; }, true},
        {"short header", [](BITMAPINFOHEADER& h) { h.biSize = 12; }, true},
        {"no bits", [](BITMAPINFOHEADER&) {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Dib dib = makeDib(2, 2, {{0, 1}, {1, 0}});
        c.change(*reinterpret_cast<BITMAPINFOHEADER*>(dib.bytes.data()));
        EXPECT_EQ(CreateDIBitmap(nullptr, dib.header(), CBM_INIT, c.withBits ? dib.bits() : nullptr,
                                 dib.info(), DIB_RGB_COLORS),
                  nullptr);
    }
}

// A 3 x 2 picture, red green blue over blue black red, at each depth: the
// bottom row first, each padded to four bytes; 1 and 4 bits through the
// colour table of makeDib (1 bit: black and red only).
TEST(CreateDIBitmap, DecodesEveryUncompressedDepth) {
    struct Case {
        WORD bits;
        std::vector<BYTE> rows;
        std::vector<QColor> wanted;
    };
    const std::vector<QColor> picture = {red, green, blue, blue, black, red};
    // Worked through: in 1 bit the highest bit is the leftmost pixel, so 0b10100000 is red, black,
    // red. In 4 bits the high half comes first, so 0x12, 0x30 is indices 1, 2, 3. The 16-bit
    // values are little-endian with 5 bits per colour: 0x7C00 red, 0x03E0 green, 0x001F blue. In
    // 24 bits, 9 bytes are padded to 12. In 32 bits the fourth byte is 9 to show that it does not
    // affect the colour.
    const Case cases[] = {
        {1, {0b01000000, 0, 0, 0, 0b10100000, 0, 0, 0}, {red, black, red, black, red, black}},
        {4, {0x30, 0x10, 0, 0, 0x12, 0x30, 0, 0}, picture},
        {16, {0x1F, 0, 0, 0, 0, 0x7C, 0, 0, 0, 0x7C, 0xE0, 0x03, 0x1F, 0, 0, 0}, picture},
        {24,
         {255, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0},
         picture},
        {32,
         {255, 0, 0, 9, 0, 0, 0, 9, 0, 0, 255, 9, 0, 0, 255, 9, 0, 255, 0, 9, 255, 0, 0, 9},
         picture},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        Dib dib = makeDib(3, 2, {{0, 0, 0}, {0, 0, 0}});
        auto* header = reinterpret_cast<BITMAPINFOHEADER*>(dib.bytes.data());
        header->biBitCount = c.bits;
        // Drops the 8-bit pixels but keeps header and table. The count stays 4 at every depth, so
        // even the 16, 24 and 32-bit pixels begin after the table, at byte 56. The insert below
        // may reallocate, after which the header pointer must not be used.
        dib.bytes.resize(40 + 4 * dib.colours());
        dib.bytes.insert(dib.bytes.end(), c.rows.begin(), c.rows.end());
        HBITMAP bitmap =
            CreateDIBitmap(nullptr, dib.header(), CBM_INIT, dib.bits(), dib.info(), DIB_RGB_COLORS);
        ASSERT_NE(bitmap, nullptr);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(pixel(bitmap, i % 3, i / 3), c.wanted[i]) << i;
        DeleteObject(bitmap);
    }
}

TEST(CreateDIBitmap, WithoutInitIsBlackOfTheSize) {
    Dib dib = makeDib(5, 3, {{1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}});
    // Without CBM_INIT the header supplies the size, and null bits are accepted. The red pixels in
    // the DIB are never passed, so black shows that the image was cleared.
    HBITMAP bitmap = CreateDIBitmap(nullptr, dib.header(), 0, nullptr, nullptr, DIB_RGB_COLORS);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(GdiHandles::findAs<GdiBitmap>(bitmap)->image.size(), QSize(5, 3));
    EXPECT_EQ(pixel(bitmap, 4, 2), black);
    DeleteObject(bitmap);
}

TEST(BitBlt, CopiesARectangleBetweenMemoryContexts) {
    Dib source = makeDib(3, 2, {{1, 2, 3}, {3, 2, 1}});
    Dib target = makeDib(4, 4, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}});
    HBITMAP from = CreateDIBitmap(nullptr, source.header(), CBM_INIT, source.bits(), source.info(),
                                  DIB_RGB_COLORS);
    HBITMAP to = CreateDIBitmap(nullptr, target.header(), CBM_INIT, target.bits(), target.info(),
                                DIB_RGB_COLORS);
    HDC fromDc = CreateCompatibleDC(nullptr);
    HDC toDc = CreateCompatibleDC(nullptr);
    // SelectObject returns what was selected before. A new memory context already holds a bitmap,
    // and it is kept here to be put back before the clean-up.
    HGDIOBJ fromDefault = SelectObject(fromDc, from);
    HGDIOBJ toDefault = SelectObject(toDc, to);
    ASSERT_NE(fromDefault, nullptr);
    ASSERT_NE(toDefault, nullptr);

    // Two pixels from (1, 0) to (2, 3): the last column of the target clips.
    EXPECT_TRUE(BitBlt(toDc, 2, 3, 2, 2, fromDc, 1, 0, SRCCOPY));
    // Columns 2 and 3 both exist in the 4 x 4 target, but row 3 is its last, so just the first
    // source row lands: green and blue. The two black checks cover the neighbours to the left and
    // above.
    EXPECT_EQ(pixel(to, 2, 3), green);
    EXPECT_EQ(pixel(to, 3, 3), blue);
    EXPECT_EQ(pixel(to, 1, 3), black);
    EXPECT_EQ(pixel(to, 2, 2), black);
    EXPECT_FALSE(BitBlt(toDc, 0, 0, 1, 1, fromDc, 0, 0, 0x00EE0086)); // SRCPAINT

    // A screen context has no bitmap to copy from or to here: it is refused as source, as target
    // and for selecting a bitmap.
    HDC screen = GetDC(nullptr);
    EXPECT_FALSE(BitBlt(toDc, 0, 0, 1, 1, screen, 0, 0, SRCCOPY));
    EXPECT_FALSE(BitBlt(screen, 0, 0, 1, 1, fromDc, 0, 0, SRCCOPY));
    EXPECT_EQ(SelectObject(screen, from), nullptr);
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);

    EXPECT_EQ(SelectObject(fromDc, fromDefault), from);
    EXPECT_EQ(SelectObject(toDc, toDefault), to);
    // Palettes go through SelectPalette; SelectObject turns them down.
    EXPECT_EQ(SelectObject(toDc, GdiHandles::defaultPalette()), nullptr);
    EXPECT_TRUE(DeleteDC(fromDc));
    EXPECT_TRUE(DeleteDC(toDc));
    EXPECT_FALSE(DeleteDC(toDc));
    DeleteObject(from);
    DeleteObject(to);
}

TEST(BitBlt, SelectedBitmapOutlivesItsHandle) {
    Dib source = makeDib(1, 1, {{2}});
    HBITMAP bitmap = CreateDIBitmap(nullptr, source.header(), CBM_INIT, source.bits(),
                                    source.info(), DIB_RGB_COLORS);
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, bitmap);
    // The bitmap is still selected when its handle goes. The copy below must succeed all the same,
    // so the context has to keep the image itself and not find it again by handle.
    EXPECT_TRUE(DeleteObject(bitmap));
    HDC target = CreateCompatibleDC(nullptr);
    EXPECT_TRUE(BitBlt(target, 0, 0, 1, 1, dc, 0, 0, SRCCOPY));
    DeleteDC(dc);
    DeleteDC(target);
}

TEST(Palettes, AreDataThatContextsCarry) {
    // LOGPALETTE already contains one entry, so room for two more makes three.
    std::vector<BYTE> storage(sizeof(LOGPALETTE) + 2 * sizeof(PALETTEENTRY));
    auto* logical = reinterpret_cast<LOGPALETTE*>(storage.data());
    logical->palVersion = 0x300;
    logical->palNumEntries = 3;
    // Entry i is (i, 10i, 20i), so entry 2 has green 20 and blue 40.
    for (int i = 0; i < 3; ++i)
        logical->palPalEntry[i] = PALETTEENTRY{BYTE(i), BYTE(10 * i), BYTE(20 * i), 0};
    HPALETTE palette = CreatePalette(logical);
    ASSERT_NE(palette, nullptr);
    const auto& entries = GdiHandles::findAs<GdiPalette>(palette)->entries;
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[2].peGreen, 20);
    EXPECT_EQ(entries[2].peBlue, 40);

    HDC screen = GetDC(nullptr);
    HPALETTE original = SelectPalette(screen, palette, FALSE);
    EXPECT_EQ(original, GdiHandles::defaultPalette());
    EXPECT_EQ(RealizePalette(screen), 0u);
    EXPECT_EQ(SelectPalette(screen, original, TRUE), palette);
    // The default palette cannot be deleted, while the test's own can once it is no longer
    // selected. Its handle is then refused by SelectPalette.
    EXPECT_FALSE(DeleteObject(original));
    EXPECT_TRUE(DeleteObject(palette));
    EXPECT_EQ(SelectPalette(screen, palette, FALSE), nullptr);
    ReleaseDC(nullptr, screen);
    // A released context yields the GDI error value, unlike the 0 above, which means that no
    // entries changed.
    EXPECT_EQ(RealizePalette(screen), 0xFFFFFFFFu);

    logical->palNumEntries = 0;
    EXPECT_EQ(CreatePalette(logical), nullptr);
}

TEST(Resources, AreFoundByModuleIdAndType) {
    ResourceModule module;
    // Type 2 is the number behind RT_BITMAP, which is how the lookup below finds this entry.
    module.addResource(2, 113, {1, 2, 3});
    HRSRC found = FindResourceA(module.instance(), MAKEINTRESOURCEA(113), RT_BITMAP);
    ASSERT_NE(found, nullptr);
    HGLOBAL loaded = LoadResource(module.instance(), found);
    EXPECT_EQ(SizeofResource(module.instance(), found), 3u);
    EXPECT_EQ(static_cast<const BYTE*>(LockResource(loaded))[2], 3);

    // Cleared first so that the error read afterwards must come from this lookup. The id exists,
    // but under another type.
    SetLastError(0);
    EXPECT_EQ(FindResourceA(module.instance(), MAKEINTRESOURCEA(113), RT_DIALOG), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    EXPECT_EQ(FindResourceA(module.instance(), "named", RT_BITMAP), nullptr);
    // The address of a local stands for an instance that belongs to no module.
    int other = 0;
    EXPECT_EQ(FindResourceA(&other, MAKEINTRESOURCEA(113), RT_BITMAP), nullptr);
}

} // namespace
