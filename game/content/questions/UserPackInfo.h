// A user's progress in one game pack: which questions were asked in this
// cycle and ever, which categories are enabled, and per category the answers
// given and the right ones. Kept in the users file as 264 bytes,
// little-endian. One per user and pack; stage thread.
#pragma once

#include "framework/uu/UUStream.h"

#include <cstdint>
#include <memory>

class UserPackInfo {
  public:
    static constexpr uint32_t kFileSize = 264;
    static constexpr int32_t kCategories = 20;
    static constexpr int32_t kQuestions = 256;

    struct CategoryScore {
        int32_t right;
        int32_t asked;
    };
    struct SeenCount {
        int16_t seen;      // ever-asked questions among the pack's
        int16_t questions; // the pack's questions
    };

    // Categories below the count enabled with scores {0, 0}, the other slots
    // disabled with {-1, -1}; nothing asked.
    UserPackInfo(uint32_t packId, int16_t categoryCount, uint16_t questionCount,
                 uint16_t extraQuestionCount);

    // The 264 bytes of one record; null when they do not read. Counts outside
    // the record's limits read as 0.
    static std::unique_ptr<UserPackInfo> read(UUReader& reader);
    bool write(UUWriter& writer) const;

    // Question numbers outside 0 to 255 are never asked and mark nothing.
    bool isAsked(int32_t question) const { return testBit(asked_, question); }
    bool wasEverAsked(int32_t question) const { return testBit(everAsked_, question); }
    // Sets the question's bit in both sets.
    void markAsked(int32_t question);
    // Clears it in the asked-in-this-cycle set only.
    void clearAsked(int32_t question);
    // Starts a new cycle: nothing asked in it.
    void clearAllAsked();
    // Categories outside 0 to 19 are never enabled and set nothing.
    bool isCategoryEnabled(int32_t category) const;
    void setCategoryEnabled(int32_t category, uint8_t enabled);
    // Marks the question asked and counts the answer in its category.
    void recordAnswer(int32_t question, int32_t category, bool right);
    SeenCount getSeenCount() const;
    // Takes the counts of the pack as it is installed now; categories it
    // gained are enabled with scores {0, 0}.
    void resize(int16_t categoryCount, uint16_t questionCount, uint16_t extraQuestionCount);

    uint32_t packId() const { return packId_; }
    bool isValid() const { return valid_ != 0; }
    int16_t categoryCount() const { return categoryCount_; }
    uint16_t questionCount() const { return questionCount_; }
    uint16_t extraQuestionCount() const { return extraQuestionCount_; }
    const CategoryScore& score(int32_t category) const { return scores_[category]; }

  private:
    UserPackInfo() = default;
    static bool testBit(const uint32_t* bits, int32_t n);

    uint8_t valid_ = 1;
    int16_t categoryCount_ = 0;
    uint16_t questionCount_ = 0;
    uint32_t packId_ = 0;
    uint32_t asked_[8] = {};
    uint32_t everAsked_[8] = {};
    uint8_t enabled_[kCategories] = {};
    CategoryScore scores_[kCategories] = {};
    uint16_t extraQuestionCount_ = 0;
    uint32_t reserved_ = 0;
};
