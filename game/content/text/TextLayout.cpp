#include "game/content/text/TextLayout.h"

#include "game/content/text/PictureFont.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t MAX_SAMPLE = 255;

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

TextLayout::TextLayout(const PictureFont* font, const PictureFont* highlightFont,
                       const PictureFont* readingFont, int32_t alignment, const char* indentSample)
    : font_(font), highlightFont_(highlightFont), readingFont_(readingFont), alignment_(alignment) {
    if (indentSample != nullptr)
        indentSample_.assign(indentSample, std::min(std::strlen(indentSample), MAX_SAMPLE));
}

int16_t TextLayout::lineHeight() const {
    int16_t height = 0;
    if (font_ != nullptr)
        height = static_cast<int16_t>(font_->spaceSize().y);
    if (highlightFont_ != nullptr)
        height = std::max(height, static_cast<int16_t>(highlightFont_->spaceSize().y));
    return height;
}

int16_t TextLayout::spareWidth(int32_t width, const char* text, int16_t length) const {
    int16_t sum = 0, fonts = 0;
    for (const PictureFont* font : {font_, highlightFont_, readingFont_})
        if (font != nullptr) {
            sum = static_cast<int16_t>(
                sum + static_cast<int16_t>(width - font->measureText(text, length).x));
            ++fonts;
        }
    return fonts > 0 ? static_cast<int16_t>(sum / fonts) : 0;
}

std::vector<TextLayout::Line> TextLayout::lines(const char* text, int32_t width,
                                                size_t most) const {
    std::vector<Line> lines;
    if (text == nullptr || font_ == nullptr)
        return lines;
    const int16_t sampleSpare = spareWidth(width, indentSample_.c_str(), -1);
    const int32_t sampleWidth = width - sampleSpare;
    int32_t lineWidth = width;
    const char* p = text;
    while (*p != 0 && lines.size() < most) {
        Line line{static_cast<int16_t>(p - text), 0, 0};
        if (lines.size() == 1 && alignment_ == HANGING)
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
        else if (alignment_ == HANGING && !lines.empty())
            line.indent = static_cast<int16_t>(sampleWidth);
        p += line.length;
        while (*p == ' ')
            ++p;
        if (*p == '\n')
            for (++p; *p == ' '; ++p) {
            }
        lines.push_back(line);
    }
    return lines;
}
