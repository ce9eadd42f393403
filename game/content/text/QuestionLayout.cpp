/*
 * Turns a display record into an area, gaps and fonts, then works out where a question's texts go.
 * Each kind of text gets a TextLayout with its own fonts; stackWhole() measures the texts through
 * these, and stack() turns the heights into tops by running one y downwards. Heights measured
 * elsewhere can go straight to stack(), so both ways share the same gaps.
 */
#include "game/content/text/QuestionLayout.h"

#include "framework/mm/resources/MMScriptHandle.h"
#include "game/content/text/PictureFontList.h"
#include "game/content/text/WidgetRecord.h"

#include <cstdio>
#include <limits>

namespace {

constexpr size_t MAX_NUMBERED = 1024;

} // namespace

QuestionLayout::QuestionLayout(uint32_t recordId, const PictureFontList* fonts) {
    MMScriptHandle handle;
    handle.openWithKind(recordId, KIND);
    using F = QuestionDisplayFields;
    const WidgetRecord record(handle);
    area_ = record.rect(F::AREA);
    indent_ = record.u16(F::INDENT);
    // The field is read unsigned and turned signed, so a stored 65534 is a gap of -2 and makes the
    // texts overlap.
    answerGap_ = static_cast<int16_t>(record.u16(F::ANSWER_GAP));
    questionGap_ = static_cast<int16_t>(record.u16(F::QUESTION_GAP));
    if (const char* sample = record.text(F::INDENT_SAMPLE))
        indentSample_ = sample;
    const auto font = [&](uint16_t field) {
        return fonts != nullptr ? fonts->find(record.text(field)) : nullptr;
    };
    // Filled by position, in the order Fonts declares its members; as they are all pointers of one
    // type, a swapped pair would still compile.
    fonts_ = {
        font(F::QUESTION_FONT),           font(F::QUESTION_READING_FONT), font(F::ANSWER_FONT),
        font(F::ANSWER_READING_FONT),     font(F::ANSWER_HIGHLIGHT_FONT), font(F::EXPLANATION_FONT),
        font(F::EXPLANATION_READING_FONT)};
}

std::string QuestionLayout::numbered(int32_t number, const std::string& text) {
    char buffer[MAX_NUMBERED];
    std::snprintf(buffer, sizeof buffer, "%d. %s", number, text.c_str());
    return buffer;
}

TextLayout QuestionLayout::questionText() const {
    return TextLayout(fonts_.question, nullptr, fonts_.questionReading, TextLayout::LEFT, nullptr);
}

TextLayout QuestionLayout::answerText() const {
    return TextLayout(fonts_.answer, fonts_.answerChosen, fonts_.answerReading, TextLayout::HANGING,
                      indentSample_.c_str());
}

TextLayout QuestionLayout::explanationText() const {
    return TextLayout(fonts_.explanation, nullptr, fonts_.explanationReading, TextLayout::LEFT,
                      nullptr);
}

// With the area's top at 100, a question 40 high, a question gap of 10, two answers 20 high and an
// answer gap of 5, the answers go to 150 and 175 and the explanation to 200. The bottom is then
// 195, without the gap after the last answer, or 230 with an explanation 30 high.
QuestionLayout::Stack QuestionLayout::stack(int32_t questionHeight,
                                            const std::vector<int32_t>& answerHeights,
                                            std::optional<int32_t> explanationHeight) const {
    Stack stack;
    stack.question = area_.top;
    stack.bottom = stack.question + questionHeight;
    int32_t y = stack.bottom + questionGap_;
    for (int32_t height : answerHeights) {
        stack.answers.push_back(y);
        stack.bottom = y + height;
        y = stack.bottom + answerGap_;
    }
    stack.explanation = y;
    if (explanationHeight)
        stack.bottom = y + *explanationHeight;
    return stack;
}

QuestionLayout::Stack QuestionLayout::stackWhole(const DisplayedQuestion& question) const {
    // No line count reaches this, so no text is cut for want of lines; a word too wide for its
    // line still ends its text.
    constexpr size_t every = std::numeric_limits<size_t>::max();
    const auto height = [&](const TextLayout& layout, const std::string& text, int32_t width) {
        return static_cast<int32_t>(layout.lineCount(text.c_str(), width, every)) *
               layout.lineHeight();
    };
    const TextLayout answers = answerText();
    std::vector<int32_t> answerHeights;
    for (size_t i = 0; i < question.answers.size(); ++i)
        answerHeights.push_back(
            height(answers, numbered(static_cast<int32_t>(i) + 1, question.answers[i].text),
                   answerBox().width()));
    std::optional<int32_t> explanation;
    if (question.explanation)
        explanation = height(explanationText(), question.explanation->text, area_.width());
    return stack(height(questionText(), question.question.text, area_.width()), answerHeights,
                 explanation);
}
