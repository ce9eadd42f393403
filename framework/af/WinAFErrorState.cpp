/*
 * Turns a system error number into readable text, using Windows' own message table first and the
 * string table when that has no entry.
 */
#include "framework/af/AFErrorState.h"

#include "framework/uu/UUStringTable.h"

#include "platform/kernel/WinTypes.h"

const char* AFSystemErrorText(uint32_t systemError) {
    // One buffer per thread, so the text returned lasts until the same thread's next call; copy it
    // to keep it longer.
    thread_local char output[AF_MESSAGE_SIZE];
    output[0] = 0;
    if (systemError == 0)
        return output;
    // No arguments are passed, so the flag leaves any insert marks in the system's text
    // unexpanded.
    if (FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                       systemError, 0, output, AF_MESSAGE_SIZE, nullptr) == 0)
        UULoadStringOrDefault(428, output, "Unknown system error.");
    return output;
}
