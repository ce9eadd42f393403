/*
 * Turns bitmap resources into GDI bitmaps with matching palettes and draws them. Drawing, size,
 * palette and icon requests go through loaded(), which makes a picture on its first use and keeps
 * it in a map. The map's key includes the module, so after a change of resource module the same id
 * leads to a separate entry. A resource first has to pass the check in dibOf; one that does not
 * leaves an entry with null handles and a 0 x 0 size, which the drawing functions skip.
 */
#include "registration/app/RegBitmaps.h"

#include "platform/dialog/ResourceFile.h"
#include "platform/dialog/WinResources.h"
#include "platform/mfc/AfxResources.h"

#include <map>
#include <span>
#include <utility>
#include <vector>

namespace {

struct Loaded {
    HBITMAP bitmap = nullptr;
    HPALETTE palette = nullptr;
    BitmapSize size;
};

// The whole DIB of a bitmap resource, or nothing.
std::span<const BYTE> dibOf(HINSTANCE module, LPCSTR name) {
    HRSRC found = FindResourceA(module, name, RT_BITMAP);
    if (found == nullptr)
        return {};
    const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
    std::span<const BYTE> bytes(data, SizeofResource(module, found));
    return IsWholeDib(bytes) ? bytes : std::span<const BYTE>{};
}

// Bitmaps are made once per module and id.
const Loaded& loaded(int id) {
    // Entries are never erased and map nodes do not move, so returned references stay valid. A
    // missing bitmap is remembered too and is not looked up again.
    static std::map<std::pair<HINSTANCE, int>, Loaded> made;
    HINSTANCE module = GetResourceModule();
    auto found = made.find({module, id});
    if (found == made.end()) {
        Loaded bitmap;
        bitmap.bitmap =
            LoadResourceBitmap(module, MAKEINTRESOURCEA(static_cast<WORD>(id)), &bitmap.palette);
        if (bitmap.bitmap != nullptr) {
            // A non-null bitmap means the same lookup has already given a whole DIB, so the header
            // can be read here.
            std::span<const BYTE> dib = dibOf(module, MAKEINTRESOURCEA(static_cast<WORD>(id)));
            const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(dib.data());
            bitmap.size = BitmapSize{header->biWidth, header->biHeight};
        }
        found = made.emplace(std::pair(module, id), bitmap).first;
    }
    return found->second;
}

} // namespace

HPALETTE CreateDibPalette(const BITMAPINFOHEADER& header, int& count) {
    count = static_cast<int>(DibColourCount(header));
    if (count == 0)
        return nullptr;
    // The colour table starts right after the header, whose real length is biSize.
    const auto* table =
        reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(&header) + header.biSize);
    // LOGPALETTE already holds one entry, hence count - 1: 256 colours need 255 more entries of 4
    // bytes, 1020 bytes. The early return for 0 keeps this subtraction from wrapping.
    std::vector<BYTE> storage(sizeof(LOGPALETTE) +
                              (static_cast<std::size_t>(count) - 1) * sizeof(PALETTEENTRY));
    auto* palette = reinterpret_cast<LOGPALETTE*>(storage.data());
    palette->palVersion = 0x300;
    palette->palNumEntries = static_cast<WORD>(count);
    // RGBQUAD stores blue first and PALETTEENTRY red first, so the colours are copied field by
    // field.
    for (int i = 0; i < count; ++i)
        palette->palPalEntry[i] =
            PALETTEENTRY{table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0};
    return CreatePalette(palette);
}

HBITMAP LoadResourceBitmap(HINSTANCE module, LPCSTR name, HPALETTE* palette) {
    std::span<const BYTE> dib = dibOf(module, name);
    // Cleared before the early return, so the caller gets a null palette when the resource is
    // missing.
    if (palette != nullptr)
        *palette = nullptr;
    if (dib.empty())
        return nullptr;
    const auto* info = reinterpret_cast<const BITMAPINFO*>(dib.data());
    int count = 0;
    HPALETTE made = CreateDibPalette(info->bmiHeader, count);
    HDC screen = GetDC(nullptr);
    // The palette must be in the screen DC before CreateDIBitmap, which converts the pixels to
    // that DC's colours.
    if (made != nullptr) {
        SelectPalette(screen, made, TRUE);
        RealizePalette(screen);
    }
    HBITMAP bitmap =
        CreateDIBitmap(screen, &info->bmiHeader, CBM_INIT,
                       dib.data() + DibPixelsOffset(info->bmiHeader), info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (palette != nullptr)
        *palette = made;
    return bitmap;
}

HPALETTE LoadBitmapPalette(int id) {
    return loaded(id).palette;
}

// The right and bottom edges are ignored: the picture is neither stretched nor clipped to them.
void DrawBitmap(HDC dc, int left, int top, int, int, int id, int dx, int dy) {
    const Loaded& bitmap = loaded(id);
    if (dc == nullptr || bitmap.bitmap == nullptr)
        return;
    HPALETTE previousPalette = SelectPalette(dc, bitmap.palette, TRUE);
    RealizePalette(dc);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ previousBitmap = SelectObject(memory, bitmap.bitmap);
    BitBlt(dc, left + dx, top + dy, bitmap.size.width, bitmap.size.height, memory, 0, 0, SRCCOPY);
    // The cached bitmap is taken out before the DC is deleted, because a bitmap can be selected
    // into just one DC at a time and the next drawing needs it again.
    SelectObject(memory, previousBitmap);
    DeleteDC(memory);
    SelectPalette(dc, previousPalette, TRUE);
}

void DrawTransparentBitmap(HDC dc, int x, int y, int id, UINT keyColour) {
    const Loaded& bitmap = loaded(id);
    if (dc == nullptr || bitmap.bitmap == nullptr)
        return;
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ previous = SelectObject(memory, bitmap.bitmap);
    // Source and target sizes are equal, so nothing is scaled.
    TransparentBlt(dc, x, y, bitmap.size.width, bitmap.size.height, memory, 0, 0, bitmap.size.width,
                   bitmap.size.height, keyColour);
    SelectObject(memory, previous);
    DeleteDC(memory);
}

void SetWindowIconFromBitmap(HWND window, int id, UINT keyColour) {
    if (HBITMAP bitmap = loaded(id).bitmap)
        SetWindowIconBitmap(window, bitmap, keyColour);
}

BitmapSize GetBitmapSize(int id) {
    return loaded(id).size;
}

HINSTANCE GetResourceModule() {
    return AfxGetResourceHandle();
}
