#include "framework/mm/pictures/MMBitmapBlitRequest.h"

namespace {

// Start and step of one axis: source extent [sourceFirst, sourceFirst + sourceLength)
// onto destination extent [first, first + length), of which drawing starts at clipped.
void mapAxis(int32_t sourceFirst, int32_t sourceLength, int32_t first, int32_t length,
             int32_t clipped, int32_t& start, int32_t& step) {
    if (sourceLength == length) {
        step = 0x10000;
        start = (sourceFirst + clipped - first) << 16;
        return;
    }
    step = (sourceLength << 16) / length;
    start = (clipped - first) * step + (sourceFirst << 16) + step / 2;
}

bool fitsFixedPoint(int32_t first, int32_t end) {
    return first >= -32768 && end <= 32767 && static_cast<int64_t>(end) - first <= 32767;
}

} // namespace

bool MMBitmapBlitRequest::prepare(const MMImageDescription& image,
                                  const MMBitmap& destinationBitmap, const MMRect& rectangle) {
    prepared = false;
    MMRect clipped = rectangle;
    clipped.intersect(destinationBitmap.bounds);
    if (clipped.left >= clipped.right || clipped.top >= clipped.bottom)
        return false;
    // Source edges and sizes must fit 16.16 positions and steps, and a row's width the
    // 16-bit count of the row functions.
    if (!fitsFixedPoint(image.bounds.left, image.bounds.right) ||
        !fitsFixedPoint(image.bounds.top, image.bounds.bottom) || clipped.width() > 32767)
        return false;
    source = &image;
    destinationBitmap.getSubBitmap(clipped, destination);
    mapAxis(image.bounds.top, image.height(), rectangle.top, rectangle.height(), clipped.top,
            yStart, yStep);
    mapAxis(image.bounds.left, image.width(), rectangle.left, rectangle.width(), clipped.left,
            xStart, xStep);
    width = static_cast<uint16_t>(clipped.width());
    if (!selectRowFunction(destination.format))
        return false;
    prepared = true;
    return true;
}

bool MMBitmapBlitRequest::execute() {
    if (!prepared)
        return false;
    runRows();
    return true;
}
