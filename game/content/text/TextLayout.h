// How a text box lays its text out in lines with its picture fonts: each look (normal,
// pressed, reading) with the font it is drawn in, word-wrapped at spaces and line feeds to
// the box's width, aligned left, centred, right or with a hanging indent (the width of a
// sample text), one line height apart (the taller space glyph of the normal and the highlight
// font). A text that needs more lines than the box holds ends in an ellipsis on the last line
// that fits, which takes the rest of its paragraph; a word wider than its line is shortened
// so too, and nothing follows it. The game's text boxes and lists and the content compiler's
// checks lay texts out by it. Plain value; used where the fonts' pictures may be read (the
// stage thread in the game); the fonts belong to a font list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class PictureFont;

class TextLayout {
  public:
    enum Alignment : int32_t { LEFT = 0, CENTRED = 1, RIGHT = 2, HANGING = 3 };
    // Which of the box's fonts draws the text.
    enum Look : int32_t { NORMAL = 0, PRESSED = 1, READING = 2 };
    // A line: where it starts in the text, how many bytes it takes, how far it is indented
    // and how wide it is in its font (its ellipsis not counted); a shortened line is followed
    // by the font's ellipsis.
    struct Line {
        int16_t start = 0;
        int16_t length = 0;
        int16_t indent = 0;
        int32_t width = 0;
        bool shortened = false;
        bool operator==(const Line&) const = default;
    };

    // Any font may be null; without the normal font nothing is laid out. The indent sample
    // is kept up to 255 characters.
    TextLayout(const PictureFont* font, const PictureFont* highlightFont,
               const PictureFont* readingFont, int32_t alignment, const char* indentSample);

    // The lines of the text as the look's font draws it in a box of that width, at most that
    // many (at least one); none in a look without a font. Only the first 32,767 bytes of a
    // text are laid out, as a line's start and length are 16-bit; line() likewise.
    std::vector<Line> lines(const char* text, int32_t width, size_t most, Look look = NORMAL) const;
    // How many lines the text takes in the look that takes most.
    size_t lineCount(const char* text, int32_t width, size_t most) const;
    // The text as one line of the look's font at most the width: whole when it fits, else
    // shortened.
    Line line(const char* text, int32_t width, Look look = NORMAL) const;
    int16_t lineHeight() const;
    const PictureFont* font(Look look) const;

  private:
    int16_t indentOf(const Line& line, int32_t lineWidth, int32_t sampleWidth, bool first,
                     int32_t ellipsisWidth) const;

    const PictureFont* fonts_[3];
    int32_t alignment_;
    std::string indentSample_;
};
