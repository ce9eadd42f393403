/*
 * Builds a question from script records or a byte stream, puts its answers into play order and
 * writes it back out. fromRecord goes through load, which leaves the right answer at index 0;
 * shuffleAnswers relies on that for true/false questions and keeps the index with its text as the
 * answers move. load and read both free the old texts first and free them again on failure, so a
 * failed question has an answerCount of 0.
 */
#include "game/content/questions/Question.h"

#include "game/records/RecordFields.h"

#include "framework/mm/resources/MMScriptHandle.h"
#include "framework/uu/UUStrings.h"

namespace {

bool equalsIgnoringCase(const std::optional<QuestionText>& answer, const char* word) {
    return answer && UUCompareIgnoringCase(answer->text.c_str(), word) == 0;
}

} // namespace

std::unique_ptr<Question> Question::fromRecord(const QuestionRecord& record, bool wantSound) {
    auto question = std::make_unique<Question>();
    question->category = record.category;
    question->questionNumber = record.questionNumber;
    if (!question->load(record.scriptId, wantSound))
        return nullptr;
    return question;
}

bool Question::load(uint32_t scriptId, bool wantSound) {
    freeTexts();
    rightAnswer = 0;
    MMScriptHandle record(scriptId);
    using F = QuestionFields;
    int32_t count = record.countRows(0, 0, F::ANSWERS);
    // The count is checked against kMaxAnswers before any slot is filled, since it later bounds
    // the index into answers.
    bool ok =
        count >= 1 && count <= kMaxAnswers && record.findField(F::QUESTION, 0, 0) >= 0 &&
        question.load(static_cast<uint32_t>(record.getFieldResource(F::QUESTION, 0, 0)), wantSound);
    if (ok && record.findField(F::EXPLANATION, 0, 0) >= 0) {
        explanation.emplace();
        ok = explanation->load(static_cast<uint32_t>(record.getFieldResource(F::EXPLANATION, 0, 0)),
                               wantSound);
    }
    answerCount = static_cast<int16_t>(ok ? count : 0);
    for (int16_t i = 0; ok && i < answerCount; ++i) {
        answers[i].emplace();
        ok = answers[i]->load(static_cast<uint32_t>(record.getFieldResource(F::ANSWERS, 0, i)),
                              wantSound);
    }
    if (!ok)
        freeTexts();
    return ok;
}

bool Question::isTrueFalse() const {
    if (answerCount != 2)
        return false;
    bool hasTrue = equalsIgnoringCase(answers[0], "true") || equalsIgnoringCase(answers[1], "true");
    bool hasFalse =
        equalsIgnoringCase(answers[0], "false") || equalsIgnoringCase(answers[1], "false");
    return hasTrue && hasFalse;
}

void Question::shuffleAnswers(UURandom& random) {
    if (isTrueFalse()) {
        // The right answer is answer 0 here, so its index follows it.
        int16_t t = equalsIgnoringCase(answers[0], "false") ? 1 : 0;
        // With "false" in slot 0, t is 1: the texts swap, True comes first and the right index
        // becomes 1. With "true" there, t is 0 and the order stays.
        std::swap(answers[0], answers[t]);
        rightAnswer = t;
        return;
    }
    // The texts are moved aside and each slot is reset, because a moved-from optional still counts
    // as filled and the search below looks for empty slots.
    std::optional<QuestionText> old[kMaxAnswers];
    for (int16_t i = 0; i < kMaxAnswers; ++i) {
        old[i] = std::move(answers[i]);
        answers[i].reset();
    }
    int16_t right = rightAnswer;
    for (int16_t i = 0; i < answerCount; ++i) {
        // The r-th slot still empty, counting from slot 0.
        int32_t r = random.range(0, answerCount - i - 1);
        int16_t slot = 0;
        // r drops only on empty slots, as a filled one ends the test first. With slot 1 taken and
        // r at 1, slot 0 lowers r to 0, slot 1 is skipped and slot 2 is chosen.
        for (; slot < kMaxAnswers; ++slot)
            if (!answers[slot] && r-- == 0)
                break;
        answers[slot] = std::move(old[i]);
        if (i == right)
            rightAnswer = slot;
    }
}

// The layout is category and number, answer count and right index, question, a flag byte, the
// explanation if flagged, then the answers; read must take them in the same order.
bool Question::write(UUWriter& writer) const {
    uint32_t words[2] = {static_cast<uint32_t>(category), static_cast<uint32_t>(questionNumber)};
    uint16_t counts[2] = {static_cast<uint16_t>(answerCount), static_cast<uint16_t>(rightAnswer)};
    uint8_t hasExplanation = explanation ? 1 : 0;
    bool ok = UUWriteU32Array(writer, words, 2) && UUWriteU16Array(writer, counts, 2) &&
              question.write(writer) && writer.write(&hasExplanation, 1) &&
              (!explanation || explanation->write(writer));
    for (int16_t i = 0; ok && i < answerCount; ++i)
        ok = answers[i] && answers[i]->write(writer);
    return ok;
}

bool Question::read(UUReader& reader, bool keepSoundIds) {
    freeTexts();
    // The numbers wait in locals until every text has been read, so a failure leaves category and
    // questionNumber as they were.
    uint32_t words[2] = {};
    uint16_t counts[2] = {};
    uint8_t hasExplanation = 0;
    bool ok = UUReadU32Array(reader, words, 2) && UUReadU16Array(reader, counts, 2) &&
              counts[0] >= 1 && counts[0] <= kMaxAnswers && counts[1] < counts[0] &&
              question.read(reader, keepSoundIds) && reader.read(&hasExplanation, 1);
    if (ok && hasExplanation) {
        explanation.emplace();
        ok = explanation->read(reader, keepSoundIds);
    }
    for (int16_t i = 0; ok && i < counts[0]; ++i) {
        answers[i].emplace();
        ok = answers[i]->read(reader, keepSoundIds);
    }
    if (!ok) {
        freeTexts();
        return false;
    }
    category = static_cast<int32_t>(words[0]);
    questionNumber = static_cast<int32_t>(words[1]);
    answerCount = static_cast<int16_t>(counts[0]);
    rightAnswer = static_cast<int16_t>(counts[1]);
    return true;
}

void Question::freeTexts() {
    question = QuestionText();
    explanation.reset();
    for (auto& answer : answers)
        answer.reset();
    answerCount = 0;
}
