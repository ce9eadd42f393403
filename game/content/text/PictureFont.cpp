/*
 * Measures and draws single-byte text with a font whose glyphs are consecutive pictures. The
 * constructor reads the font's settings from a script record, and the methods here leave them
 * unchanged. Measuring and drawing walk the text with the same glyph lookup and pen steps, so
 * their widths agree. Whether highlighting is on isn't kept in the font: the caller passes it in
 * and gets the new state back, to carry into the next piece of text.
 */
#include "game/content/text/PictureFont.h"

#include "framework/mm/pictures/MMDrawPicture.h"
#include "framework/mm/resources/MMScriptHandle.h"
#include "game/content/text/WidgetRecord.h"
#include "game/events/ClippingAgent.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr uint16_t FONT_RECORD_KIND = 8;
// The ellipsis of Windows-1252.
constexpr uint8_t ELLIPSIS = 0x85;
} // namespace

PictureFont::PictureFont(uint32_t recordId) {
    MMScriptHandle handle;
    handle.openWithKind(recordId, FONT_RECORD_KIND);
    using F = FontFields;
    WidgetRecord record(handle);
    // Copies at most one byte less than the buffer holds, so a name that fills it relies on the
    // last byte already being 0.
    if (const char* name = record.text(F::NAME))
        std::strncpy(name_, name, sizeof name_ - 1);
    firstGlyph_ = record.i32(F::FIRST_GLYPH, -1);
    caretPicture_ = record.i32(F::CARET, -1);
    blinkInterval_ = record.u16(F::BLINK);
    // Glyphs start at character 32, so a count of 95 ends at 126. Large counts stop at 255, the
    // last single-byte character.
    if (record.has(F::GLYPH_COUNT))
        lastCharacter_ = static_cast<uint16_t>(std::min(record.u16(F::GLYPH_COUNT) + 31, 255));
    overlapCharacter_ = record.u16(F::OVERLAP_CHARACTER, NO_OVERLAP);
    highlightPicture_ = record.i32(F::HIGHLIGHT, -1);
    highlightToggle_ = record.u16(F::HIGHLIGHT_TOGGLE, NO_TOGGLE);
}

MMPictureReference PictureFont::getGlyph(uint8_t character) const {
    if (firstGlyph_ == -1)
        return MMPictureReference();
    // Characters below 32 get the space glyph and those past the end get the last one: with a last
    // character of 126, 'A' gives firstGlyph_ + 33 and 200 gives firstGlyph_ + 94. The inner max
    // keeps the range valid for a glyph count of 0, where lastCharacter_ is 31.
    const int32_t ch = std::clamp<int32_t>(character, 32, std::max<int32_t>(lastCharacter_, 32));
    return MMPictureReference(firstGlyph_ + ch - 32);
}

UUPoint PictureFont::spaceSize() const {
    return PictureSize(getGlyph(' '));
}

PictureFont::Placement PictureFont::place(uint8_t character, int32_t pen, int32_t width) const {
    if (character != overlapCharacter_)
        return {pen, pen + width};
    // The overlap character moves back over the one before it: with width 10 and pen 20 it is
    // drawn from 16 and the pen goes on to 22.
    const int32_t left = pen + (-4 * width) / 10;
    return {left, left + (6 * width) / 10};
}

// A negative length measures up to the terminator and 0 measures nothing, unlike drawText, where 0
// also means the whole text.
UUPoint PictureFont::measureText(const char* text, int16_t length) const {
    if (text == nullptr)
        return {0, 0};
    int32_t pen = 0, height = 0, extent = 0;
    for (int32_t i = 0; text[i] != 0 && (length < 0 || i < length); ++i) {
        const auto ch = static_cast<uint8_t>(text[i]);
        if (!draws(ch))
            continue;
        const UUPoint size = PictureSize(getGlyph(ch));
        const Placement at = place(ch, pen, size.x);
        // The overlap glyph reaches past the next pen position: drawn from 16 with width 10 it
        // ends at 26 while the pen is at 22. If it comes last, the text is 26 wide.
        if (ch == overlapCharacter_)
            extent = at.left + size.x;
        pen = at.nextPen;
        height = std::max(height, size.y);
    }
    return {std::max(pen, extent), height};
}

