/*
 * Asks the user whether to try again, holding the calling thread until the answer, and pauses it
 * before a retry.
 */
#include "framework/uu/UURecoverableCDFile.h"

#include "platform/kernel/MessageBoxHook.h"
#include "platform/kernel/Threads.h"

namespace {

constexpr DWORD RETRY_PAUSE_MS = 250;

} // namespace

bool UURecoverableCDFile::askToRetry() {
    return MessageBoxA(nullptr, message_, caption_, MB_OKCANCEL | MB_ICONSTOP | MB_SYSTEMMODAL) ==
           IDOK;
}

void UURecoverableCDFile::waitBeforeRetry() {
    Sleep(RETRY_PAUSE_MS);
}
