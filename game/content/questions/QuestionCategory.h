// A category of a game pack as a question bank holds it: the pack and index
// it belongs to and, per computer character 0 to 5, its profile there, whose
// chance says how often that character answers this category's questions
// right. Read from the category record's list 1. One thread; owns its profiles.
#pragma once

#include "framework/uu/UUPoint.h"

#include <cstdint>

struct CategoryAIProfile {
    int32_t field0 = 0;   // carried; no game logic reads it
    uint16_t chance = 0;  // percent, 0 to 100
    UUPoint field2{0, 0}; // carried; no game logic reads it

    CategoryAIProfile() = default;
    // Fields 0, 1 and 2 of the profile record.
    explicit CategoryAIProfile(uint32_t recordId);
};

class QuestionCategory {
  public:
    static constexpr int32_t kComputerCharacters = 6;

    // The six profiles named by rows 0 to 5 of the record's list 1; a missing
    // row gives a profile of chance 0.
    QuestionCategory(uint32_t recordId, uint32_t packId, int32_t categoryIndex);

    // The profile of computer character 0 to 5 (others read as character 0).
    const CategoryAIProfile& profile(int32_t character) const;
    uint32_t packId() const { return packId_; }
    int32_t categoryIndex() const { return categoryIndex_; }

  private:
    CategoryAIProfile profiles_[kComputerCharacters];
    uint32_t packId_;
    int32_t categoryIndex_;
};
