// A visual that shows a picture, optionally mirrored, and is hit only where the picture
// is fully opaque. Derived classes place it (position and bounds). Stage thread only;
// holds a counted reference to its picture.
#pragma once

#include "framework/mm/pictures/MMPictureReference.h"
#include "framework/mm/stage/MMVisual.h"

class MMPictureBasedVisual : public MMVisual {
  public:
    explicit MMPictureBasedVisual(int32_t layer) : MMVisual(layer) {}
    MMPictureBasedVisual(const MMPictureReference& picture, int32_t layer);

    // Inside the bounds where the picture's transparency is at most the threshold (0).
    bool containsPoint(int32_t x, int32_t y) const override;
    // The picture, mirrored as asked, stretched over the bounds.
    void draw(MMSurface* surface) override;
    // There is a picture and it has no transparency.
    virtual bool isOpaque() const;
    virtual void setPictureValue(const MMPictureReference& picture) { picture_ = picture; }

    // Invalidates the old and the new area when the picture changes.
    void setPicture(const MMPictureReference& picture);
    const MMPictureReference& getPicture() const { return picture_; }
    void setMirrored(bool horizontally, bool vertically) {
        mirrorX_ = horizontally;
        mirrorY_ = vertically;
    }

  protected:
    // Whether draw() above writes every pixel of the bounds: an opaque plain-rows picture
    // that draws. For the coversBounds() of classes that draw with it alone.
    bool pictureCoversBounds(MMSurface& surface) const;

  private:
    MMRect sourceRect() const;

    bool mirrorX_ = false;
    bool mirrorY_ = false;
    int32_t hitThreshold_ = 0;
    MMPictureReference picture_;
};
