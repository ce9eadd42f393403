/*
 * Allocates a zeroed pixel buffer with a matching description and ties both to one surface.
 * MMCreateOffscreenSurface works out the layout and hands the buffer over; the surface gives out
 * the description only while it holds the memory, so getImageDescription fails after release.
 */
#include "framework/mm/pictures/WinMMOffscreenSurface.h"

#include <new>

WinMMOffscreenSurface::WinMMOffscreenSurface(std::unique_ptr<uint8_t[]> pixels,
                                             const MMBitmap& description, const AFPalette& palette)
    : memory(std::move(pixels)) {
    bitmap = description;
    setClipRect(description.bounds);
    setPalette(palette);
    origin = {description.bounds.left, description.bounds.top};
}

void WinMMOffscreenSurface::release() {
    MMDrawingSurface::release();
    memory.reset();
    // The pointer goes with the memory, or bitmap would keep pointing at freed bytes.
    bitmap.pixelPointer = nullptr;
}

bool WinMMOffscreenSurface::getImageDescription(MMBitmap& out) const {
    return memory != nullptr && MMDrawingSurface::getImageDescription(out);
}

WinMMOffscreenSurface* MMCreateOffscreenSurface(int32_t bitsPerPixel, const MMRect& rectangle,
                                                const AFPalette& palette) {
    if (bitsPerPixel != 8 && bitsPerPixel != 24 && bitsPerPixel != 32)
        return nullptr;
    if (rectangle.isEmpty())
        return nullptr;
    MMBitmap description;
    description.bitsPerPixel = bitsPerPixel;
    description.bytesPerPixel = bitsPerPixel / 8;
    description.format = bitsPerPixel == 8    ? MM_FORMAT_8_BIT
                         : bitsPerPixel == 24 ? MM_FORMAT_24_BIT
                                              : MM_FORMAT_32_BIT;
    description.transparencyMode = MM_OPAQUE;
    description.bounds = rectangle;
    // Rows are rounded up to 4 bytes: 3 pixels of 24 bits take 9 bytes and get 12. The sums are
    // 64-bit so that a huge rectangle fails the check below instead of overflowing.
    const int64_t stride = (static_cast<int64_t>(rectangle.width()) * bitsPerPixel / 8 + 3) & ~3;
    const int64_t bytes = stride * rectangle.height();
    if (stride > INT32_MAX || bytes > INT32_MAX)
        return nullptr;
    std::unique_ptr<uint8_t[]> pixels(new (std::nothrow) uint8_t[bytes]());
    if (!pixels)
        return nullptr;
    description.rowStride = static_cast<int32_t>(stride);
    description.pixelPointer = pixels.get();
    return new WinMMOffscreenSurface(std::move(pixels), description, palette);
}
