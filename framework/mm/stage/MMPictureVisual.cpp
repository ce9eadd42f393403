#include "framework/mm/stage/MMPictureVisual.h"

MMRect MMPictureVisual::getBoundsRect() const {
    if (getPicture().isEmpty())
        return MMRect();
    const MMPictureSize size = getPicture().getSize();
    return MMRect(position_.x, position_.y, position_.x + size.width, position_.y + size.height);
}
