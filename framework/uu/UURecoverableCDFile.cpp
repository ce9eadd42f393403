#include "framework/uu/UURecoverableCDFile.h"

#include "framework/uu/UUStrings.h"

namespace {

// The box's texts, loaded once for the process.
struct RetryTexts {
    char message[UU_STRING_SIZE];
    char caption[UU_STRING_SIZE];
};

const RetryTexts& retryTexts() {
    static const RetryTexts texts = [] {
        RetryTexts t;
        UULoadGroupStringOrDefault(375, 0, t.message, "Reinsert the CD");
        UULoadGroupStringOrDefault(375, 1, t.caption, "Missing CD");
        return t;
    }();
    return texts;
}

} // namespace

UURecoverableCDFile::UURecoverableCDFile() {
    const RetryTexts& texts = retryTexts();
    UUCopyString(texts.message, message_, UU_STRING_SIZE);
    UUCopyString(texts.caption, caption_, UU_STRING_SIZE);
}

bool UURecoverableCDFile::read(void* buffer, uint32_t n) {
    if (!ok())
        return false;
    // A failed read may have moved the position; each new try starts where this one did.
    int32_t start = UUTell(*this);
    if (start < 0)
        return false;
    int failedWithDisc = 0; // failed reads of a file that was open
    bool opened = true;
    while (!readFromDisc(buffer, n)) {
        if (getError() == UU_ERROR_SHORT_READ)
            return false;
        if (opened && ++failedWithDisc >= UU_CD_READ_TRIES)
            return false;
        if (!askToRetry())
            return false;
        waitBeforeRetry();
        // A disc taken out and put back needs a new handle; a failed open (no disc)
        // leaves its error, so the next try fails at once and asks again.
        setError(0);
        opened = reopenForReading();
        seek(start, UU_SEEK_START, nullptr);
    }
    return true;
}
