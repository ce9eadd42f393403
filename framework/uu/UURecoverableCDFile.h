// A file on the compact disc: when a read fails, a system-modal box asks the user to
// reinsert the disc, and OK waits a moment, opens the file again and reads from where the
// failed read began, until a read succeeds or the user cancels. A read that stops at the end
// of the file is not retried: another try would read the same. Nor is a read that keeps
// failing with the disc in its drive (the file opens again) retried without end: after
// UU_CD_READ_TRIES such reads the error stands. Blocks the calling thread while the box is
// up. One thread at a time; owns its file handle.
#pragma once

#include "framework/uu/UUFile.h"
#include "framework/uu/UUStringTable.h"

// Reads that may fail in a row while the file opens again each time.
constexpr int UU_CD_READ_TRIES = 5;

class UURecoverableCDFile : public UUFile {
  public:
    UURecoverableCDFile();

    bool read(void* buffer, uint32_t n) override;

  protected:
    // One read of the disc.
    virtual bool readFromDisc(void* buffer, uint32_t n) { return UUFile::read(buffer, n); }
    // The pause before the file is opened again: a disc just put back needs to spin up.
    virtual void waitBeforeRetry();

  private:
    // Asks to reinsert the disc; true for OK.
    bool askToRetry();

    char message_[UU_STRING_SIZE];
    char caption_[UU_STRING_SIZE];
};