bool PictureFont::drawText(MMSurface* surface, UUPoint origin, const char* text, int16_t length,
                           bool highlight) const {
    return drawText(surface, origin, text, length, highlight, surface->getClipRect());
}

bool PictureFont::drawText(MMSurface* surface, UUPoint origin, const char* text, int16_t length,
                           bool highlight, const MMRect& limit) const {
    // clip bounds what is painted, while line, made from limit, decides where the text ends.
    // Repainting a small area thus cuts the text at the same glyph as a full draw.
    MMRect clip = surface->getBounds();
    clip.intersect(surface->getClipRect());
    MMRect line = surface->getBounds();
    line.intersect(limit);
    if (text == nullptr)
        return highlight;
    const MMPictureReference highlightPicture(highlightPicture_);
    int32_t pen = origin.x;
    for (int32_t i = 0; text[i] != 0 && (length <= 0 || i < length); ++i) {
        const auto ch = static_cast<uint8_t>(text[i]);
        // Tested before draws, so the toggle works even if it has no glyph of its own; if it is
        // drawn, it already has the new state.
        if (ch == highlightToggle_)
            highlight = !highlight;
        if (!draws(ch))
            continue;
        const MMPictureReference glyph = getGlyph(ch);
        const UUPoint size = PictureSize(glyph);
        const Placement at = place(ch, pen, size.x);
        const MMRect box(at.left, origin.y, at.left + size.x, origin.y + size.y);
        if (box.overlaps(line)) {
            // A glyph that would cross the right edge is left out whole and ends the text; toggles
            // after it are not applied to the returned state.
            if (box.right > line.right)
                return highlight;
            if (box.overlaps(clip)) {
                drawPicture(surface, glyph, box, 0);
                if (highlight && !highlightPicture.isEmpty()) {
                    // The highlight is painted at its own size, so without this clip a picture
                    // larger than the glyph would cover its neighbours.
                    MMRect mark = box;
                    mark.intersect(clip);
                    ClippingAgent glyphOnly(surface, mark);
                    drawPicture(surface, highlightPicture, box, 0);
                }
            }
        }
        pen = at.nextPen;
    }
    return highlight;
}

bool PictureFont::drawLine(MMSurface* surface, UUPoint origin, const char* text,
                           const TextLayout::Line& line, bool highlight,
                           const MMRect& limit) const {
    const UUPoint at{origin.x + line.indent, origin.y};
    // A length of 0 would draw the whole text.
    if (line.length != 0)
        highlight = drawText(surface, at, text + line.start, line.length, highlight, limit);
    // The ellipsis follows the line's measured width: origin 5, indent 10 and width 80 put it at
    // 95. It takes the highlight state the line ended in.
    if (line.shortened)
        drawText(surface, {at.x + line.width, at.y}, ellipsis(), 0, highlight, limit);
    return highlight;
}

const char* PictureFont::ellipsis() const {
    // Without a glyph for 0x85, getGlyph would fall back to the font's last character, so such
    // fonts use three full stops.
    return lastCharacter_ >= ELLIPSIS ? "\x85" : "...";
}

UUPoint PictureSize(const MMPictureReference& picture) {
    if (picture.isEmpty())
        return {0, 0};
    const MMPictureSize size = picture.getSize();
    return {size.width, size.height};
}

// Uses only the top left corner of destination: the picture is drawn at its own size, never scaled
// to the rectangle.
void drawPicture(MMSurface* surface, const MMPictureReference& picture, const MMRect& destination,
                 int32_t) {
    if (picture.isEmpty())
        return;
    const UUPoint size = PictureSize(picture);
    MMDrawPicture(*surface, picture, MMRect(0, 0, size.x, size.y),
                  MMRect(destination.left, destination.top, destination.left + size.x,
                         destination.top + size.y),
                  nullptr, nullptr);
}
