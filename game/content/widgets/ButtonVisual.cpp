#include "game/content/widgets/ButtonVisual.h"

#include "game/content/widgets/ButtonRecord.h"
#include "game/content/widgets/PictureFont.h"

ButtonVisual::ButtonVisual(const MMScriptHandle& handle, int16_t layerBase)
    : MMPictureVisual({0, 0}, 0) {
    const ButtonRecord record(handle);
    origin_ = record.at(1);
    normal_ = {MMPictureReference(record.value(2, -1)), record.at(3)};
    if (record.has(7))
        hot_ = {MMPictureReference(record.value(7, -1)), record.at(8)};
    else
        hot_ = normal_;
    highlighted_ =
        record.has(9) ? Look{MMPictureReference(record.value(9, -1)), record.at(10)} : normal_;
    pressed_ =
        record.has(11) ? Look{MMPictureReference(record.value(11, -1)), record.at(12)} : normal_;
    selectedOverlay_ = {MMPictureReference(record.value(13, -1)), record.at(14)};
    disabledOverlay_ = {MMPictureReference(record.value(15, -1)), record.at(16)};
    setLayer(layerBase + record.value(4, 0));
    showNormal();
    hotRect_ = rectOf(hot_);
}

MMRect ButtonVisual::rectOf(const Look& look) const {
    const UUPoint size = PictureSize(look.picture);
    const UUPoint p = at(look);
    return {p.x, p.y, p.x + size.x, p.y + size.y};
}

void ButtonVisual::showNormal() {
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
    const MMRect overlay = rectOf(selectedOverlay_);
    if (bounds_.isEmpty())
        bounds_ = overlay;
    else if (!overlay.isEmpty())
        bounds_.unite(overlay);
}

void ButtonVisual::setSelected(bool selected) {
    if (selected == selected_)
        return;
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
    drawPicture(surface, getPicture(), MMPictureVisual::getBoundsRect(), 0);
    if (selected_)
        drawPicture(surface, selectedOverlay_.picture, rectOf(selectedOverlay_), 0);
    if (!enabled_)
        drawPicture(surface, disabledOverlay_.picture, rectOf(disabledOverlay_), 0);
}
