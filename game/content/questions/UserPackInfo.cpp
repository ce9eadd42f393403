/*
 * Keeps a player's progress in one pack as two 256-bit sets, plus an enabled flag and a score pair
 * per category, and moves it to and from a fixed 264-byte record. A record starts in the
 * constructor or in read(), and both keep the category count within the arrays. resize() brings
 * the counts in line with the installed pack and tells unused slots by an asked count of -1.
 * Answers set a bit in both sets, but clearing touches only the cycle's set, so the seen count
 * survives a new cycle.
 */
#include "game/content/questions/UserPackInfo.h"

#include "game/content/questions/LittleEndian.h"

namespace {

// Offsets within the 264-byte record.
constexpr uint32_t kValid = 0, kCategoryCount = 2, kQuestionCount = 4, kPackId = 8, kAsked = 12,
                   kEverAsked = 44, kEnabled = 76, kScores = 96, kExtraCount = 256, kReserved = 260;

} // namespace

UserPackInfo::UserPackInfo(uint32_t packId, int16_t categoryCount, uint16_t questionCount,
                           uint16_t extraQuestionCount)
    : packId_(packId) {
    // The -1 has to be in place before resize() runs: with the default {0, 0} it would take the
    // slots for used ones and leave the categories disabled.
    for (int32_t k = 0; k < kCategories; ++k)
        scores_[k] = {-1, -1};
    resize(categoryCount, questionCount, extraQuestionCount);
}

void UserPackInfo::resize(int16_t categoryCount, uint16_t questionCount,
                          uint16_t extraQuestionCount) {
    // A count out of range becomes 0 and is not clamped: 21 gives no categories, not 20.
    categoryCount_ = categoryCount >= 0 && categoryCount <= kCategories ? categoryCount : 0;
    questionCount_ = questionCount;
    extraQuestionCount_ = extraQuestionCount;
    // Slots already in use keep their flag and scores, so a category the player turned off stays
    // off. If a pack shrinks from 5 categories to 3, slots 3 and 4 keep their values for when it
    // grows again.
    for (int32_t k = 0; k < categoryCount_; ++k)
        if (scores_[k].asked < 0) {
            enabled_[k] = 1;
            scores_[k] = {0, 0};
        }
}

std::unique_ptr<UserPackInfo> UserPackInfo::read(UUReader& reader) {
    uint8_t bytes[kFileSize];
    if (!reader.read(bytes, kFileSize))
        return nullptr;
    std::unique_ptr<UserPackInfo> info(new UserPackInfo);
    // The stored flag is not consulted: a record that reads in full counts as valid.
    info->valid_ = 1;
    int16_t categories = static_cast<int16_t>(readLE16(bytes + kCategoryCount));
    uint16_t questions = readLE16(bytes + kQuestionCount);
    info->categoryCount_ = categories >= 0 && categories <= kCategories ? categories : 0;
    info->questionCount_ = questions <= kQuestions ? questions : 0;
    info->packId_ = readLE32(bytes + kPackId);
    for (int32_t w = 0; w < 8; ++w) {
        info->asked_[w] = readLE32(bytes + kAsked + 4 * w);
        info->everAsked_[w] = readLE32(bytes + kEverAsked + 4 * w);
    }
    for (int32_t k = 0; k < kCategories; ++k) {
        info->enabled_[k] = bytes[kEnabled + k];
        info->scores_[k].right = static_cast<int32_t>(readLE32(bytes + kScores + 8 * k));
        // The cast back to signed turns a stored 0xFFFFFFFF into -1, the mark resize() looks for.
        info->scores_[k].asked = static_cast<int32_t>(readLE32(bytes + kScores + 8 * k + 4));
    }
    info->extraQuestionCount_ = readLE16(bytes + kExtraCount);
    info->reserved_ = readLE32(bytes + kReserved);
    return info;
}

bool UserPackInfo::write(UUWriter& writer) const {
    // Zeroed first, so the gaps between fields (bytes 1, 6 to 7 and 258 to 259) are written as
    // zeros.
    uint8_t bytes[kFileSize] = {};
    bytes[kValid] = valid_;
    writeLE16(bytes + kCategoryCount, static_cast<uint16_t>(categoryCount_));
    writeLE16(bytes + kQuestionCount, questionCount_);
    writeLE32(bytes + kPackId, packId_);
    for (int32_t w = 0; w < 8; ++w) {
        writeLE32(bytes + kAsked + 4 * w, asked_[w]);
        writeLE32(bytes + kEverAsked + 4 * w, everAsked_[w]);
    }
    for (int32_t k = 0; k < kCategories; ++k) {
        bytes[kEnabled + k] = enabled_[k];
        writeLE32(bytes + kScores + 8 * k, static_cast<uint32_t>(scores_[k].right));
        writeLE32(bytes + kScores + 8 * k + 4, static_cast<uint32_t>(scores_[k].asked));
    }
    writeLE16(bytes + kExtraCount, extraQuestionCount_);
    writeLE32(bytes + kReserved, reserved_);
    return writer.write(bytes, kFileSize);
}

// Question 37 is bit 5 of word 1. The range test comes first, so the array is not indexed with a
// bad number.
bool UserPackInfo::testBit(const uint32_t* bits, int32_t n) {
    return n >= 0 && n < kQuestions && (bits[n / 32] >> (n % 32) & 1) != 0;
}

void UserPackInfo::markAsked(int32_t question) {
    if (question < 0 || question >= kQuestions)
        return;
    asked_[question / 32] |= 1u << (question % 32);
    everAsked_[question / 32] |= 1u << (question % 32);
}

void UserPackInfo::clearAsked(int32_t question) {
    if (question >= 0 && question < kQuestions)
        asked_[question / 32] &= ~(1u << (question % 32));
}

void UserPackInfo::clearAllAsked() {
    for (uint32_t& word : asked_)
        word = 0;
}

bool UserPackInfo::isCategoryEnabled(int32_t category) const {
    return category >= 0 && category < kCategories && enabled_[category] != 0;
}

void UserPackInfo::setCategoryEnabled(int32_t category, uint8_t enabled) {
    if (category >= 0 && category < kCategories)
        enabled_[category] = enabled;
}

// The two numbers are checked apart: a question out of range still counts in its category, and a
// category out of range still leaves the question marked.
void UserPackInfo::recordAnswer(int32_t question, int32_t category, bool right) {
    markAsked(question);
    if (category < 0 || category >= kCategories)
        return;
    ++scores_[category].asked;
    if (right)
        ++scores_[category].right;
}

UserPackInfo::SeenCount UserPackInfo::getSeenCount() const {
    int16_t seen = 0;
    // The second bound matters because resize() takes any question count, while the sets hold 256
    // bits.
    for (int32_t q = 0; q < questionCount_ && q < kQuestions; ++q)
        seen = static_cast<int16_t>(seen + (wasEverAsked(q) ? 1 : 0));
    return {seen, static_cast<int16_t>(questionCount_)};
}
