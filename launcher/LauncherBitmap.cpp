/*
 * Turns the launcher's 8-bit bitmap resource into a palette and a device bitmap, then draws that
 * bitmap on request. LoadLauncherBitmap checks the bytes with wholePicture before it reads any
 * colour or pixel, and leaves its results in the variables below. Drawing, the size functions and
 * LauncherPalette read only those variables, so loading has to come first; until then drawing does
 * nothing and the size is 0 x 0.
 */
#include "launcher/LauncherBitmap.h"

#include "platform/dialog/WinResources.h"

#include <cstddef>
#include <vector>

namespace {

constexpr DWORD colourCount = 256;
constexpr std::size_t pixelsOffset =
    sizeof(BITMAPINFOHEADER) + colourCount * sizeof(RGBQUAD); // 1064

HPALETTE launcherPalette = nullptr;
HBITMAP launcherBitmap = nullptr;
int bitmapWidth = 0;
int bitmapHeight = 0;

// Whether the resource holds the whole picture: an uncompressed 8-bit
// bitmap with a full colour table and every padded row.
bool wholePicture(const BYTE* data, DWORD size) {
    if (data == nullptr || size < pixelsOffset)
        return false;
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(data);
    if (header->biSize != sizeof(BITMAPINFOHEADER) || header->biBitCount != 8 ||
        header->biCompression != BI_RGB || header->biWidth <= 0 || header->biHeight <= 0 ||
        (header->biClrUsed != 0 && header->biClrUsed != colourCount))
        return false;
    // Bitmap rows are padded to a multiple of four bytes: a width of 5 gives (5 + 3) & ~3 = 8. The
    // subtraction below cannot wrap, because size is already known to be at least pixelsOffset.
    std::size_t stride = (static_cast<std::size_t>(header->biWidth) + 3) & ~std::size_t{3};
    return stride * static_cast<std::size_t>(header->biHeight) <= size - pixelsOffset;
}

} // namespace

void LoadLauncherBitmap(HDC dc, HINSTANCE instance, WORD id) {
    HRSRC found = FindResourceA(instance, MAKEINTRESOURCEA(id), RT_BITMAP);
    HGLOBAL loaded = found ? LoadResource(instance, found) : nullptr;
    const auto* data = static_cast<const BYTE*>(LockResource(loaded));
    if (!wholePicture(data, found ? SizeofResource(instance, found) : 0))
        return;
    const auto* info = reinterpret_cast<const BITMAPINFO*>(data);
    const BYTE* table = data + sizeof(BITMAPINFOHEADER);

    // LOGPALETTE already contains one entry, so only 255 more are added.
    std::vector<BYTE> storage(sizeof(LOGPALETTE) + (colourCount - 1) * sizeof(PALETTEENTRY));
    auto* palette = reinterpret_cast<LOGPALETTE*>(storage.data());
    palette->palVersion = 0x300;
    palette->palNumEntries = colourCount;
    for (DWORD i = 0; i < colourCount; ++i) {
        const BYTE* entry = table + i * sizeof(RGBQUAD);
        // The colour table stores blue, green, red, while a palette entry wants red, green, blue.
        palette->palPalEntry[i] = PALETTEENTRY{entry[2], entry[1], entry[0], 0};
    }
    launcherPalette = CreatePalette(palette);

    // The palette must be selected and realized before CreateDIBitmap, which matches the pixels to
    // the context's colours.
    SelectPalette(dc, launcherPalette, FALSE);
    RealizePalette(dc);
    launcherBitmap =
        CreateDIBitmap(dc, &info->bmiHeader, CBM_INIT, data + pixelsOffset, info, DIB_RGB_COLORS);
    if (launcherBitmap != nullptr) {
        bitmapWidth = info->bmiHeader.biWidth;
        bitmapHeight = info->bmiHeader.biHeight;
    }
    FreeResource(loaded);
}

void DrawLauncherBitmap(HDC dc, int x, int y) {
    if (dc == nullptr || launcherBitmap == nullptr)
        return;
    HDC memory = CreateCompatibleDC(dc);
    HPALETTE previousPalette = SelectPalette(dc, launcherPalette, TRUE);
    RealizePalette(dc);
    HGDIOBJ previousBitmap = SelectObject(memory, launcherBitmap);
    BitBlt(dc, x, y, bitmapWidth, bitmapHeight, memory, 0, 0, SRCCOPY);
    // The old palette and bitmap go back before the memory context is deleted, so the launcher
    // bitmap is not left selected in it.
    SelectPalette(dc, previousPalette, TRUE);
    SelectObject(memory, previousBitmap);
    DeleteDC(memory);
}

int LauncherBitmapWidth() {
    return bitmapWidth;
}

int LauncherBitmapHeight() {
    return bitmapHeight;
}

HPALETTE LauncherPalette() {
    return launcherPalette;
}
