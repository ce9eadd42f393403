/*
 * Stands in for a window by blitting each presented rectangle into a 32-bit buffer of its own. The
 * blit goes through a bitmap that points into that buffer, so what frame returns is valid only
 * while the surface lives.
 */
#include "framework/mm/pictures/MMNullControlSurface.h"

#include "framework/mm/pictures/MMBitmapBlitRequest.h"
#include "framework/mm/pictures/MMDrawingSurface.h"

MMNullControlSurface::MMNullControlSurface(const MMRect& bounds)
    : bounds(bounds), pixels(static_cast<size_t>(bounds.width()) * bounds.height() * 4) {}

MMBitmap MMNullControlSurface::frame() {
    MMBitmap bitmap;
    bitmap.bitsPerPixel = 32;
    bitmap.bytesPerPixel = 4;
    bitmap.format = MM_FORMAT_32_BIT;
    bitmap.transparencyMode = MM_OPAQUE;
    bitmap.bounds = bounds;
    bitmap.rowStride = bounds.width() * 4;
    bitmap.pixelPointer = pixels.data();
    return bitmap;
}

bool MMNullControlSurface::present(MMSurface& source, const MMRect& rectangle) {
    // Recorded unclipped and before anything can fail, so refused rectangles are listed too.
    rectangles.push_back(rectangle);
    MMBitmap whole;
    if (!source.getImageDescription(whole))
        return false;
    MMRect area = rectangle;
    area.intersect(whole.bounds);
    area.intersect(bounds);
    // Having nothing visible to copy counts as success.
    if (area.isEmpty())
        return true;
    MMBitmap part;
    whole.getSubBitmap(area, part);
    MMBitmapBlitRequest request;
    // Only a drawing surface has a palette to offer for 8-bit pixels.
    if (const auto* drawing = dynamic_cast<const MMDrawingSurface*>(&source))
        request.colourTable = reinterpret_cast<const uint8_t*>(drawing->getPalette().entries());
    return request.prepare(part, frame(), area) && request.execute();
}
