/*
 * Shows a list of text or picture rows through a window of a fixed number of places, with two
 * arrow buttons to move it. Clicks from arrows and rows arrive at the same clicked(): the two
 * arrow values scroll, a row's value selects that row and posts the list's event. Adding a row,
 * selecting one outside the window and showing the list again all go through scrollBy(), which
 * alone places rows, hides those outside the window and enables the arrows. Each row draws itself
 * from offsets worked out once at construction, relative to its top left corner, so moving it
 * needs no new layout.
 */
#include "game/content/widgets/ScrollingListMolecule.h"

#include "framework/mm/resources/MMScriptHandle.h"
#include "framework/mm/stage/MMBaseScene.h"
#include "framework/mm/stage/MMStage.h"
#include "framework/mm/stage/MMTopEnclosure.h"
#include "game/content/text/PictureFontList.h"
#include "game/content/text/WidgetRecord.h"
#include "game/content/widgets/ButtonRecord.h"
#include "game/events/ClippingAgent.h"
#include "game/events/EMEventQueue.h"

namespace {

constexpr int32_t TEXT_INSET = 16;

// Offset that centres the picture in the box. It is negative for a picture larger than the box:
// 120 wide in 100 gives -10, and draw() clips what sticks out.
UUPoint centred(const MMRect& box, const MMPictureReference& picture) {
    if (picture.isEmpty())
        return {0, 0};
    const UUPoint size = PictureSize(picture);
    return {(box.width() - size.x) / 2, (box.height() - size.y) / 2};
}

// A missing font counts as height 0, so a row can be built without one; drawText() then draws
// nothing.
int32_t spaceHeight(const PictureFont* font) {
    return font != nullptr ? font->spaceSize().y : 0;
}

UUPoint plus(UUPoint a, UUPoint b) {
    return {a.x + b.x, a.y + b.y};
}

// Takes inner by value, so the intersection changes the copy and not the caller's rectangle.
MMRect within(MMRect inner, const MMRect& outer) {
    inner.intersect(outer);
    return inner;
}

} // namespace

ScrollingListVisual::ScrollingListVisual(int16_t layer, MMRect box, const char* text,
                                         PictureFont* normalFont, PictureFont* selectedFont,
                                         const MMPictureReference& plate,
                                         const MMPictureReference& selectedPlate)
    : BoxVisual(box, layer), normalFont_(normalFont), selectedFont_(selectedFont), picture1_(plate),
      picture2_(selectedPlate) {
    // A null text leaves text_ unset, and draw() then treats the row as a picture row. An empty
    // string still makes a text row.
    if (text != nullptr)
        text_ = text;
    // Centres one line of text by the height of the font's space: a row 30 high with a space 20
    // high starts its text 5 down. The two fonts may differ in height, hence one offset for each.
    contentNormal_ = {0, (box.height() - spaceHeight(normalFont)) / 2};
    contentSelected_ = {0, (box.height() - spaceHeight(selectedFont)) / 2};
    plateNormal_ = centred(box, plate);
    plateSelected_ = centred(box, selectedPlate);
}

// The first two pictures are the row's normal and selected looks; the third fills the progress
// gauge. progressRect is relative to the top left corner of the drawn picture, not of the row.
ScrollingListVisual::ScrollingListVisual(int16_t layer, MMRect box,
                                         const MMPictureReference& picture1,
                                         const MMPictureReference& picture2,
                                         const MMPictureReference& picture3,
                                         const MMRect& progressRect)
    : BoxVisual(box, layer), picture1_(picture1), picture2_(picture2), picture3_(picture3),
      progressRect_(progressRect) {
    contentNormal_ = centred(box, picture1);
    contentSelected_ = centred(box, picture2);
}

void ScrollingListVisual::placeAt(UUPoint point) {
    const MMRect& box = getRectangle();
    setRectangle({point.x, point.y, point.x + box.width(), point.y + box.height()});
}

void ScrollingListVisual::setSelected(bool selected) {
    if (selected == selected_)
        return;
    selected_ = selected;
    invalidate();
}

