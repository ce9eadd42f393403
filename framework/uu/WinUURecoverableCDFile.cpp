#include "framework/uu/UURecoverableCDFile.h"

#include "platform/kernel/MessageBoxHook.h"

bool UURecoverableCDFile::askToRetry() {
    return MessageBoxA(nullptr, message_, caption_, MB_OKCANCEL | MB_ICONSTOP | MB_SYSTEMMODAL) ==
           IDOK;
}
