// A text in a rectangle of the stage, laid out in lines as TextLayout says (word-wrapped,
// aligned left, centred, right or with a hanging indent) and drawn with picture fonts: the
// normal font, a highlight font for the pressed look and a reading font while the text is
// read aloud; a first word wider than the box is clipped. Stage thread only; owns its texts.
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
    const std::vector<Line>& getLines() const { return lines_; }
    int16_t getLineHeight() const { return lineHeight_; }
    int16_t getMaximumLines() const { return maximumLines_; }
    const MMRect& getHomeRect() const { return home_; }
    const MMRect& getTextExtent() const { return extent_; }
    PictureFont* getFont() const { return font_; }

  private:
    void setUp(const char* text, int32_t alignment, const char* indentSample);
    void layOut();

    PictureFont* font_ = nullptr;
    PictureFont* highlightFont_ = nullptr;
    PictureFont* readingFont_ = nullptr;
    std::optional<std::string> text_;
    std::vector<std::string> alternatives_;
    bool pressedLook_ = false;
    bool readingLook_ = false;
    MMRect home_;
    MMRect extent_;
    std::vector<Line> lines_;
    int16_t lineHeight_ = 0;
    int16_t maximumLines_ = 0;
    TextLayout layout_{nullptr, nullptr, nullptr, LEFT, nullptr};
};
