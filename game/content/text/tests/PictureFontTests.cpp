#include "game/content/testsupport/WidgetTestSupport.h"
#include "game/content/text/PictureFont.h"
#include "game/content/text/PictureFontList.h"

#include "framework/mm/testsupport/MMTestSurfaces.h"
#include "game/events/ClippingAgent.h"

#include <cstring>

using namespace widgettest;

namespace {

constexpr uint32_t INK = 0xFF0000AA;     // ordinary glyphs
constexpr uint32_t OVERLAP = 0xFF0000BB; // the overlap character '~'
constexpr uint32_t MARK = 0xFF0000CC;    // the highlight picture

class Fonts : public WidgetTest {
  protected:
    void SetUp() override {
        WidgetTest::SetUp();
        // '!' 4 wide, '"' 7 wide, '~' (the overlap character) 10 wide.
        const int32_t glyphs = addGlyphs(INK, {{'!', 4}, {'"', 7}});

        overlapGlyph = glyphs + ('~' - 32);
        highlight = addPicture(30, 30, MARK).index();
        recolour(overlapGlyph, OVERLAP);
        plain = add(Record()
                        .text(0, "Plain")
                        .i32(1, pictureId(glyphs))
                        .i32(2, pictureId(glyphs))
                        .u16(3, 400));
        fancy = add(Record()
                        .text(0, "Fancy")
                        .i32(1, pictureId(glyphs))
                        .i32(2, pictureId(glyphs))
                        .u16(3, 400)
                        .u16(4, 95)
                        .u16(5, '~')
                        .i32(6, pictureId(highlight))
                        .u16(7, '^'));
        add(Record()
                .text(0, "Plain")
                .i32(1, pictureId(glyphs + 1))
                .i32(2, -1)
                .u16(3, 1)); // same name, second
        list = addFontList({plain, fancy, 2});
        openScripts();
        makeFontList(list);
    }
    void recolour(int32_t index, uint32_t colour) {
        const MMPictureReference glyph(pictureId(index));
        for (int32_t y = 0; y < GLYPH_HEIGHT; ++y)
            for (int32_t x = 0; x < 10; ++x)
                pictures.setPixel(glyph, x, y, colour);
    }
    // Draws on a 60 x 20 surface clipped to clip (within the limit, when given); one letter
    // per column of row 0: '.' nothing, 'a' ink, 'o' the overlap glyph, 'h' the highlight.
    std::string line(const char* font, const char* text, MMRect clip, int32_t x = 5,
                     bool* state = nullptr, const MMRect* within = nullptr) {
        MMTestSurface surface(MMCreateOffscreenSurface(32, {0, 0, 60, 20}, AFPalette()));
        bool result;
        {
            ClippingAgent limit(surface.get(), clip);
            const PictureFont& drawn = *fonts->find(font);
            result = within != nullptr
                         ? drawn.drawText(surface.get(), {x, 0}, text, 0, false, *within)
                         : drawn.drawText(surface.get(), {x, 0}, text, 0, false);
        }
        if (state != nullptr)
            *state = result;
        MMBitmap bitmap;
        surface->getImageDescription(bitmap);
        std::string out;
        for (int32_t i = 0; i < 60; ++i) {
            const uint8_t blue = *bitmap.pixelAddress(i, 0);
            out += blue == 0xAA ? 'a' : blue == 0xBB ? 'o' : blue == 0xCC ? 'h' : '.';
        }
        return out;
    }

