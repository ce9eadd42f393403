// A question as the game plays it: its text, an optional explanation and one
// to four answers of which one is right, each text with an optional spoken
// sound. Built from a pack's question record (the right answer first, then
// shuffled into play order) or read from its serialized form, which is also
// the payload that two machines exchange. Plain record, owned by whoever
// holds it; one thread at a time.
#pragma once

#include "game/content/questions/QuestionRecord.h"
#include "game/content/questions/QuestionText.h"
#include "game/events/StageWorld.h"

#include "framework/uu/UURandom.h"
#include "framework/uu/UUStream.h"

#include <cstdint>
#include <memory>
#include <optional>

struct Question {
    static constexpr int16_t kMaxAnswers = 4;

    int32_t category = 0;       // the category index within the pack
    int32_t questionNumber = 0; // the running number within the pack
    int16_t answerCount = 0;    // 1 to 4
    int16_t rightAnswer = 0;    // index of the right answer in answers
    QuestionText question;
    std::optional<QuestionText> explanation;
    std::optional<QuestionText> answers[kMaxAnswers]; // slots from answerCount on are empty

    // The question of the record, right answer first; null when the record
    // does not hold a question of 1 to 4 answers with their texts.
    static std::unique_ptr<Question> fromRecord(const QuestionRecord& record, bool wantSound);

    // Reads the question record: field 0 the question's text record, field 1
    // (optional) the explanation's, list 2 the answers' with the right one
    // first. False, with the texts freed, for a record outside 1 to 4 answers
    // or with a text record missing.
    bool load(uint32_t scriptId, bool wantSound);

    // Puts the answers into play order: True before False for a true/false
    // question, a uniformly random order otherwise; the right-answer index
    // follows its text.
    void shuffleAnswers(UURandom& random = GameRandom());
    // Two answers, one of them "true" and one "false", ignoring case.
    bool isTrueFalse() const;

    bool write(UUWriter& writer) const;
    // False for a short stream, an answer count outside 1 to 4, a right answer
    // outside the answers or a text without its zero; the question is then
    // left without texts. Without keepSoundIds every sound id is -1.
    bool read(UUReader& reader, bool keepSoundIds);

    // Empties the question, explanation and answer slots.
    void freeTexts();
};
