/*
 * Breaks text into lines by measuring longer and longer starts of it in the look's font. lines()
 * wraps at words and line() keeps to one line; both hand what does not fit to shorten() and take
 * the indent from indentOf(). Lines hold offsets and byte counts, not copies, so they mean
 * something only with the text they were made from.
 */
#include "game/content/text/TextLayout.h"

#include "game/content/text/PictureFont.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t MAX_SAMPLE = 255;
// Line starts and lengths are 16-bit.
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

// The bytes from p to the end of its paragraph (the next line feed or the end).
int16_t paragraphLength(const char* p) {
    const char* end = std::strchr(p, '\n');
    const size_t length = end != nullptr ? size_t(end - p) : std::strlen(p);
    return static_cast<int16_t>(std::min(length, MAX_TEXT));
}

int32_t widthOf(const PictureFont& font, const char* text, int16_t length) {
    return font.measureText(text, length).x;
}

// The line cut to the longest start of it that fits the width with the ellipsis after it,
// without the blanks it would end in.
void shorten(TextLayout::Line& line, const char* text, int32_t width, const PictureFont& font,
             int32_t ellipsisWidth) {
    const char* p = text + line.start;
    int16_t low = 0, high = line.length;
    while (low < high) {
        // Rounded up so that middle is above low: with 3 and 4 it tries 4, where rounding down
        // would try 3 again without end. A start of 0 bytes is taken untested, so the ellipsis
        // alone may be wider than the line.
        const auto middle = static_cast<int16_t>((low + high + 1) / 2);
        if (widthOf(font, p, middle) + ellipsisWidth <= width)
            low = middle;
        else
            high = static_cast<int16_t>(middle - 1);
    }
    while (low > 0 && p[low - 1] == ' ')
        --low;
    line.length = low;
    line.width = widthOf(font, p, low);
    line.shortened = true;
}

} // namespace

TextLayout::TextLayout(const PictureFont* font, const PictureFont* highlightFont,
                       const PictureFont* readingFont, int32_t alignment, const char* indentSample)
    : fonts_{font, highlightFont, readingFont}, alignment_(alignment) {
    if (indentSample != nullptr)
        indentSample_.assign(indentSample, std::min(std::strlen(indentSample), MAX_SAMPLE));
}

const PictureFont* TextLayout::font(Look look) const {
    // A look lacking its own font gives null rather than the normal font, so it has no lines and
    // adds nothing to lineCount().
    return fonts_[NORMAL] != nullptr ? fonts_[look] : nullptr;
}

int16_t TextLayout::lineHeight() const {
    int16_t height = 0;
    if (fonts_[NORMAL] != nullptr)
        height = static_cast<int16_t>(fonts_[NORMAL]->spaceSize().y);
    if (fonts_[PRESSED] != nullptr)
        height = std::max(height, static_cast<int16_t>(fonts_[PRESSED]->spaceSize().y));
    return height;
}

int16_t TextLayout::indentOf(const Line& line, int32_t lineWidth, int32_t sampleWidth, bool first,
                             int32_t ellipsisWidth) const {
    const int32_t spare = lineWidth - line.width - (line.shortened ? ellipsisWidth : 0);
    switch (alignment_) {
    case CENTRED:
        return static_cast<int16_t>(spare / 2);
    case RIGHT:
        return static_cast<int16_t>(spare);
    case HANGING:
        return static_cast<int16_t>(first ? 0 : sampleWidth);
    default:
        return 0;
    }
}

std::vector<TextLayout::Line> TextLayout::lines(const char* text, int32_t width, size_t most,
                                                Look look) const {
    std::vector<Line> lines;
    const PictureFont* shown = font(look);
    if (text == nullptr || shown == nullptr)
        return lines;
    // What lies past the lines' reach is not laid out.
    std::string capped;
    if (std::strlen(text) > MAX_TEXT) {
        // The copy starts where the text does, so offsets into it hold for the caller's text too;
        // it must outlive the loop, as p points into it.
        capped.assign(text, MAX_TEXT);
        text = capped.c_str();
    }
    const int32_t ellipsisWidth = widthOf(*shown, shown->ellipsis(), -1);
    const int32_t sampleWidth = widthOf(*shown, indentSample_.c_str(), -1);
    most = std::max<size_t>(most, 1);
    int32_t lineWidth = width;
    const char* p = text;
    while (*p != 0 && lines.size() < most) {
        const bool first = lines.empty();
        // Done once, at the second line, and kept for those after it; the first line has the full
        // width.
        if (lines.size() == 1 && alignment_ == HANGING)
            lineWidth = width - sampleWidth;
        Line line{static_cast<int16_t>(p - text), 0, 0, 0, false};
        bool tooWide = false;
        // Adds a word at a time and keeps the last length that fits: with characters 10 wide and a
        // width of 50, "AB CD EF" stops at 5 bytes.
        for (int16_t k = 0; nextWord(p, k);) {
            if (widthOf(*shown, p, k) > lineWidth) {
                tooWide = line.length == 0;
                break;
            }
            line.length = k;
        }
        // Blanks between two lines belong to neither; skipping them also shows whether any text is
        // left for the last-line test.
        const char* next = p + line.length;
        while (*next == ' ')
            ++next;
        if (tooWide || (lines.size() + 1 == most && *next != 0)) {
            // It takes the rest of its paragraph, shortened; nothing is shown after it.
            line.length = paragraphLength(p);
            shorten(line, text, lineWidth, *shown, ellipsisWidth);
            line.indent = indentOf(line, lineWidth, sampleWidth, first, ellipsisWidth);
            lines.push_back(line);
            break;
        }
        line.width = widthOf(*shown, p, line.length);
        line.indent = indentOf(line, lineWidth, sampleWidth, first, ellipsisWidth);
        lines.push_back(line);
        p = next;
        // Only one line feed is taken, so two in a row leave an empty line, while one at the end
        // of the text adds none.
        if (*p == '\n')
            for (++p; *p == ' '; ++p) {
            }
    }
    return lines;
}

size_t TextLayout::lineCount(const char* text, int32_t width, size_t most) const {
    size_t count = 0;
    for (Look look : {NORMAL, PRESSED, READING})
        count = std::max(count, lines(text, width, most, look).size());
    return count;
}

TextLayout::Line TextLayout::line(const char* text, int32_t width, Look look) const {
    Line line;
    const PictureFont* shown = font(look);
    if (text == nullptr || shown == nullptr)
        return line;
    const int32_t ellipsisWidth = widthOf(*shown, shown->ellipsis(), -1);
    line.length = static_cast<int16_t>(std::min(std::strlen(text), MAX_TEXT));
    line.width = widthOf(*shown, text, line.length);
    if (line.width > width)
        shorten(line, text, width, *shown, ellipsisWidth);
    // Counts as a first line, so a hanging layout gives it no indent.
    line.indent = indentOf(line, width, 0, true, ellipsisWidth);
    return line;
}
