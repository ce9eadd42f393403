/*
 * Loads table texts, reducing each group and index pair to an id before the lookup.
 */
#include "framework/uu/UUStringTable.h"

#include "framework/uu/UUStrings.h"

void UULoadStringOrDefault(uint32_t id, char* buffer, const char* defaultText) {
    if (!UULoadString(id, buffer))
        UUCopyString(defaultText, buffer, UU_STRING_SIZE);
}

bool UULoadGroupString(int32_t group, int32_t index, char* buffer) {
    // Group 375, index 1 makes 375001, whose low 16 bits give id 47321.
    return UULoadString(UUGroupStringId(group, index), buffer);
}

void UULoadGroupStringOrDefault(int32_t group, int32_t index, char* buffer,
                                const char* defaultText) {
    UULoadStringOrDefault(UUGroupStringId(group, index), buffer, defaultText);
}