    int32_t overlapGlyph = 0, highlight = 0, plain = 0, fancy = 0, list = 0;
};

TEST_F(Fonts, MeasureOneLine) {
    struct Case {
        const char* font;
        const char* text;
        int16_t length;
        UUPoint size;
    } cases[] = {
        {"Plain", "AB", -1, {20, 20}},
        {"Plain", "AB", 0, {0, 0}},
        {"Plain", "ABC", 2, {20, 20}},
        {"Plain", "!\"", -1, {11, 20}},
        {"Plain", "A\tB", -1, {20, 20}}, // control characters take no room
        {"Fancy", "^^^", -1, {0, 0}},    // the toggle neither
        {"Fancy", "A~", -1, {16, 20}},   // pen 12, overlap extent 16
        {"Fancy", "A~B", -1, {22, 20}},
        {"Fancy", "\"~", -1, {13, 20}},  // 7 wide, then the overlap: 7 - 4 + 10
        {"Fancy", "\xE9", -1, {10, 20}}, // past the glyph table: the last glyph
    };
    for (const Case& c : cases) {
        const UUPoint size = fonts->find(c.font)->measureText(c.text, c.length);
        EXPECT_EQ(size.x, c.size.x) << c.font << " \"" << c.text << "\"";
        EXPECT_EQ(size.y, c.size.y) << c.font << " \"" << c.text << "\"";
    }
    EXPECT_EQ(fonts->find("Plain")->measureText(nullptr, -1).x, 0);
}

TEST_F(Fonts, ReadsTheRecordAndFindsByExactName) {
    EXPECT_EQ(fonts->count(), 3);
    EXPECT_EQ(fonts->find("Plain"), fonts->find("Plain"));
    EXPECT_EQ(fonts->find("Plain")->getBlinkInterval(), 400); // the first of that name
    EXPECT_EQ(fonts->find("Plain")->getLastCharacter(), 126);
    EXPECT_EQ(fonts->find("Fancy")->getLastCharacter(), 126);
    EXPECT_EQ(fonts->find("plain"), nullptr);
    EXPECT_EQ(fonts->find(""), nullptr);
    EXPECT_EQ(fonts->find(nullptr), nullptr);
    EXPECT_EQ(FindPictureFont("Fancy"), fonts->find("Fancy"));
}

TEST_F(Fonts, DrawsGlyphsWithinTheClip) {
    const MMRect all(0, 0, 60, 20);
    EXPECT_EQ(line("Plain", "AB", all),
              ".....aaaaaaaaaaaaaaaaaaaa...................................");
    // The third glyph would cross the clip's right edge: two glyphs only.
    EXPECT_EQ(line("Plain", "ABC", {0, 0, 34, 20}),
              ".....aaaaaaaaaaaaaaaaaaaa...................................");
    // A glyph wholly left of the clip is skipped; the next is drawn where it belongs.
    EXPECT_EQ(line("Plain", "AB", {15, 0, 60, 20}),
              "...............aaaaaaaaaa...................................");
}

// Redrawing part of a line: the limit ends the line, the clip only cuts what is drawn.
TEST_F(Fonts, WithinALimitTheClipCutsGlyphsWithoutEndingTheLine) {
    const MMRect whole(0, 0, 60, 20);
    // 'A' 5 to 15 and 'B' 15 to 25 are drawn as far as they lie in 12 to 22; 'C' is not.
    const MMRect part(12, 0, 22, 20);
    EXPECT_EQ(line("Plain", "ABC", part, 5, nullptr, &whole),
              "............aaaaaaaaaa......................................");
    // The limit's right edge ends the line before 'C', whatever the clip.
    const MMRect limit(0, 0, 34, 20);
    EXPECT_EQ(line("Plain", "ABC", whole, 5, nullptr, &limit),
              ".....aaaaaaaaaaaaaaaaaaaa...................................");
    // The highlight picture is cut by the clip too.
    EXPECT_EQ(line("Fancy", "A^B^C", part, 5, nullptr, &whole),
              "............aaahhhhhhh......................................");
}

TEST_F(Fonts, OverlapGlyphIsDrawnWhereItIsMeasured) {
    // 'A' at 5 to 15; '~' from pen 15 - 4 = 11 to 21; 'B' from 11 + 6 = 17 to 27.
    EXPECT_EQ(line("Fancy", "A~", {0, 0, 60, 20}),
              ".....aaaaaaoooooooooo.......................................");
    EXPECT_EQ(line("Fancy", "A~B", {0, 0, 60, 20}),
              ".....aaaaaaooooooaaaaaaaaaa.................................");
    // A box cut to the measured width shows every glyph, the overlap one last.
    for (const char* text : {"A~", "\"~", "!~"}) {
        const int32_t width = fonts->find("Fancy")->measureText(text, -1).x;
        EXPECT_NE(line("Fancy", text, {5, 0, 5 + width, 20}).find('o'), std::string::npos) << text;
    }
}

TEST_F(Fonts, HighlightToggleLaysThePictureOverGlyphsAndCarriesItsState) {
    bool state = false;
    EXPECT_EQ(line("Fancy", "A^B^C", {0, 0, 60, 20}, 5, &state),
              ".....aaaaaaaaaahhhhhhhhhhaaaaaaaaaa.........................");
    EXPECT_FALSE(state);
    line("Fancy", "^^^", {0, 0, 60, 20}, 5, &state);
    EXPECT_TRUE(state);
    // Without a highlight picture the glyphs are drawn plainly.
    EXPECT_EQ(line("Plain", "A^B", {0, 0, 60, 20}).substr(0, 40),
              ".....aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.....");
}

} // namespace
