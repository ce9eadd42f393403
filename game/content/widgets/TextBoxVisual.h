// A text in a rectangle of the stage, laid out in lines as TextLayout says (word-wrapped,
// aligned left, centred, right or with a hanging indent, ending in an ellipsis where it does
// not fit) and drawn with picture fonts: the normal font, a highlight font for the pressed
// look and a reading font while the text is read aloud. Each look is laid out with the font
// it is drawn in; the text extent holds the lines of the look that takes most. Stage thread
// only; owns its texts.
#pragma once

#include "game/content/text/TextLayout.h"
#include "game/content/widgets/BoxVisual.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class MMScriptHandle;
class PictureFont;

class TextBoxVisual : public BoxVisual {
  public:
    static constexpr uint16_t KIND = 10;
    enum Alignment : int32_t {
        LEFT = TextLayout::LEFT,
        CENTRED = TextLayout::CENTRED,
        RIGHT = TextLayout::RIGHT,
        HANGING = TextLayout::HANGING
    };
    using Line = TextLayout::Line;

    // From a text-box record (kind 10).
    TextBoxVisual(const MMScriptHandle& record, int16_t layerBase);
    TextBoxVisual(MMRect box, int16_t layer, const char* text, PictureFont* font,
                  PictureFont* highlightFont, PictureFont* readingFont, int32_t alignment,
                  const char* indentSample);

    void draw(MMSurface* surface) override;
    // Keeps a copy of the text (none for a null or empty one), lays it out, invalidates.
    void setText(const char* text);
    // Shows alternative index; an index outside the alternatives changes nothing.
    void selectText(int16_t index);

    void setPressedLook(bool on);
    void setReadingLook(bool on);
    bool hasPressedLook() const { return pressedLook_; }
    bool hasReadingLook() const { return readingLook_; }
    const char* getText() const { return text_ ? text_->c_str() : nullptr; }
    // The lines of the normal look, and of the look drawn now.
    const std::vector<Line>& getLines() const { return lines_[TextLayout::NORMAL]; }
    const std::vector<Line>& getShownLines() const { return lines_[shownLook()]; }
    int16_t getLineHeight() const { return lineHeight_; }
    int16_t getMaximumLines() const { return maximumLines_; }
    const MMRect& getHomeRect() const { return home_; }
    const MMRect& getTextExtent() const { return extent_; }
    PictureFont* getFont() const { return font_; }

  private:
    void setUp(const char* text, int32_t alignment, const char* indentSample);
    void layOut();
    TextLayout::Look shownLook() const {
        return pressedLook_   ? TextLayout::PRESSED
               : readingLook_ ? TextLayout::READING
                              : TextLayout::NORMAL;
    }

    PictureFont* font_ = nullptr;
    PictureFont* highlightFont_ = nullptr;
    PictureFont* readingFont_ = nullptr;
    std::optional<std::string> text_;
    std::vector<std::string> alternatives_;
    bool pressedLook_ = false;
    bool readingLook_ = false;
    MMRect home_;
    MMRect extent_;
    std::vector<Line> lines_[3]; // by look
    int16_t lineHeight_ = 0;
    int16_t maximumLines_ = 0;
    TextLayout layout_{nullptr, nullptr, nullptr, LEFT, nullptr};
};
