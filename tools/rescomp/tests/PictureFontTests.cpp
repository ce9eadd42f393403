/*
 * Checks the glyph pictures made from a TrueType font against FreeType's own measurements, first
 * straight from the generator and then after compiling a font into script and picture files.
 * FreeTypeFace supplies the expected widths, line heights and inked rows for the same font file
 * and pixel size. An outline widens a glyph on both sides and heightens it at top and bottom,
 * hence the 2 * outline in the expectations. The last test follows the ids in the compiled font
 * record to the pictures they name.
 */
#include "ContentFixture.h"

#include "tools/rescomp/PictureFontGenerator.h"

#include "framework/mm/pictures/MMPictureLoader.h"
#include "framework/mm/resources/MMScriptHandle.h"
#include "framework/mm/resources/MMScriptLoader.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>

namespace {

// FreeType's own metrics of a font at a pixel size.
class FreeTypeFace {
  public:
    // The face is opened within the library, so the library comes first. A width of 0 tells
    // FreeType to use the height for both.
    FreeTypeFace(const char* path, int size) {
        FT_Init_FreeType(&library_);
        FT_New_Face(library_, path, 0, &face_);
        FT_Set_Pixel_Sizes(face_, 0, size);
    }
    // The face goes before the library, because FT_Done_FreeType also destroys the faces that
    // still belong to it.
    ~FreeTypeFace() {
        FT_Done_Face(face_);
        FT_Done_FreeType(library_);
    }
    int advance(uint32_t codePoint) {
        FT_Load_Char(face_, codePoint, FT_LOAD_DEFAULT);
        // FreeType gives the advance in 64ths of a pixel; adding 32 before the shift rounds to the
        // nearest: 736 is 11.5 pixels and becomes 12.
        return static_cast<int>((face_->glyph->advance.x + 32) >> 6);
    }
    // How many rows of the glyph FreeType renders for the character hold ink.
    int inkRows(uint32_t codePoint) {
        // FT_LOAD_RENDER is needed for the bitmap to be filled. The glyph slot belongs to the face
        // and is overwritten by the next load.
        FT_Load_Char(face_, codePoint, FT_LOAD_RENDER);
        const FT_Bitmap& bitmap = face_->glyph->bitmap;
        int rows = 0;
        for (uint32_t row = 0; row < bitmap.rows; ++row) {
            bool inked = false;
            for (uint32_t col = 0; col < bitmap.width; ++col)
                inked = inked || bitmap.buffer[row * bitmap.pitch + col] != 0;
            // Adds 1 for an inked row and 0 for a blank one, so the gap between an accent and its
            // letter does not count.
            rows += inked;
        }
        return rows;
    }
    int line() {
        // Both ends round away from the baseline. The descender is negative, so its plain shift
        // rounds down: an ascender of 1089 gives 18, a descender of -270 gives -5, and the line is
        // 23.
        return static_cast<int>(((face_->size->metrics.ascender + 63) >> 6) -
                                (face_->size->metrics.descender >> 6));
    }

