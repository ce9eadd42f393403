// A picture font: one picture per character (the glyph of byte ch is the picture
// first glyph + ch - 32, consecutive pictures of one collection), read from a font record.
// It measures and draws one line of 8-bit text; the space glyph is the font's line metric.
// One character may be drawn overlapping its neighbours, and one toggles a highlight
// picture laid over the glyphs drawn after it. Does not change after construction; stage
// thread only; owned by the font list.
#pragma once

#include "framework/mm/pictures/MMPictureReference.h"
#include "framework/mm/pictures/MMSurface.h"
#include "framework/mm/resources/MMRect.h"
#include "framework/uu/UUPoint.h"
#include "game/content/text/TextLayout.h"

#include <cstdint>

class PictureFont {
  public:
    static constexpr uint16_t NO_OVERLAP = 500;
    static constexpr uint16_t NO_TOGGLE = 65535;

    explicit PictureFont(uint32_t recordId);

    // The glyph of the byte; bytes outside 32 to the last character take the nearest glyph.
    MMPictureReference getGlyph(uint8_t character) const;
    // Width and height of the text as one line; a negative length measures up to the zero,
    // 0 measures nothing.
    UUPoint measureText(const char* text, int16_t length) const;
    // Draws the text as one line with the glyph tops at the origin, within the surface's
    // clip rectangle, ending before the first glyph that the clip's right edge would cut.
    // A length of 0 or less draws the whole text. Returns the highlight state after it.
    bool drawText(MMSurface* surface, UUPoint origin, const char* text, int16_t length,
                  bool highlight) const;
    // The same within the limit: the first glyph that the limit's right edge would cut ends
    // the line, and of the glyphs only what lies inside the clip rectangle too is drawn, so
    // that redrawing part of a text draws nothing outside that part.
    bool drawText(MMSurface* surface, UUPoint origin, const char* text, int16_t length,
                  bool highlight, const MMRect& limit) const;

    // Draws a line laid out by TextLayout in this font (the text is the whole laid-out text),
    // its indent in from the origin and its ellipsis after it when it was shortened, within
    // the limit as drawText does. Returns the highlight state after it.
    bool drawLine(MMSurface* surface, UUPoint origin, const char* text,
                  const TextLayout::Line& line, bool highlight, const MMRect& limit) const;
    // The ellipsis that ends a shortened text: the character of its own where the font has
    // its glyph, else three full stops.
    const char* ellipsis() const;

    const char* getName() const { return name_; }
    uint16_t getLastCharacter() const { return lastCharacter_; }
    int32_t getCaretPicture() const { return caretPicture_; }
    uint16_t getBlinkInterval() const { return blinkInterval_; }
    // Width and height of the space glyph.
    UUPoint spaceSize() const;

    PictureFont(const PictureFont&) = delete;
    PictureFont& operator=(const PictureFont&) = delete;

  private:
    // Where a glyph of width w at the pen lies, and where the pen goes after it; the
    // overlap character starts two fifths of its width left of the pen and moves it on by
    // one fifth. Measuring and drawing both place glyphs by it.
    struct Placement {
        int32_t left;
        int32_t nextPen;
    };
    Placement place(uint8_t character, int32_t pen, int32_t width) const;
    bool draws(uint8_t character) const { return character >= 32 && character != highlightToggle_; }

    uint16_t lastCharacter_ = 126;
    char name_[80] = {};
    int32_t firstGlyph_ = -1;
    int32_t caretPicture_ = -1;
    uint16_t blinkInterval_ = 0;
    uint16_t overlapCharacter_ = NO_OVERLAP;
    uint16_t highlightToggle_ = NO_TOGGLE;
    int32_t highlightPicture_ = -1;
};

// The picture's size, {0, 0} for an empty reference.
UUPoint PictureSize(const MMPictureReference& picture);
// Draws the whole picture at its own size with its top-left at the rectangle's top-left.
void drawPicture(MMSurface* surface, const MMPictureReference& picture, const MMRect& destination,
                 int32_t mode);
