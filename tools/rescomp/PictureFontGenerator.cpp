/*
 * Renders characters through FreeType and composes them into RGBA pictures, then describes them in
 * a font record. The constructor opens the face and measures a line height that fits the glyphs it
 * can render, so each later picture has the same height and baseline. For a glyph, render fills
 * the face's slot, coverage copies it into a box of the picture's size, and glyph colours it and
 * adds the outline. addTo drives this for the whole character range and puts the pictures and the
 * record into the bundle.
 */
#include "tools/rescomp/PictureFontGenerator.h"

#include "tools/rescomp/Windows1252.h"

#include <algorithm>
#include <cmath>

namespace {

uint32_t codePointOf(int character) {
    std::string utf8 = windows1252ToUtf8(static_cast<unsigned char>(character));
    if (utf8.empty())
        return 0;
    uint32_t cp = static_cast<unsigned char>(utf8[0]);
    if (cp < 0x80)
        return cp;
    // The lead byte tells how many bytes follow; Windows-1252 characters need two at most. For é,
    // C3 A9, the mask leaves 3, and 3 << 6 | 0x29 is 0xE9. For €, E2 82 AC, it leaves 2 and the
    // loop builds 0x20AC.
    int extra = (cp & 0xE0) == 0xC0 ? 1 : 2;
    cp &= 0x3F >> extra;
    for (int i = 1; i <= extra; ++i)
        cp = cp << 6 | (static_cast<unsigned char>(utf8[i]) & 0x3F);
    return cp;
}

RgbaImage filled(int32_t width, int32_t height, const std::array<uint8_t, 3>& rgb, uint8_t alpha) {
    RgbaImage image{width, height, {}};
    for (int32_t i = 0; i < width * height; ++i)
        image.pixels.insert(image.pixels.end(), {rgb[0], rgb[1], rgb[2], alpha});
    return image;
}

} // namespace

PictureFontGenerator::PictureFontGenerator(const FontEntry& font) : font_(font) {
    if (FT_Init_FreeType(&library_) != 0)
        throw ContentError(font.place, "FreeType does not start");
    if (FT_New_Face(library_, font.path.c_str(), 0, &face_) != 0) {
        // The destructor does not run when a constructor throws, so the library has to be released
        // here.
        FT_Done_FreeType(library_);
        throw ContentError(font.place, "cannot read the font file " + font.path);
    }
    FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(font.pixelSize));
    // FreeType gives these metrics in 64ths of a pixel, and both are rounded away from the
    // baseline. The descender is negative: -200 >> 6 is -4, so 3.125 pixels become 4.
    ascender_ = static_cast<int32_t>((face_->size->metrics.ascender + 63) >> 6);
    descender_ = static_cast<int32_t>(-(face_->size->metrics.descender >> 6));
    // The line holds every glyph whole: a capital's accent may reach above the font's
    // ascender (an É of a small bold font lost its acute's top row).
    for (int ch = kFirstCharacter; ch < kFirstCharacter + kGlyphCount; ++ch) {
        const FT_GlyphSlot slot = render(ch);
        if (slot == nullptr)
            continue;
        ascender_ = std::max(ascender_, slot->bitmap_top);
        // Rows minus bitmap_top is the depth below the baseline: 12 rows with a top of 9 reach 3
        // pixels under it.
        descender_ =
            std::max(descender_, static_cast<int32_t>(slot->bitmap.rows) - slot->bitmap_top);
    }
}

PictureFontGenerator::~PictureFontGenerator() {
    FT_Done_Face(face_);
    FT_Done_FreeType(library_);
}

int32_t PictureFontGenerator::lineHeight() const {
    return ascender_ + descender_ + 2 * font_.outline;
}

int32_t PictureFontGenerator::spaceAdvance() const {
    FT_Load_Char(face_, ' ', FT_LOAD_DEFAULT);
    return static_cast<int32_t>((face_->glyph->advance.x + 32) >> 6);
}

