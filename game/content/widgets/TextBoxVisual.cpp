/*
 * Lays a text out once for each of the three looks and draws the lines of the look shown now. Both
 * constructors end in setUp, which builds the layout and measures before the first setText; every
 * later change of text goes through setText, which calls layOut and invalidates. Changing the look
 * needs only a redraw, because lines_ already holds the lines for it.
 */
#include "game/content/widgets/TextBoxVisual.h"

#include "framework/mm/resources/MMScriptHandle.h"
#include "game/content/text/PictureFontList.h"
#include "game/content/text/WidgetRecord.h"
#include "game/events/ClippingAgent.h"

#include <algorithm>
#include <cstring>

namespace {

// Line starts and lengths are 16-bit: a longer text is cut there.
constexpr size_t MAX_TEXT = 0x7FFF;

} // namespace

TextBoxVisual::TextBoxVisual(const MMScriptHandle& handle, int16_t layerBase)
    : BoxVisual(WidgetRecord(handle).rect(TextBoxFields::RECT),
                layerBase + WidgetRecord(handle).i32(TextBoxFields::LAYER)) {
    using F = TextBoxFields;
    const WidgetRecord record(handle);
    font_ = FindPictureFont(record.text(F::FONT));
    highlightFont_ = FindPictureFont(record.text(F::HIGHLIGHT_FONT));
    const char* initial = record.text(F::TEXT);
    // Entry 0 is the initial text, empty if the record has none, so the record's own alternatives
    // start at index 1 for selectText.
    alternatives_.emplace_back(initial != nullptr ? initial : "");
    for (int32_t i = 0, n = record.count(F::ALTERNATIVES); i < n; ++i)
        alternatives_.emplace_back(record.text(F::ALTERNATIVES, i));
    setUp(initial, record.i32(F::ALIGNMENT, LEFT), nullptr);
}

TextBoxVisual::TextBoxVisual(MMRect box, int16_t layer, const char* text, PictureFont* font,
                             PictureFont* highlightFont, PictureFont* readingFont,
                             int32_t alignment, const char* indentSample)
    : BoxVisual(box, layer), font_(font), highlightFont_(highlightFont), readingFont_(readingFont) {
    alternatives_.emplace_back(text != nullptr ? text : "");
    setUp(text, alignment, indentSample);
}

void TextBoxVisual::setUp(const char* text, int32_t alignment, const char* indentSample) {
    home_ = getRectangle();
    layout_ = TextLayout(font_, highlightFont_, readingFont_, alignment, indentSample);
    lineHeight_ = layout_.lineHeight();
    // Only whole lines count: a box 50 high with lines of 12 takes 4. The limit comes from the
    // rectangle at construction and is not worked out again; a line height of 0 gives no lines and
    // avoids the division.
    maximumLines_ = lineHeight_ > 0 ? static_cast<int16_t>(home_.height() / lineHeight_) : 0;
    extent_ = getRectangle();
    // With a null text nothing is laid out, and the extent stays the whole box; an empty text goes
    // through layOut and shrinks it to no height.
    if (text != nullptr)
        setText(text);
}

void TextBoxVisual::setText(const char* text) {
    if (text != nullptr && text[0] != 0)
        text_.emplace(text, std::min(std::strlen(text), MAX_TEXT));
    else
        text_.reset();
    layOut();
    invalidate();
}

void TextBoxVisual::selectText(int16_t index) {
    if (index >= 0 && static_cast<size_t>(index) < alternatives_.size())
        setText(alternatives_[size_t(index)].c_str());
}

void TextBoxVisual::layOut() {
    const MMRect& box = getRectangle();
    size_t count = 0;
    for (TextLayout::Look look : {TextLayout::NORMAL, TextLayout::PRESSED, TextLayout::READING}) {
        std::vector<Line>& lines = lines_[look];
        lines = text_ ? layout_.lines(text_->c_str(), box.width(), size_t(maximumLines_), look)
                      : std::vector<Line>();
        // The extent follows the look with the most lines, so it does not change with the look.
        // With 2 normal and 3 pressed lines of 12 in a box whose top is 100, the bottom becomes
        // 136, or the box's own bottom if that is higher up.
        count = std::max(count, lines.size());
    }
    extent_ = box;
    extent_.bottom = std::min<int32_t>(
        box.bottom, static_cast<int16_t>(box.top + lineHeight_ * static_cast<int32_t>(count)));
}

void TextBoxVisual::setPressedLook(bool on) {
    // Without a highlight font the look cannot be turned on, but turning it off is accepted at all
    // times. setReadingLook follows the same rule with its own font.
    if (on && highlightFont_ == nullptr)
        return;
    pressedLook_ = on;
    invalidate();
}

void TextBoxVisual::setReadingLook(bool on) {
    if (on && readingFont_ == nullptr)
        return;
    readingLook_ = on;
    invalidate();
}

void TextBoxVisual::draw(MMSurface* surface) {
    const PictureFont* font = layout_.font(shownLook());
    if (font == nullptr || !text_)
        return;
    const MMRect& box = getRectangle();
    // The lines end at the box; the pixels are limited to the part being redrawn as well,
    // since the blended glyphs drawn again over themselves outside it would darken.
    MMRect part = box;
    part.intersect(surface->getClipRect());
    ClippingAgent limit(surface, part);
    // The flag returned for one line is passed to the next, so a highlight still open at a line's
    // end carries over. Lines must therefore be drawn in order from the first, even when only a
    // lower part is being redrawn.
    bool highlight = false;
    const std::vector<Line>& lines = lines_[shownLook()];
    for (size_t i = 0; i < lines.size(); ++i)
        highlight =
            font->drawLine(surface, {box.left, box.top + static_cast<int32_t>(i) * lineHeight_},
                           text_->c_str(), lines[i], highlight, box);
}
