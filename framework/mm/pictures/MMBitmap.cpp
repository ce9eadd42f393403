/*
 * Checks a bitmap, cuts sub-bitmaps out of it and feeds its rows to a blit's row function, finding
 * rows through the signed stride so that top-down, bottom-up and repeated rows share one path.
 */
#include "framework/mm/pictures/MMBitmap.h"

#include "framework/mm/pictures/MMBlitRequest.h"

#include <cstdlib>

bool MMBitmap::isValid() const {
    if (!MMImageDescription::isValid() || pixelPointer == nullptr)
        return false;
    if (rowStride == 0)
        return true;
    const uint64_t rowBytes = static_cast<uint64_t>(width()) * static_cast<uint64_t>(bytesPerPixel);
    // A negative stride counts by its size: 10 pixels of 3 bytes need 30, and -32 passes.
    return static_cast<uint64_t>(std::llabs(rowStride)) >= rowBytes;
}

MMBitmap& MMBitmap::getSubBitmap(const MMRect& rectangle, MMBitmap& out) const {
    out = *this;
    out.bounds = rectangle;
    // out must be a different bitmap, since this one's bounds are read after out's have changed.
    out.pixelPointer = pixelAddress(rectangle.left, rectangle.top);
    return out;
}

void MMBitmap::drawRows(MMBlitRequest& request, MMRowFunction rowFunction) const {
    const MMBitmap& destination = request.destination;
    const int32_t rows = destination.height();
    uint8_t* destinationRow = destination.pixelPointer;
    const int32_t column = request.xStart >> 16;
    if (request.yStep == 0x10000) {
        const uint8_t* sourceRow = pixelAddress(column, request.yStart >> 16);
        for (int32_t row = 0; row < rows; ++row) {
            rowFunction(sourceRow, destinationRow, request);
            sourceRow += rowStride;
            destinationRow += destination.rowStride;
        }
        return;
    }
    // Two rows stretched to four have a step of 0x8000 and a start of 0x4000, which picks rows 0,
    // 0, 1, 1.
    int32_t y = request.yStart;
    for (int32_t row = 0; row < rows; ++row) {
        rowFunction(pixelAddress(column, y >> 16), destinationRow, request);
        y += request.yStep;
        destinationRow += destination.rowStride;
    }
}
