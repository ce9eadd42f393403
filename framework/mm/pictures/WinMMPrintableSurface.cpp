/*
 * Prints a surface by describing its pixels as a device-independent bitmap and letting
 * StretchDIBits scale them into the target rectangle. The pixels are used in place, between
 * beginAccess and endAccess, and the result is false when there is no description, the rows are
 * laid out otherwise or nothing was drawn.
 */
#include "framework/mm/pictures/MMPrintableSurface.h"

#include "framework/af/AFPrintSession.h"

#include "platform/print/WinPrint.h"

#include <cstring>

namespace {

// A bitmap header with a 256-entry colour table.
struct BitmapWithColours {
    BITMAPINFOHEADER header;
    RGBQUAD colours[AFPalette::ENTRY_COUNT];
};

} // namespace

MMPrintableSurface::MMPrintableSurface(const MMRect& target, MMDrawingSurface& surface)
    : target(target), surface(surface) {}

bool MMPrintableSurface::printOn(AFPrintSession& session) {
    MMRect source = surface.getBounds();
    surface.beginAccess();
    MMBitmap pixels;
    bool drawn = false;
    // Rows lie top-down, padded to 4 bytes, as the bitmap header describes them.
    if (surface.getImageDescription(pixels) &&
        pixels.rowStride == (pixels.width() * pixels.bitsPerPixel + 31) / 32 * 4) {
        BitmapWithColours info{};
        info.header.biSize = sizeof info.header;
        info.header.biWidth = pixels.width();
        // A negative height marks the rows as top-down; a positive one would print the picture
        // upside down.
        info.header.biHeight = -pixels.height();
        info.header.biPlanes = 1;
        info.header.biBitCount = static_cast<WORD>(pixels.bitsPerPixel);
        info.header.biCompression = BI_RGB;
        // Zero above 8 bits: those pixels hold their colours themselves and need no table.
        info.header.biClrUsed = pixels.bitsPerPixel == 8 ? AFPalette::ENTRY_COUNT : 0;
        // The palette is copied byte for byte, so both entry types must be equally large.
        static_assert(sizeof(RGBQUAD) == sizeof(AFPaletteEntry));
        std::memcpy(info.colours, surface.getPalette().entries(), sizeof info.colours);
        drawn = StretchDIBits(session.getPrinterDC(), target.left, target.top, target.width(),
                              target.height(), source.left - pixels.bounds.left,
                              source.top - pixels.bounds.top, source.width(), source.height(),
                              pixels.pixelPointer, reinterpret_cast<const BITMAPINFO*>(&info),
                              DIB_RGB_COLORS, SRCCOPY) > 0;
    }
    surface.endAccess();
    return drawn;
}