void ScrollingListVisual::draw(MMSurface* surface) {
    const MMRect& box = getRectangle();
    // Text, plates and pictures can be larger than the row, so everything below is clipped to it.
    ClippingAgent limit(surface, box);
    if (text_)
        drawText(surface, {box.left, box.top});
    else
        drawPictureRow(surface, {box.left, box.top});
}

void ScrollingListVisual::drawText(MMSurface* surface, UUPoint topLeft) {
    PictureFont* font = selected_ ? selectedFont_ : normalFont_;
    if (font == nullptr)
        return;
    UUPoint origin = plus(topLeft, selected_ ? contentSelected_ : contentNormal_);
    const MMRect& box = getRectangle();
    MMRect area = box;
    const MMPictureReference& plate = selected_ ? picture2_ : picture1_;
    if (!plate.isEmpty()) {
        const UUPoint plateAt = plus(topLeft, selected_ ? plateSelected_ : plateNormal_);
        const UUPoint size = PictureSize(plate);
        drawPicture(surface, plate, {plateAt.x, plateAt.y, plateAt.x + size.x, plateAt.y + size.y},
                    0);
        origin.x += TEXT_INSET;
        // The text starts an inset from the row's left edge and ends an inset before the plate's
        // right edge. In a row from 0 to 200 with a plate 180 wide, the plate spans 10 to 190, so
        // the text runs from 16 to 174 and has 158 to fit in.
        area = within({box.left, box.top, plateAt.x + size.x - TEXT_INSET, box.bottom}, box);
    }
    // A text longer than its row ends in an ellipsis.
    const TextLayout::Line line = TextLayout(font, nullptr, nullptr, TextLayout::LEFT, nullptr)
                                      .line(text_->c_str(), area.right - origin.x);
    ClippingAgent limit(surface, area);
    font->drawLine(surface, origin, text_->c_str(), line, false, area);
}

void ScrollingListVisual::drawPictureRow(MMSurface* surface, UUPoint topLeft) {
    const MMPictureReference& picture = selected_ ? picture2_ : picture1_;
    const UUPoint at = plus(topLeft, selected_ ? contentSelected_ : contentNormal_);
    const UUPoint size = PictureSize(picture);
    drawPicture(surface, picture, {at.x, at.y, at.x + size.x, at.y + size.y}, 0);
    // A total of 0 or less means no gauge, which also keeps the division below from dividing by
    // zero.
    if (picture3_.isEmpty() || total_ <= 0)
        return;
    const MMRect gauge(progressRect_.left + at.x, progressRect_.top + at.y,
                       progressRect_.right + at.x, progressRect_.bottom + at.y);
    // The gauge fills from the bottom up: 3 done of 8 in a gauge 40 high gives 15, so the fill
    // starts 15 above the bottom. The product is taken in 64 bits because done times height could
    // overflow 32.
    const int32_t fillTop =
        gauge.bottom - static_cast<int32_t>(static_cast<int64_t>(done_) * gauge.height() / total_);
    if (gauge.width() <= 0 || fillTop >= gauge.bottom)
        return;
    // The picture is drawn over the whole gauge and the clip lets its filled part through, so it
    // is uncovered as progress grows instead of being squeezed.
    ClippingAgent limit(surface,
                        within({gauge.left, fillTop, gauge.right, gauge.bottom}, getRectangle()));
    drawPicture(surface, picture3_, gauge, 0);
}

ScrollingListMouse::ScrollingListMouse(MMStage* stage, int32_t value, ClickCallback* callback,
                                       int32_t clickSound, int32_t helpSound,
                                       uint16_t helpDelaySeconds, int32_t repeatDelay,
                                       int32_t repeatInterval)
    : MMMouseInterpreter(stage), callback_(callback), value_(value), repeatDelay_(repeatDelay),
      repeatInterval_(repeatInterval) {
    if (clickSound != -1)
        clickSound_ = std::make_unique<MMArcadeSoundChannel>(*stage->getSoundManager(),
                                                             MMSoundReference(clickSound));
    // The help delay comes in seconds and is passed on in milliseconds; without a sound or a delay
    // the row has no help.
    if (helpSound != -1 && helpDelaySeconds > 0)
        help_ = std::make_unique<ButtonHelp>(stage, helpSound, helpDelaySeconds * 1000);
}

