// The pictures of a button: normal, highlighted (pointer over it) and pressed looks at
// offsets from its origin, a hot picture whose opaque pixels are where it can be hit, and a
// selected and a disabled overlay drawn over the shown look. A disabled button takes no hits.
// Stage thread only.
#pragma once

#include "framework/mm/pictures/MMPictureReference.h"
#include "framework/mm/resources/MMScriptHandle.h"
#include "framework/mm/stage/MMPictureVisual.h"

class ButtonVisual : public MMPictureVisual {
  public:
    ButtonVisual(const MMScriptHandle& record, int16_t layerBase);

    MMRect getBoundsRect() const override { return bounds_; }
    bool containsPoint(int32_t x, int32_t y) const override;
    void draw(MMSurface* surface) override;

    void showNormal();
    void showHighlighted();
    void showPressed();
    void updateBounds();
    // Each invalidates before and after a change.
    void setSelected(bool selected);
    void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    bool isEnabled() const { return enabled_; }
    const MMRect& getHotRect() const { return hotRect_; }

  private:
    struct Look {
        MMPictureReference picture;
        UUPoint offset;
    };
    void showPicture(const Look& look);
    UUPoint at(const Look& look) const {
        return {origin_.x + look.offset.x, origin_.y + look.offset.y};
    }
    MMRect rectOf(const Look& look) const;

    UUPoint origin_;
    Look hot_, normal_, highlighted_, pressed_, selectedOverlay_, disabledOverlay_;
    bool selected_ = false;
    bool enabled_ = true;
    MMRect bounds_;
    MMRect hotRect_;
};
