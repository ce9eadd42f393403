// A growable array of owned questions (the five questions of a Competition
// turn). Inserting moves a question in from its source, which is left empty;
// growing takes the larger of what is needed and twice the old capacity.
// One thread at a time; owns its questions.
#pragma once

#include "game/content/questions/Question.h"

#include "framework/uu/UUPointerArray.h"

#include <memory>

class QuestionList {
  public:
    int32_t count() const { return questions_.count(); }
    int32_t capacity() const { return questions_.capacity(); }
    // The question in the slot; null for an empty slot.
    Question* at(int32_t index) const { return questions_[index]; }

    // Opens n slots at the position and moves the source's question into the
    // first of them; the others stay empty.
    void insert(int32_t position, int32_t n, std::unique_ptr<Question>& source);
    // Frees the questions from first up to (not including) end and closes the gap.
    void erase(int32_t first, int32_t end) { questions_.eraseRange(first, end); }
    // Takes the question out of its slot, which becomes empty.
    std::unique_ptr<Question> take(int32_t index) {
        return std::unique_ptr<Question>(questions_.release(index));
    }

  private:
    UUOwnedPointerArray<Question> questions_;
};
