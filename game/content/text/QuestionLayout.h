// Where the question display sets a question's texts, from its record (kind 23): the question
// at the top of the question area, one question gap below it each answer numbered ("1. ")
// with a hanging indent, one answer gap apart, then the explanation; each text as tall as
// its lines in the look of its box that takes most. Nothing keeps the texts inside the area: a
// question runs below it when its texts take more lines than the area holds. The game's display
// stacks its boxes by it, and the content compiler refuses a question that would run below the
// area. Plain value; used where the fonts' pictures may be read (the stage thread in the game); the
// fonts belong to a font list.
#pragma once

#include "framework/mm/resources/MMRect.h"
#include "game/content/text/TextLayout.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class PictureFont;
class PictureFontList;

// A text of a question as the display shows it, with the sound that speaks it.
struct DisplayedText {
    std::string text;     // Windows-1252
    int32_t soundId = -1; // -1: not read aloud
};

// What the display shows of one question.
struct DisplayedQuestion {
    DisplayedText question;
    std::optional<DisplayedText> explanation;
    std::vector<DisplayedText> answers; // 1 to 4, in play order
    int16_t rightAnswer = 0;
};

class QuestionLayout {
  public:
    static constexpr uint16_t KIND = 23;
    struct Fonts {
        PictureFont* question = nullptr;
        PictureFont* questionReading = nullptr;
        PictureFont* answer = nullptr;
        PictureFont* answerReading = nullptr;
        PictureFont* answerChosen = nullptr;
        PictureFont* explanation = nullptr;
        PictureFont* explanationReading = nullptr;
    };
    // The tops of the texts and where the last one ends.
    struct Stack {
        int32_t question = 0;
        std::vector<int32_t> answers;
        int32_t explanation = 0; // where the explanation goes, shown or not
        int32_t bottom = 0;
    };

    // From the display record, with the fonts it names found in the list (none without one).
    QuestionLayout(uint32_t recordId, const PictureFontList* fonts);

    // The answer's text as the display shows it: "<number>. <text>", at most 1023 bytes.
    static std::string numbered(int32_t number, const std::string& text);

    const MMRect& area() const { return area_; }
    // The boxes' home rectangles: the area, the answers' indented from its left edge.
    MMRect answerBox() const {
        return {area_.left + indent_, area_.top, area_.right, area_.bottom};
    }
    const Fonts& fonts() const { return fonts_; }
    const std::string& indentSample() const { return indentSample_; }
    int16_t answerGap() const { return answerGap_; }

    TextLayout questionText() const;
    TextLayout answerText() const;
    TextLayout explanationText() const;

    // The texts of those heights stacked from the area's top.
    Stack stack(int32_t questionHeight, const std::vector<int32_t>& answerHeights,
                std::optional<int32_t> explanationHeight) const;
    // The question laid out whole (answers numbered, every line of each text kept) and
    // stacked, as the display shows it once the explanation is shown.
    Stack stackWhole(const DisplayedQuestion& question) const;

  private:
    MMRect area_;
    int32_t indent_ = 0;
    int16_t answerGap_ = 0;
    int16_t questionGap_ = 0;
    Fonts fonts_;
    std::string indentSample_;
};