ScrollingListMouse::~ScrollingListMouse() {
    if (clickSound_)
        clickSound_->stop();
}

void ScrollingListMouse::mouseEntered() {
    if (help_) {
        // Cancelling first makes the wait start afresh on each entry.
        help_->cancel();
        help_->start();
    }
}

void ScrollingListMouse::mouseLeft() {
    if (help_)
        help_->cancel();
}

// A row acts on the press itself, then repeats while the button is held, with at most one repeat
// per event. An event with neither flag, such as a bare release, is left unhandled.
bool ScrollingListMouse::handleEvent(const MMStageEvent& event) {
    const uint32_t now = getStage()->now();
    if ((event.flags() & MMStageEvent::BUTTON_PRESSED) != 0) {
        if (clickSound_) {
            clickSound_->stop();
            clickSound_->play(false);
        }
        nextRepeat_ = now + static_cast<uint32_t>(repeatDelay_);
        if (help_)
            help_->cancel();
        callback_->clicked(value_);
        return true;
    }
    if ((event.flags() & MMStageEvent::BUTTON_HELD) == 0)
        return false;
    // Signed difference, so the comparison survives the clock's wrap; a delay or interval of 0
    // turns repeating off.
    if (repeatDelay_ != 0 && repeatInterval_ != 0 && static_cast<int32_t>(now - nextRepeat_) >= 0) {
        nextRepeat_ += static_cast<uint32_t>(repeatInterval_);
        callback_->clicked(value_);
    }
    return true;
}

ScrollingListMolecule::ScrollingListMolecule(MMBaseScene* scene, uint32_t recordId,
                                             int16_t layerBase)
    : MMMolecule(scene) {
    MMScriptHandle handle;
    handle.openWithKind(recordId, KIND);
    const WidgetRecord record(handle);
    for (int32_t i = 0; i < 2; ++i) {
        MMScriptHandle button;
        button.openWithKind(static_cast<uint32_t>(record.script(static_cast<uint16_t>(i))),
                            ButtonRecord::KIND);
        // In an arrow's record this field is read as a pair of times: x is the repeat delay and y
        // the interval. The rows take over the first arrow's pair.
        const UUPoint repeat = WidgetRecord(button).point(ButtonFields::SELECTED_OVERLAY);
        if (i == 0)
            repeat_ = repeat;
        Arrow& arrow = arrows_[i];
        arrow.visual = std::make_unique<ButtonVisual>(button, layerBase);
        arrow.mouse = std::make_unique<ListBoxButtonMouse>(scene->getStage(), arrow.visual.get(),
                                                           button, false, this, repeat.x, repeat.y);
        arrow.visual->setMouseInterpreter(arrow.mouse.get());
        getTopEnclosure()->addVisual(arrow.visual.get());
        arrow.mouse->setEventType(-1);
        arrow.mouse->setEventValue(i == 0 ? NEXT : PREVIOUS);
        // With no rows yet there is nothing to scroll; scrollBy() enables the arrows once rows lie
        // outside the window.
        arrow.visual->setEnabled(false);
    }
    using F = ListFields;
    rowRect_ = record.rect(F::ROW_RECT);
    // Distance from one place to the next: a row's width in a horizontal list, its height
    // otherwise, so neighbouring rows touch without a gap.
    step_ = record.u16(F::HORIZONTAL) != 0 ? UUPoint{rowRect_.width(), 0}
                                           : UUPoint{0, rowRect_.height()};
    visibleRows_ = static_cast<int16_t>(record.u16(F::VISIBLE_ROWS));
    clickSound_ = record.i32(F::CLICK_SOUND, -1);
    if (record.has(F::PLATE))
        plate_ = MMPictureReference(record.i32(F::PLATE));
    if (record.has(F::SELECTED_PLATE))
        selectedPlate_ = MMPictureReference(record.i32(F::SELECTED_PLATE));
    helpSound_ = record.i32(F::HELP_SOUND, -1);
    helpDelay_ = record.u16(F::HELP_DELAY);
    eventCode_ = static_cast<int16_t>(record.i32(F::EVENT_TYPE));
    rowLayer_ = static_cast<int16_t>(arrows_[0].visual->getLayer());
    // The selected font is looked up only when the record has a normal one; a list of picture rows
    // needs neither.
    if (record.has(F::NORMAL_FONT)) {
        normalFont_ = FindPictureFont(record.text(F::NORMAL_FONT));
        selectedFont_ = FindPictureFont(record.text(F::SELECTED_FONT));
    }
}

