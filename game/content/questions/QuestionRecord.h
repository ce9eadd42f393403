// A question of a pack as a question bank lists it, in memory only: which
// record holds it, its running number within the pack (the bit of the user's
// progress sets), its category and whether Challenge games leave it out.
// Plain value.
#pragma once

#include <cstdint>

struct QuestionRecord {
    uint32_t scriptId = 0xFFFFFFFF; // the question record
    int16_t questionNumber = -1;
    int16_t category = -1;
    uint8_t excludedFromChallenge = 0;
    // Set when the record could not be read as a question; never picked again.
    uint8_t unreadable = 0;
};
