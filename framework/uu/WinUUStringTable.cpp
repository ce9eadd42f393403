/*
 * Loads a text from the program's own string resources; a missing one gives an empty buffer and
 * false.
 */
#include "framework/uu/UUStringTable.h"

#include "platform/kernel/StringTable.h"

bool UULoadString(uint32_t id, char* buffer) {
    buffer[0] = 0;
    return LoadStringA(nullptr, id, buffer, UU_STRING_SIZE) > 0;
}
