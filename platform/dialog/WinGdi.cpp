/*
 * Carries out GDI-style calls on Qt images, with GdiHandles mapping each handle to a shared
 * bitmap, palette or device context. CreateDIBitmap decodes a DIB into 32-bit pixels, SelectObject
 * puts the bitmap into a memory context, and BitBlt and TransparentBlt copy from that context's
 * bitmap through the target's painter. Both take a copy of the source part before they draw. A
 * handle that does not lead to the kind of object a call needs makes the call fail.
 */
#include "platform/dialog/WinGdi.h"

#include "platform/dialog/DeviceContext.h"
#include "platform/dialog/GdiHandles.h"
#include "platform/dialog/WindowHandles.h"

#include <QIcon>
#include <QPixmap>
#include <QWidget>

#include <cstddef>

namespace {

std::shared_ptr<DeviceContext> context(HDC dc) {
    return GdiHandles::findAs<DeviceContext>(dc);
}

constexpr DWORD headerSize = sizeof(BITMAPINFOHEADER);
constexpr LONG largestSide = 1 << 15;

// Pixel x of a row, as the DIB's depth stores it.
QRgb dibPixel(const BITMAPINFOHEADER& format, const QRgb* palette, const BYTE* row, LONG x) {
    switch (format.biBitCount) {
    case 1:
        // The leftmost pixel is the highest bit: x = 10 is in byte 1, shifted down by 5.
        return palette[(row[x / 8] >> (7 - x % 8)) & 1];
    case 4:
        // The left pixel of a pair is the high half: x = 5 is the low half of byte 2.
        return palette[(row[x / 2] >> (x % 2 ? 0 : 4)) & 15];
    case 8:
        return palette[row[x]];
    case 16: {
        const unsigned v = row[2 * x] | unsigned{row[2 * x + 1]} << 8;
        // Widens 5 bits to 8 by repeating the top bits at the bottom, so that 31 becomes 255 and
        // not 248; 16 becomes 132.
        auto five = [](unsigned c) { return static_cast<int>((c << 3) | (c >> 2)); };
        return qRgb(five((v >> 10) & 31), five((v >> 5) & 31), five(v & 31));
    }
    case 24:
        // The bytes are stored blue, green, red; at 32 bits a fourth byte follows, which is
        // ignored.
        return qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    default:
        return qRgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
    }
}

// Uncompressed rows padded to four bytes; an index beyond the colour table
// is black.
void decodeRows(const BITMAPINFO& info, const BYTE* bits, QImage& image) {
    const BITMAPINFOHEADER& format = info.bmiHeader;
    // The colour table follows the header at its stated size, which may be more than 40 bytes.
    const BYTE* table = reinterpret_cast<const BYTE*>(&info) + format.biSize;
    const std::size_t colours = format.biBitCount <= 8 ? DibColourCount(format) : 0;
    QRgb palette[256];
    // All 256 places are filled, so no index in an 8-bit row falls outside the palette; the table
    // itself is read only up to its colour count.
    for (std::size_t i = 0; i < 256; ++i) {
        const BYTE* entry = table + i * sizeof(RGBQUAD);
        palette[i] = i < colours ? qRgb(entry[2], entry[1], entry[0]) : qRgb(0, 0, 0);
    }
    LONG width = format.biWidth;
    LONG rows = format.biHeight < 0 ? -format.biHeight : format.biHeight;
    std::size_t stride = DibRowBytes(format);
    // The image takes its size from a header that may differ from info, so both bounds are needed;
    // pixels that info does not cover keep their fill.
    for (LONG row = 0; row < rows && row < image.height(); ++row) {
        // A positive height means the bottom row is stored first: of 3 rows, image row 0 is source
        // row 2.
        LONG source = format.biHeight < 0 ? row : rows - 1 - row;
        const BYTE* pixels = bits + static_cast<std::size_t>(source) * stride;
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
        for (LONG x = 0; x < width && x < image.width(); ++x)
            line[x] = dibPixel(format, palette, pixels, x);
    }
}

// decodeRows depends on these checks: dibPixel reads any depth it does not list as 32 bits, and
// the palette has room for 256 colours.
bool readableFormat(const BITMAPINFOHEADER& format) {
    LONG rows = format.biHeight < 0 ? -format.biHeight : format.biHeight;
    return format.biSize >= headerSize && format.biWidth > 0 && format.biWidth <= largestSide &&
           rows > 0 && rows <= largestSide && format.biPlanes == 1 &&
           IsDibDepth(format.biBitCount) && format.biCompression == BI_RGB &&
           format.biClrUsed <= 256;
}

} // namespace

HDC CreateCompatibleDC(HDC) {
    return static_cast<HDC>(
        GdiHandles::add(std::make_shared<DeviceContext>(DeviceContext::Kind::Memory)));
}

