// A picture shown at a position, at the picture's own size. Stage thread only; holds a
// counted reference to its picture.
#pragma once

#include "framework/mm/stage/MMPictureBasedVisual.h"

class MMPictureVisual : public MMPictureBasedVisual {
  public:
    MMPictureVisual(UUPoint position, int32_t layer)
        : MMPictureBasedVisual(layer), position_(position) {}
    MMPictureVisual(UUPoint position, const MMPictureReference& picture, int32_t layer)
        : MMPictureBasedVisual(picture, layer), position_(position) {}
    // The second constructor, as a factory.
    static MMPictureVisual* initWithPicture(UUPoint position, const MMPictureReference& picture,
                                            int32_t layer) {
        return new MMPictureVisual(position, picture, layer);
    }

    UUPoint getPosition() const override { return position_; }
    // From the position over the picture's size; (0, 0, 0, 0) without a picture.
    MMRect getBoundsRect() const override;
    void moveToValue(UUPoint point) override { position_ = point; }
    // Where the picture covers its bounds, for this class itself: a derived class may draw
    // otherwise and opts in by overriding this.
    bool coversBounds(MMSurface& surface) const override;

  private:
    UUPoint position_;
};
