/*
 * Computes the bounds from position and picture size on every call, so they are never stale.
 */
#include "framework/mm/stage/MMPictureVisual.h"

#include <typeinfo>

MMRect MMPictureVisual::getBoundsRect() const {
    if (getPicture().isEmpty())
        return MMRect();
    const MMPictureSize size = getPicture().getSize();
    // A 30 by 40 picture at (10, 20) gives (10, 20, 40, 60).
    return MMRect(position_.x, position_.y, position_.x + size.width, position_.y + size.height);
}

bool MMPictureVisual::coversBounds(MMSurface& surface) const {
    return typeid(*this) == typeid(MMPictureVisual) && pictureCoversBounds(surface);
}