BOOL DeleteDC(HDC dc) {
    if (!context(dc)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    GdiHandles::remove(dc);
    return TRUE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    auto target = context(dc);
    return target ? target->selectBitmap(object) : nullptr;
}

BOOL DeleteObject(HGDIOBJ object) {
    // A context is refused here, so that it goes only through DeleteDC.
    if (context(static_cast<HDC>(object)))
        return FALSE;
    return GdiHandles::remove(object) ? TRUE : FALSE;
}

// header gives the size of the new bitmap, info the layout of bits. The length of bits is not
// known here, so the caller must make sure that all rows are present, as IsWholeDib does for a DIB
// held in one block.
HBITMAP CreateDIBitmap(HDC, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage) {
    if (header == nullptr || !readableFormat(*header)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    LONG rows = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    QImage image(header->biWidth, rows, QImage::Format_RGB32);
    if (image.isNull()) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // A new QImage has undefined pixels; without CBM_INIT the bitmap stays black.
    image.fill(Qt::black);
    if (init & CBM_INIT) {
        if (bits == nullptr || info == nullptr || usage != DIB_RGB_COLORS ||
            !readableFormat(info->bmiHeader)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        decodeRows(*info, static_cast<const BYTE*>(bits), image);
    }
    return static_cast<HBITMAP>(GdiHandles::add(std::make_shared<GdiBitmap>(std::move(image))));
}

BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
            int sourceY, DWORD operation) {
    auto target = context(destination);
    auto from = context(source);
    std::shared_ptr<GdiBitmap> pixels = from ? from->bitmap() : nullptr;
    if (!target || !pixels || operation != SRCCOPY) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A copy, so that a context may copy within its own bitmap.
    QImage part = pixels->image.copy(sourceX, sourceY, width, height);
    return target->draw([&](QPainter& painter) {
        // Replaces the target's pixels instead of blending with them.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPoint(x, y), part);
    })
               ? TRUE
               : FALSE;
}

namespace {

// The pixels with their key colour (0x00BBGGRR) made transparent.
QImage keyedOut(const QImage& pixels, UINT keyColour) {
    // The result needs an alpha channel; pixels without one become opaque in the conversion.
    QImage image = pixels.convertToFormat(QImage::Format_ARGB32);
    // The key has red in its low byte, QRgb has blue there: 0x000080FF becomes 0xFF8000. Alpha is
    // masked off so that only the colour is compared.
    const QRgb key =
        qRgb(keyColour & 0xFF, (keyColour >> 8) & 0xFF, (keyColour >> 16) & 0xFF) & 0xFFFFFF;
    for (int row = 0; row < image.height(); ++row) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
        for (int column = 0; column < image.width(); ++column)
            if ((line[column] & 0xFFFFFF) == key)
                line[column] = 0;
    }
    return image;
}

} // namespace

BOOL TransparentBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
                    int sourceY, int sourceWidth, int sourceHeight, UINT keyColour) {
    auto target = context(destination);
    auto from = context(source);
    std::shared_ptr<GdiBitmap> pixels = from ? from->bitmap() : nullptr;
    if (!target || !pixels || width != sourceWidth || height != sourceHeight) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    QImage part = keyedOut(pixels->image.copy(sourceX, sourceY, width, height), keyColour);
    // The painter's default blending leaves the target as it was wherever keyedOut set alpha to 0.
    return target->draw([&](QPainter& painter) { painter.drawImage(QPoint(x, y), part); }) ? TRUE
                                                                                           : FALSE;
}

HPALETTE CreatePalette(const LOGPALETTE* palette) {
    if (palette == nullptr || palette->palNumEntries == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const PALETTEENTRY* first = palette->palPalEntry;
    // palPalEntry is declared with one entry, but the caller's block must hold palNumEntries of
    // them. They are copied, so the block may be freed afterwards.
    std::vector<PALETTEENTRY> entries(first, first + palette->palNumEntries);
    return static_cast<HPALETTE>(GdiHandles::add(std::make_shared<GdiPalette>(std::move(entries))));
}

HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL) {
    auto target = context(dc);
    return target ? target->selectPalette(palette) : nullptr;
}

UINT RealizePalette(HDC dc) {
    constexpr UINT gdiError = 0xFFFFFFFF;
    return context(dc) ? 0 : gdiError;
}

BOOL SetWindowIconBitmap(HWND window, HBITMAP bitmap, UINT keyColour) {
    QWidget* widget = WindowHandles::widget(window);
    auto pixels = GdiHandles::findAs<GdiBitmap>(bitmap);
    if (widget == nullptr || !pixels) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The icon is built from a converted copy, so the bitmap may be deleted afterwards.
    widget->setWindowIcon(QIcon(QPixmap::fromImage(keyedOut(pixels->image, keyColour))));
    return TRUE;
}
