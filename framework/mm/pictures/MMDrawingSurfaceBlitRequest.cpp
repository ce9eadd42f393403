#include "framework/mm/pictures/MMDrawingSurfaceBlitRequest.h"

#include <algorithm>

namespace {

// The source edges, in either order, lie inside [first, end) with something between,
// and span no more than a 16.16 step can hold.
bool isInside(int32_t a, int32_t b, int32_t first, int32_t end) {
    const int64_t low = std::min(a, b);
    const int64_t high = std::max(a, b);
    return low < high && low >= first && high <= end && low >= -32768 && high <= 32767 &&
           high - low <= 32767;
}

// The source position of the centre of the first drawn pixel, skipped pixels into the
// destination; it lies inside the source rectangle, so it fits 16.16 once computed wide.
int32_t centreOfFirst(int32_t start, int32_t skipped, int32_t step) {
    return static_cast<int32_t>(start + static_cast<int64_t>(skipped) * step + step / 2);
}

} // namespace

bool MMDrawingSurfaceBlitRequest::prepare(const MMImageDescription& image, MMSurface& target,
                                          const MMRect& sourceRectangle,
                                          const MMRect& destination) {
    prepared = false;
    clipped = destination;
    clipped.intersect(target.getBounds());
    if (clipped.isEmpty())
        return false;
    // Reading outside the image would leave its pixels: such a request draws nothing.
    if (!isInside(sourceRectangle.left, sourceRectangle.right, image.bounds.left,
                  image.bounds.right) ||
        !isInside(sourceRectangle.top, sourceRectangle.bottom, image.bounds.top,
                  image.bounds.bottom))
        return false;
    source = &image;
    surface = &target;
    destinationRectangle = destination;
    xStep = ((sourceRectangle.right - sourceRectangle.left) << 16) / destination.width();
    yStep = ((sourceRectangle.bottom - sourceRectangle.top) << 16) / destination.height();
    // A step of 0 would put a mirrored axis's first read on its exclusive edge.
    if (xStep == 0 || yStep == 0)
        return false;
    xStart = sourceRectangle.left << 16;
    yStart = sourceRectangle.top << 16;
    prepared = selectRowFunction(target.getPixelFormat());
    return prepared;
}

bool MMDrawingSurfaceBlitRequest::execute() {
    if (!prepared)
        return false;
    prepared = false; // the starts move below: one execution per preparation
    MMRect area = clipped;
    area.intersect(surface->getBounds());
    if (area.isEmpty())
        return false;
    surface->beginAccess();
    MMBitmap visible;
    const bool hasPixels = surface->getClippedBitmap(visible);
    area.intersect(visible.bounds);
    if (!hasPixels || area.isEmpty()) {
        surface->endAccess();
        return false;
    }
    visible.getSubBitmap(area, destination);
    yStart = centreOfFirst(yStart, area.top - destinationRectangle.top, yStep);
    xStart = centreOfFirst(xStart, area.left - destinationRectangle.left, xStep);
    width = static_cast<uint16_t>(area.width());
    runRows();
    surface->endAccess();
    return true;
}