  private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

const char* const kSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

FontEntry sans(int size, int outline, const char* path = kSans) {
    FontEntry font;
    font.name = "Sans";
    font.path = path;
    font.pixelSize = size;
    font.outline = outline;
    // Three different values, so that swapped colour channels would be noticed.
    font.colour = {10, 20, 200};
    return font;
}

} // namespace

TEST_F(ContentTest, GlyphPicturesTakeFreeTypesAdvanceAndLine) {
    FreeTypeFace face(kSans, 18);
    for (int outline : {0, 2}) {
        SCOPED_TRACE(outline);
        PictureFontGenerator generator(sans(18, outline));
        EXPECT_EQ(generator.lineHeight(), face.line() + 2 * outline);
        // The font is addressed by byte, FreeType by Unicode code point. They mostly coincide
        // here, but byte 0x80 is the euro sign, U+20AC.
        struct Case {
            int character;
            uint32_t codePoint;
        };
        for (Case c : {Case{'W', 'W'}, Case{'i', 'i'}, Case{' ', ' '}, Case{0xE9, 0xE9},
                       Case{0x80, 0x20AC}}) {
            RgbaImage glyph = generator.glyph(c.character);
            EXPECT_EQ(glyph.width, face.advance(c.codePoint) + 2 * outline) << c.character;
            EXPECT_EQ(glyph.height, generator.lineHeight()) << c.character;
        }
        // An unassigned byte is an empty glyph as wide as the space.
        RgbaImage none = generator.glyph(0x81);
        EXPECT_EQ(none.width, face.advance(' ') + 2 * outline);
        // Starts at 3 and steps by 4 to visit the alpha bytes alone.
        for (size_t i = 3; i < none.pixels.size(); i += 4)
            ASSERT_EQ(none.pixels[i], 0);
    }
    // The inside of a stroke has the font's colour, fully opaque.
    RgbaImage bar = PictureFontGenerator(sans(40, 0)).glyph('l');
    // One matching pixel is enough, since the edges of the stroke may be blended.
    bool solid = false;
    for (size_t i = 0; i < bar.pixels.size(); i += 4)
        solid = solid || (bar.pixels[i + 3] == 255 && bar.pixels[i] == 10 &&
                          bar.pixels[i + 1] == 20 && bar.pixels[i + 2] == 200);
    EXPECT_TRUE(solid);
}

// Accents above capitals and tails below the line are drawn whole, in a small bold font
// whose accents reach above its ascender as in a plain one.
TEST_F(ContentTest, GlyphPicturesHoldTheWholeGlyph) {
    for (auto [path, size] : {std::pair{kSansBold, 14}, std::pair{kSans, 18}}) {
        SCOPED_TRACE(size);
        FreeTypeFace face(path, size);
        PictureFontGenerator generator(sans(size, 0, path));
        // These byte values equal their code points, so the same number serves the generator and
        // FreeType. They are capitals with accents or a cedilla, a letter with a tail, and the
        // tall bar.
        for (int character : {0xC9, 0xDC, 0xC5, 0xC7, int{'g'}, int{'|'}}) {
            const RgbaImage glyph = generator.glyph(character);
            int rows = 0;
            for (int32_t y = 0; y < glyph.height; ++y) {
                bool inked = false;
                for (int32_t x = 0; x < glyph.width; ++x)
                    inked = inked || glyph.pixels[(size_t(y) * glyph.width + x) * 4 + 3] != 0;
                rows += inked;
            }
            // A glyph cut at the top or bottom would have fewer inked rows than FreeType's.
            EXPECT_EQ(rows, face.inkRows(static_cast<uint32_t>(character))) << character;
        }
    }
}

TEST_F(ContentTest, FontRecordNamesConsecutiveGlyphPictures) {
    compileInto(source(
        "fonts.yaml",
        std::string(R"(collection: 8
files: {scripts: F.MMS, pictures: F.MMP}
fonts:
  - {name: Title, file: )") +
            kSans +
            R"(, size: 20, outline: 1, blink: 400, overlap: 39, highlight_toggle: 94, highlight: [255, 255, 0]}
scripts:
  - name: fonts
    index: 1
    kind: font-list
    rows:
      - [0, {script: Title.font}]
)"));
    std::unique_ptr<MMScriptLoader> scripts(MMOpenScriptFile(folder.folder("out"), "F.MMS"));
    std::unique_ptr<MMPictureLoader> pictures(
        MMPictureLoader::open(folder.folder("out"), "F.MMP", false));
    ASSERT_TRUE(scripts && pictures) << AFGetErrorCode();
    // Characters 32 to 255 make 224 glyphs, and two more pictures come with the font.
    EXPECT_EQ(pictures->pictureCount(), 224 + 2);

    // An id holds the collection in the upper 16 bits and the index in the lower ones: collection
    // 8, script 1.
    MMScriptHandle list(8 << 16 | 1);
    MMScriptHandle font(static_cast<uint32_t>(list.getFieldResource(0, 0, 0)));
    EXPECT_STREQ(font.getText(font.findField(0, 0, 0), 2), "Title");
    int32_t first = font.getFieldInt(1, 0, 0);
    // The glyph of character 32 is picture 0, and the others follow in character order.
    EXPECT_EQ(first, 8 << 16 | 0);
    EXPECT_EQ(font.getFieldU16(3, 0, 0), 400);
    EXPECT_EQ(font.getFieldU16(4, 0, 0), 224); // last character 255
    EXPECT_EQ(font.getFieldU16(5, 0, 0), 39);
    EXPECT_EQ(font.getFieldU16(7, 0, 0), 94);
    EXPECT_EQ(font.getFieldInt(6, 0, 0) >> 16, 8);

    FreeTypeFace face(kSans, 20);
    for (int ch : {int{'A'}, int{'m'}, 0xFF}) {
        // 'A' is 65, so its picture is 0 + 65 - 32 = 33; 0xFF gives 223, the last glyph.
        auto index = static_cast<int16_t>((first & 0xFFFF) + ch - 32);
        EXPECT_EQ(pictures->getSize(index).width, face.advance(static_cast<uint32_t>(ch)) + 2)
            << ch;
        EXPECT_EQ(pictures->getSize(index).height, face.line() + 2) << ch;
    }
    // The lower half of the id is the picture index. This picture must be as tall as the glyphs,
    // outline included.
    auto caret = static_cast<int16_t>(font.getFieldInt(2, 0, 0) & 0xFFFF);
    EXPECT_EQ(pictures->getSize(caret).height, face.line() + 2);
}