ScrollingListMolecule::~ScrollingListMolecule() {
    // Rows and arrows leave the enclosure and release capture before they are destroyed, so it
    // keeps no pointer to them.
    removeAllRows();
    for (Arrow& arrow : arrows_) {
        getTopEnclosure()->removeVisual(arrow.visual.get());
        arrow.mouse->releaseCapture();
        arrow.mouse.reset();
    }
}

void ScrollingListMolecule::addTextRow(const char* text, int32_t value) {
    addRow(std::make_unique<ScrollingListVisual>(rowLayer_, rowRect_, text, normalFont_,
                                                 selectedFont_, plate_, selectedPlate_),
           value);
}

void ScrollingListMolecule::addPictureRow(const MMPictureReference& picture1,
                                          const MMPictureReference& picture2, int32_t value,
                                          const MMPictureReference& picture3,
                                          const MMRect& progressRect) {
    addRow(std::make_unique<ScrollingListVisual>(rowLayer_, rowRect_, picture1, picture2, picture3,
                                                 progressRect),
           value);
}

void ScrollingListMolecule::addRow(std::unique_ptr<ScrollingListVisual> visual, int32_t value) {
    Row row{std::move(visual),
            std::make_unique<ScrollingListMouse>(getStage(), value, this, clickSound_, helpSound_,
                                                 helpDelay_, repeat_.x, repeat_.y)};
    row.visual->setMouseInterpreter(row.mouse.get());
    getTopEnclosure()->addVisual(row.visual.get());
    rows_.push_back(std::move(row));
    // Moves the window by nothing, but places or hides the new row and brings the arrows up to
    // date.
    scrollBy(0);
}

void ScrollingListMolecule::removeAllRows() {
    for (Row& row : rows_) {
        getTopEnclosure()->removeVisual(row.visual.get());
        row.mouse->releaseCapture();
    }
    rows_.clear();
    firstVisible_ = -1;
    selected_ = -1;
}

ScrollingListVisual* ScrollingListMolecule::getRowVisual(int16_t row) const {
    return isRow(row) ? rows_[size_t(row)].visual.get() : nullptr;
}

ScrollingListMouse* ScrollingListMolecule::getRowMouse(int16_t row) const {
    return isRow(row) ? rows_[size_t(row)].mouse.get() : nullptr;
}

int16_t ScrollingListMolecule::rowOf(int32_t value) const {
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].mouse->getValue() == value)
            return static_cast<int16_t>(i);
    return -1;
}