// The returned slot belongs to the face and is overwritten by the next load, so a caller must
// finish with one glyph before asking for another. Code point 0 and glyph index 0 both count as a
// missing character.
FT_GlyphSlot PictureFontGenerator::render(int character) const {
    uint32_t cp = codePointOf(character);
    FT_UInt index = cp ? FT_Get_Char_Index(face_, cp) : 0;
    if (index == 0 || FT_Load_Glyph(face_, index, FT_LOAD_DEFAULT) != 0 ||
        FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return nullptr;
    return face_->glyph;
}

std::vector<uint8_t> PictureFontGenerator::coverage(int character, int32_t& width) const {
    int32_t o = font_.outline;
    const FT_GlyphSlot slot = render(character);
    if (slot == nullptr) {
        width = spaceAdvance() + 2 * o;
        return std::vector<uint8_t>(static_cast<size_t>(width) * lineHeight(), 0);
    }
    // The advance is rounded to the nearest pixel and kept at 1 or more, so a character without an
    // advance still gets a picture: with an outline of 2 it is 5 wide.
    width = std::max<int32_t>(1, static_cast<int32_t>((slot->advance.x + 32) >> 6)) + 2 * o;
    int32_t height = lineHeight();
    std::vector<uint8_t> cover(static_cast<size_t>(width) * height, 0);
    const FT_Bitmap& bitmap = slot->bitmap;
    for (uint32_t row = 0; row < bitmap.rows; ++row)
        for (uint32_t col = 0; col < bitmap.width; ++col) {
            int32_t x = o + slot->bitmap_left + static_cast<int32_t>(col);
            // The baseline lies at o + ascender_ in every glyph. With an outline of 1, an ascender
            // of 14 and a bitmap_top of 10, the first bitmap row lands on y = 5.
            int32_t y = o + ascender_ - slot->bitmap_top + static_cast<int32_t>(row);
            // A glyph may reach left of its origin or past its advance; what falls outside the box
            // is cut off, as the picture's width is fixed by the advance.
            if (x >= 0 && x < width && y >= 0 && y < height)
                cover[y * width + x] =
                    std::max(cover[y * width + x], bitmap.buffer[row * bitmap.pitch + col]);
        }
    return cover;
}

RgbaImage PictureFontGenerator::glyph(int character) const {
    int32_t width = 0;
    std::vector<uint8_t> cover = coverage(character, width);
    int32_t height = lineHeight();
    int32_t o = font_.outline;
    RgbaImage image{width, height,
                    std::vector<uint8_t>(static_cast<size_t>(width) * height * 4, 0)};
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            double fill = cover[y * width + x] / 255.0;
            double ring = 0;
            // The outline's strength at a pixel is the highest coverage within a disc of radius o
            // around it. For o = 2 the offset (1, 1) counts, as 2 <= 4, but (2, 1) does not, as 5
            // > 4. Without an outline the loop is skipped and ring stays 0.
            for (int32_t dy = -o; dy <= o && o > 0; ++dy)
                for (int32_t dx = -o; dx <= o; ++dx) {
                    int32_t sx = x + dx, sy = y + dy;
                    if (dx * dx + dy * dy <= o * o && sx >= 0 && sx < width && sy >= 0 &&
                        sy < height)
                        ring = std::max(ring, cover[sy * width + sx] / 255.0);
                }
            // The fill is laid over the outline, which shows only through what the fill leaves
            // open: fill 0.5 over ring 1 gives alpha 1 and an even mix of both colours.
            double alpha = fill + ring * (1 - fill);
            uint8_t* out = &image.pixels[(static_cast<size_t>(y) * width + x) * 4];
            // The pixel stays fully clear, and the division by alpha below never meets 0.
            if (alpha <= 0)
                continue;
            // Dividing by alpha yields straight, not premultiplied, colour, which is what
            // PictureEncoder::pixelWord takes: it does the multiplying itself.
            for (int c = 0; c < 3; ++c)
                out[c] = static_cast<uint8_t>(std::lround(
                    (font_.colour[c] * fill + font_.outlineColour[c] * ring * (1 - fill)) / alpha));
            out[3] = static_cast<uint8_t>(std::lround(alpha * 255));
        }
    return image;
}

RgbaImage PictureFontGenerator::caret() const {
    // A tenth of the font's size, but at least 2 pixels: a size of 48 gives a caret 4 wide, a size
    // of 12 one of 2.
    return filled(std::max(2, font_.pixelSize / 10), lineHeight(), font_.colour, 255);
}

RgbaImage PictureFontGenerator::highlight() const {
    FT_Load_Char(face_, 'W', FT_LOAD_DEFAULT);
    int32_t wide = static_cast<int32_t>((face_->glyph->advance.x + 32) >> 6) + 2 * font_.outline;
    // Alpha 112 of 255 leaves the highlight a little under half opaque, so what lies beneath still
    // shows.
    return filled(wide, lineHeight(), font_.highlightColour, 112);
}

std::string PictureFontGenerator::glyphName(const std::string& font, int character) {
    return font + ".glyph" + std::to_string(character);
}

void PictureFontGenerator::addTo(ContentBundle& bundle, const FontEntry& font) {
    PictureFontGenerator generator(font);
    auto add = [&](const std::string& name, RgbaImage image) {
        PictureEntry picture;
        picture.name = name;
        picture.generated = std::move(image);
        picture.place = font.place;
        bundle.pictures.push_back(std::move(picture));
    };
    // The record names only the first glyph and the count, so the glyphs must be added in
    // character order with no other picture between them.
    for (int ch = kFirstCharacter; ch < kFirstCharacter + kGlyphCount; ++ch)
        add(glyphName(font.name, ch), generator.glyph(ch));
    add(font.name + ".caret", generator.caret());
    if (font.highlight)
        add(font.name + ".highlight", generator.highlight());

    ScriptEntry record;
    record.name = font.name + ".font";
    record.kind = "font";
    record.place = font.place;
    // Each row is a field number followed by one value. The value carries both a number and a
    // text, and the unused one is passed as 0 or empty.
    auto row = [&](uint16_t field, FieldType type, int32_t number, const std::string& text) {
        FieldValue key{FieldType::U16, {field}, "", font.place};
        FieldValue value{type, {number}, text, font.place};
        record.rows.push_back({{key, value}, font.place});
    };
    row(0, FieldType::Text, 0, font.name);
    row(1, FieldType::PictureId, 0, glyphName(font.name, kFirstCharacter));
    row(2, FieldType::PictureId, 0, font.name + ".caret");
    row(3, FieldType::U16, font.caretBlink, "");
    row(4, FieldType::U16, kGlyphCount, "");
    // A negative character means that the font has none, and the row is left out; 0 would be
    // written.
    if (font.overlapCharacter >= 0)
        row(5, FieldType::U16, font.overlapCharacter, "");
    if (font.highlight)
        row(6, FieldType::PictureId, 0, font.name + ".highlight");
    if (font.highlightToggle >= 0)
        row(7, FieldType::U16, font.highlightToggle, "");
    bundle.scripts.push_back(std::move(record));
}
