#include "game/content/questions/QuestionList.h"

void QuestionList::insert(int32_t position, int32_t n, std::unique_ptr<Question>& source) {
    // Returning before the release leaves the question with its source.
    if (n <= 0)
        return;
    // From here the array owns it.
    Question* question = source.release();
    questions_.insert(position, n, question);
}
