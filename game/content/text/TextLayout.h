// How a text box lays its text out in lines with its picture fonts: word-wrapped at spaces
// and line feeds to the box's width, aligned left, centred, right or with a hanging indent
// (the width of a sample text), one line height apart (the taller space glyph of the normal
// and the highlight font). A line fits when it fits on average over the box's fonts; a first
// word wider than the box takes the rest of the text. The game's text boxes and the content
// compiler's checks lay texts out by it. Plain value; used where the fonts' pictures may be
// read (the stage thread in the game); the fonts belong to a font list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class PictureFont;

class TextLayout {
  public:
    enum Alignment : int32_t { LEFT = 0, CENTRED = 1, RIGHT = 2, HANGING = 3 };
    // A line: where it starts in the text, how many bytes it takes and how far it is indented.
    struct Line {
        int16_t start = 0;
        int16_t length = 0;
        int16_t indent = 0;
        bool operator==(const Line&) const = default;
    };

    // Any font may be null; without the normal font nothing is laid out. The indent sample
    // is kept up to 255 characters.
    TextLayout(const PictureFont* font, const PictureFont* highlightFont,
               const PictureFont* readingFont, int32_t alignment, const char* indentSample);

    // The lines of the text in a box of that width, at most that many.
    std::vector<Line> lines(const char* text, int32_t width, size_t most) const;
    int16_t lineHeight() const;

  private:
    int16_t spareWidth(int32_t width, const char* text, int16_t length) const;

    const PictureFont* font_;
    const PictureFont* highlightFont_;
    const PictureFont* readingFont_;
    int32_t alignment_;
    std::string indentSample_;
};
