/*
 * Draws a picture stretched over the bounds and hit-tests it by pixel. Both honour the mirror
 * flags: drawing reverses the source rectangle, hit testing reflects the point.
 */
#include "framework/mm/stage/MMPictureBasedVisual.h"

#include "framework/mm/pictures/MMDrawPicture.h"

#include <utility>

MMPictureBasedVisual::MMPictureBasedVisual(const MMPictureReference& picture, int32_t layer)
    : MMVisual(layer), picture_(picture) {}

bool MMPictureBasedVisual::containsPoint(int32_t x, int32_t y) const {
    if (picture_.isEmpty())
        return false;
    const MMRect b = getBoundsRect();
    if (x < b.left || x >= b.right || y < b.top || y >= b.bottom)
        return false;
    const UUPoint position = getPosition();
    UUPoint local{x - position.x, y - position.y};
    // Reflects inside the bounds: with width 10, x 0 becomes 9 and x 9 becomes 0.
    if (mirrorX_)
        local.x = b.width() - local.x - 1;
    if (mirrorY_)
        local.y = b.height() - local.y - 1;
    // The value is compared as an amount of transparency, so 0 is a hit and anything above the
    // threshold is not.
    return picture_.isOpaqueAt(local) <= hitThreshold_;
}

// Mirroring is expressed by swapped edges: a picture 20 wide gets left 20 and right 0.
MMRect MMPictureBasedVisual::sourceRect() const {
    const MMPictureSize size = picture_.getSize();
    MMRect source(0, 0, size.width, size.height);
    if (mirrorX_)
        std::swap(source.left, source.right);
    if (mirrorY_)
        std::swap(source.top, source.bottom);
    return source;
}

void MMPictureBasedVisual::draw(MMSurface* surface) {
    if (picture_.isEmpty())
        return;
    MMDrawPicture(*surface, picture_, sourceRect(), getBoundsRect(), nullptr, nullptr);
}

bool MMPictureBasedVisual::pictureCoversBounds(MMSurface& surface) const {
    return isOpaque() && picture_.isBitmap() &&
           MMPictureCoversDestination(surface, picture_, sourceRect(), getBoundsRect(), nullptr,
                                      nullptr);
}

bool MMPictureBasedVisual::isOpaque() const {
    return !picture_.isEmpty() && picture_.getTransparencyMode() == 0;
}

void MMPictureBasedVisual::setPicture(const MMPictureReference& picture) {
    // Collection and index identify a picture, so setting the same one again causes no redraw.
    const bool same = picture.isEmpty() == picture_.isEmpty() &&
                      picture.collection() == picture_.collection() &&
                      picture.index() == picture_.index();
    if (same)
        return;
    // Called before and after the change because the bounds may follow the picture's size.
    invalidate();
    setPictureValue(picture);
    invalidate();
}
