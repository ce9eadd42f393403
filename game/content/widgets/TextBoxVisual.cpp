#include "game/content/widgets/TextBoxVisual.h"

#include "framework/mm/resources/MMScriptHandle.h"
#include "game/content/widgets/PictureFontList.h"
#include "game/content/widgets/WidgetRecord.h"
#include "game/events/ClippingAgent.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t MAX_SAMPLE = 255;
// Line starts and lengths are 16-bit: a longer text is cut there.
constexpr size_t MAX_TEXT = 0x7FFF;

bool endsWord(char c) {
    return c == 0 || c == ' ' || c == '\n';
}

// Skips spaces from k; when a word starts there, moves k past it and says so.
bool nextWord(const char* p, int16_t& k) {
    while (p[k] == ' ')
        ++k;
    if (p[k] == 0 || p[k] == '\n')
        return false;
    while (!endsWord(p[k]))
        ++k;
    return true;
}

} // namespace

TextBoxVisual::TextBoxVisual(const MMScriptHandle& handle, int16_t layerBase)
    : BoxVisual(WidgetRecord(handle).rect(TextBoxFields::RECT),
                layerBase + WidgetRecord(handle).i32(TextBoxFields::LAYER)) {
    using F = TextBoxFields;
    const WidgetRecord record(handle);
    font_ = FindPictureFont(record.text(F::FONT));
    highlightFont_ = FindPictureFont(record.text(F::HIGHLIGHT_FONT));
    alignment_ = record.i32(F::ALIGNMENT, LEFT);
    const char* initial = record.text(F::TEXT);
    alternatives_.emplace_back(initial != nullptr ? initial : "");
    for (int32_t i = 0, n = record.count(F::ALTERNATIVES); i < n; ++i)
        alternatives_.emplace_back(record.text(F::ALTERNATIVES, i));
    setUp(initial);
}

TextBoxVisual::TextBoxVisual(MMRect box, int16_t layer, const char* text, PictureFont* font,
                             PictureFont* highlightFont, PictureFont* readingFont,
                             int32_t alignment, const char* indentSample)
    : BoxVisual(box, layer), font_(font), highlightFont_(highlightFont), readingFont_(readingFont),
      alignment_(alignment) {
    if (indentSample != nullptr)
        indentSample_.assign(indentSample, std::min(std::strlen(indentSample), MAX_SAMPLE));
    alternatives_.emplace_back(text != nullptr ? text : "");
    setUp(text);
}

void TextBoxVisual::setUp(const char* text) {
    home_ = getRectangle();
    if (font_ != nullptr)
        lineHeight_ = static_cast<int16_t>(font_->spaceSize().y);
    if (highlightFont_ != nullptr)
        lineHeight_ = std::max(lineHeight_, static_cast<int16_t>(highlightFont_->spaceSize().y));
    maximumLines_ = lineHeight_ > 0 ? static_cast<int16_t>(home_.height() / lineHeight_) : 0;
    extent_ = getRectangle();
    if (text != nullptr)
        setText(text);
}

int16_t TextBoxVisual::spareWidth(int32_t width, const char* text, int16_t length) const {
    int16_t sum = 0, fonts = 0;
    for (const PictureFont* font : {font_, highlightFont_, readingFont_})
        if (font != nullptr) {
            sum = static_cast<int16_t>(
                sum + static_cast<int16_t>(width - font->measureText(text, length).x));
            ++fonts;
        }
    return fonts > 0 ? static_cast<int16_t>(sum / fonts) : 0;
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
    lines_.clear();
    const MMRect& box = getRectangle();
    if (text_ && font_ != nullptr) {
        const int32_t width = box.width();
        const int16_t sampleSpare = spareWidth(width, indentSample_.c_str(), -1);
        const int32_t sampleWidth = width - sampleSpare;
        int32_t lineWidth = width;
        const char* text = text_->c_str();
        const char* p = text;
        while (*p != 0 && static_cast<int32_t>(lines_.size()) <= maximumLines_) {
            Line line{static_cast<int16_t>(p - text), 0, 0};
            if (lines_.size() == 1 && alignment_ == HANGING)
                lineWidth = sampleSpare;
            for (int16_t k = 0; nextWord(p, k);) {
                if (spareWidth(lineWidth, p, k) >= 0) {
                    line.length = k;
                    continue;
                }
                if (line.length == 0)
                    line.length = static_cast<int16_t>(std::strlen(p));
                break;
            }
            const int16_t spare = spareWidth(lineWidth, p, line.length);
            if (alignment_ == CENTRED)
                line.indent = static_cast<int16_t>(spare / 2);
            else if (alignment_ == RIGHT)
                line.indent = spare;
            else if (alignment_ == HANGING && !lines_.empty())
                line.indent = static_cast<int16_t>(sampleWidth);
            p += line.length;
            while (*p == ' ')
                ++p;
            if (*p == '\n')
                for (++p; *p == ' '; ++p) {
                }
            lines_.push_back(line);
        }
    }
    extent_ = box;
    extent_.bottom = std::min<int32_t>(
        box.bottom,
        static_cast<int16_t>(box.top + lineHeight_ * static_cast<int32_t>(lines_.size())));
}

void TextBoxVisual::setPressedLook(bool on) {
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
    PictureFont* font = pressedLook_ ? highlightFont_ : readingLook_ ? readingFont_ : font_;
    if (font == nullptr || !text_)
        return;
    const MMRect& box = getRectangle();
    // The lines end at the box; the pixels are limited to the part being redrawn as well,
    // since the blended glyphs drawn again over themselves outside it would darken.
    MMRect part = box;
    part.intersect(surface->getClipRect());
    ClippingAgent limit(surface, part);
    bool highlight = false;
    for (size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        if (line.length != 0)
            highlight = font->drawText(
                surface, {box.left + line.indent, box.top + static_cast<int32_t>(i) * lineHeight_},
                text_->c_str() + line.start, line.length, highlight, box);
    }
}
