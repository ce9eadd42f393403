/*
 * Fills a category's opponent profiles by following each row of its list to a separate profile
 * record and copying that record's three fields.
 */
#include "game/content/questions/QuestionCategory.h"

#include "framework/mm/resources/MMScriptHandle.h"
#include "game/records/RecordFields.h"

CategoryAIProfile::CategoryAIProfile(uint32_t recordId) {
    MMScriptHandle record(recordId);
    field0 = record.getFieldInt(AiProfileFields::CARRIED_NUMBER, 0, 0);
    chance = record.getFieldU16(AiProfileFields::CHANCE, 0, 0);
    record.getFieldPoint(field2, AiProfileFields::CARRIED_POINT, 0, 0);
}

QuestionCategory::QuestionCategory(uint32_t recordId, uint32_t packId, int32_t categoryIndex)
    : packId_(packId), categoryIndex_(categoryIndex) {
    MMScriptHandle record(recordId);
    // A row that is not found is skipped, so its slot keeps the default profile.
    for (int32_t k = 0; k < kComputerCharacters; ++k)
        if (record.findField(CategoryFields::OPPONENTS, 0, k) >= 0)
            profiles_[k] = CategoryAIProfile(
                static_cast<uint32_t>(record.getFieldResource(CategoryFields::OPPONENTS, 0, k)));
}

// The index is checked before the array is read, so 6 or -1 gives profiles_[0].
const CategoryAIProfile& QuestionCategory::profile(int32_t character) const {
    return profiles_[character >= 0 && character < kComputerCharacters ? character : 0];
}
