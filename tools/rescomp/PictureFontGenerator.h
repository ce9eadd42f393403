// Draws a picture font from a TrueType font through FreeType: one glyph
// picture per Windows-1252 character 32 to 255 (each as wide as the
// character's advance and as high as the font's line, plus the outline on
// every side; the line reaches as far above and below as the font's ascender
// and descender, or its tallest and deepest glyph where one goes beyond them),
// a caret, an optional highlight, and the font record that names
// them. Characters the font lacks, and the code page's unassigned bytes, get
// an empty glyph as wide as the space. One thread; owns its FreeType face.
#pragma once

#include "tools/rescomp/ContentBundle.h"

#include <ft2build.h>
#include FT_FREETYPE_H

class PictureFontGenerator {
  public:
    static constexpr int kFirstCharacter = 32;
    static constexpr int kGlyphCount = 224; // characters 32 to 255

    explicit PictureFontGenerator(const FontEntry& font);
    ~PictureFontGenerator();
    PictureFontGenerator(const PictureFontGenerator&) = delete;
    PictureFontGenerator& operator=(const PictureFontGenerator&) = delete;

    // Height of every glyph picture: the font's line plus the outline.
    int32_t lineHeight() const;
    RgbaImage glyph(int character) const;
    RgbaImage caret() const;
    RgbaImage highlight() const;

    // Adds the pictures (consecutive glyphs first) and the font record script
    // "<name>.font" of kind "font" to the bundle.
    static void addTo(ContentBundle& bundle, const FontEntry& font);
    static std::string glyphName(const std::string& font, int character);

  private:
    // The character's glyph rendered in the face's slot; null where the font lacks it.
    FT_GlyphSlot render(int character) const;
    // The glyph's coverage (0 to 255) in a box of the picture's size.
    std::vector<uint8_t> coverage(int character, int32_t& width) const;
    int32_t spaceAdvance() const;

    FontEntry font_;
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    int32_t ascender_ = 0;
    int32_t descender_ = 0;
};