// Moves the window by rows, negative for backwards, and lays out the list again. The first visible
// row is held between 0 and n - visibleRows_: 10 rows in 4 places stop at 6, where the next arrow
// goes off. In a list shorter than its window that upper bound is negative: 2 rows in 4 places
// give -2 and a last row of 1, so both rows show and both arrows stay off.
void ScrollingListMolecule::scrollBy(int16_t rows) {
    const int16_t n = rowCount();
    if (n == 0) {
        firstVisible_ = -1;
    } else {
        if (firstVisible_ < 0 || firstVisible_ >= n)
            firstVisible_ = 0;
        firstVisible_ = static_cast<int16_t>(firstVisible_ + rows);
        if (firstVisible_ < 0)
            firstVisible_ = 0;
        else if (firstVisible_ > n - visibleRows_)
            firstVisible_ = static_cast<int16_t>(n - visibleRows_);
        const int32_t last = firstVisible_ + visibleRows_ - 1;
        UUPoint slot{rowRect_.left, rowRect_.top};
        // slot advances only for rows inside the window, so the first visible one takes the place
        // of rowRect_ and the others follow it.
        for (int16_t i = 0; i < n; ++i) {
            ScrollingListVisual& visual = *rows_[size_t(i)].visual;
            if (i >= firstVisible_ && i <= last) {
                visual.setState(1);
                visual.placeAt(slot);
                slot = plus(slot, step_);
            } else {
                visual.setState(0);
            }
        }
    }
    arrows_[0].visual->setEnabled(n > 0 && firstVisible_ < n - visibleRows_);
    arrows_[1].visual->setEnabled(n > 0 && firstVisible_ >= 1);
}

// Moves the highlight and scrolls just far enough to show the row; it posts no event. An index
// outside the rows is stored as it is and means no selection, since the getters check it through
// isRow().
void ScrollingListMolecule::selectRow(int16_t row) {
    if (ScrollingListVisual* old = getRowVisual(selected_))
        old->setSelected(false);
    selected_ = row;
    ScrollingListVisual* visual = getRowVisual(row);
    if (visual == nullptr)
        return;
    visual->setSelected(true);
    if (row < firstVisible_)
        scrollBy(static_cast<int16_t>(row - firstVisible_));
    else if (row >= firstVisible_ + visibleRows_)
        scrollBy(static_cast<int16_t>(row - visibleRows_ - firstVisible_ + 1));
}

void ScrollingListMolecule::selectValue(int32_t value) {
    const int16_t row = rowOf(value);
    // An unknown value selects the index just past the last row, which clears the highlight and
    // makes getSelectedValue() return -1.
    selectRow(row != -1 ? row : rowCount());
}

int32_t ScrollingListMolecule::getSelectedValue() const {
    const ScrollingListMouse* mouse = getRowMouse(selected_);
    return mouse != nullptr ? mouse->getValue() : -1;
}

const char* ScrollingListMolecule::getSelectedText() const {
    const ScrollingListVisual* visual = getRowVisual(selected_);
    return visual != nullptr ? visual->getText() : nullptr;
}

int16_t ScrollingListMolecule::getFirstVisibleRow() const {
    // A negative firstVisible_, as in an empty list or one shorter than its window, comes out as
    // -1.
    return isRow(firstVisible_) ? firstVisible_ : -1;
}

void ScrollingListMolecule::showPackProgress(const PackProgressSource* user) {
    for (Row& row : rows_) {
        int32_t done = 0, total = 1;
        // Without a source or a count for the row's value, 0 of 1 is set: an empty gauge, with
        // whatever the failed call wrote discarded.
        if (user == nullptr ||
            !user->seenCount(static_cast<uint32_t>(row.mouse->getValue()), done, total))
            done = 0, total = 1;
        row.visual->setProgress(done, total);
    }
}

void ScrollingListMolecule::clicked(int32_t value) {
    // Arrow and row values share one number space and the arrows are tested first, so a row whose
    // value equals NEXT or PREVIOUS would scroll instead of being selected.
    if (value == NEXT || value == PREVIOUS)
        return scrollBy(value == NEXT ? 1 : -1);
    const int16_t row = rowOf(value);
    if (row == -1)
        return;
    selectRow(row);
    // Posted for each click or held repeat, even when the row was already selected.
    EMEventQueue::postToCurrent({eventCode_, value, 0, 0});
}

void ScrollingListMolecule::setState(int32_t state) {
    for (Arrow& arrow : arrows_)
        arrow.visual->setState(state == 0 ? 0 : 1);
    // Hiding covers every row, but showing goes through scrollBy(), since setting all rows visible
    // would also bring up those outside the window.
    if (state == 0)
        for (Row& row : rows_)
            row.visual->setState(0);
    else
        scrollBy(0);
    MMMolecule::setState(state);
}
