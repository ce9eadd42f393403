/*
 * Shows one look at a time through showPicture and adds the overlays when drawing, according to
 * selected_ and enabled_. The bounds follow the shown look and the selected overlay, while the hit
 * area is set once from the hot picture and stays the same whatever look is shown. ButtonMouse
 * switches the looks and asks containsPoint whether a release counts.
 */
#include "game/content/widgets/ButtonVisual.h"

#include "game/content/text/PictureFont.h"
#include "game/content/widgets/ButtonRecord.h"

ButtonVisual::ButtonVisual(const MMScriptHandle& handle, int16_t layerBase)
    : MMPictureVisual({0, 0}, 0) {
    using F = ButtonFields;
    const ButtonRecord record(handle);
    const auto look = [&](uint16_t picture, uint16_t point) {
        return Look{MMPictureReference(record.value(picture, -1)), record.at(point)};
    };
    origin_ = record.at(F::ORIGIN);
    normal_ = look(F::NORMAL, F::NORMAL_POINT);
    // Without a hot, highlighted or pressed picture the normal look stands in with its own point;
    // a point given without its picture is ignored.
    hot_ = record.has(F::HOT) ? look(F::HOT, F::HOT_POINT) : normal_;
    highlighted_ =
        record.has(F::HIGHLIGHTED) ? look(F::HIGHLIGHTED, F::HIGHLIGHTED_POINT) : normal_;
    pressed_ = record.has(F::PRESSED) ? look(F::PRESSED, F::PRESSED_POINT) : normal_;
    selectedOverlay_ = look(F::SELECTED_OVERLAY, F::SELECTED_OVERLAY_POINT);
    disabledOverlay_ = look(F::DISABLED_OVERLAY, F::DISABLED_OVERLAY_POINT);
    setLayer(layerBase + record.value(F::LAYER, 0));
    showNormal();
    hotRect_ = rectOf(hot_);
}

MMRect ButtonVisual::rectOf(const Look& look) const {
    const UUPoint size = PictureSize(look.picture);
    const UUPoint p = at(look);
    return {p.x, p.y, p.x + size.x, p.y + size.y};
}

void ButtonVisual::showNormal() {
    // While disabled the button keeps the look it had, here and in the other two show methods.
    if (enabled_)
        showPicture(normal_);
}

void ButtonVisual::showHighlighted() {
    if (enabled_)
        showPicture(highlighted_);
}

void ButtonVisual::showPressed() {
    if (enabled_)
        showPicture(pressed_);
}

void ButtonVisual::showPicture(const Look& look) {
    setPicture(look.picture);
    moveTo(at(look));
    updateBounds();
    invalidate();
}

void ButtonVisual::updateBounds() {
    bounds_ = MMPictureVisual::getBoundsRect();
    if (!selected_ || selectedOverlay_.picture.isEmpty())
        return;
    // A look from x 0 to 40 with an overlay from 30 to 60 gives bounds from 0 to 60. An empty
    // rectangle is kept out of the union.
    const MMRect overlay = rectOf(selectedOverlay_);
    if (bounds_.isEmpty())
        bounds_ = overlay;
    else if (!overlay.isEmpty())
        bounds_.unite(overlay);
}

void ButtonVisual::setSelected(bool selected) {
    if (selected == selected_)
        return;
    // The first call covers the old bounds and the last one the new: when the overlay goes, the
    // bounds shrink and its former area still has to be redrawn.
    invalidate();
    selected_ = selected;
    updateBounds();
    invalidate();
}

void ButtonVisual::setEnabled(bool enabled) {
    if (enabled == enabled_)
        return;
    invalidate();
    enabled_ = enabled;
    invalidate();
}

bool ButtonVisual::containsPoint(int32_t x, int32_t y) const {
    if (!enabled_ || hot_.picture.isEmpty() || x < hotRect_.left || x >= hotRect_.right ||
        y < hotRect_.top || y >= hotRect_.bottom)
        return false;
    // The hot picture is hit where it is fully opaque; the visual is never mirrored.
    return hot_.picture.isOpaqueAt({x - hotRect_.left, y - hotRect_.top}) <= 0;
}

void ButtonVisual::draw(MMSurface* surface) {
    // The picture needs its own rectangle here, as bounds_ can be wider by the selected overlay.
    drawPicture(surface, getPicture(), MMPictureVisual::getBoundsRect(), 0);
    if (selected_)
        drawPicture(surface, selectedOverlay_.picture, rectOf(selectedOverlay_), 0);
    if (!enabled_)
        drawPicture(surface, disabledOverlay_.picture, rectOf(disabledOverlay_), 0);
}
