// A file on the compact disc: when a read fails, a system-modal box asks the user to
// reinsert the disc, and OK opens the file again and reads from where the failed read
// began, until a read succeeds or the user cancels. A read that stops at the end of the file is not
// retried: another try would read the same. Blocks the calling thread while the box is up. One
// thread at a time; owns its file handle.
#pragma once

#include "framework/uu/UUFile.h"
#include "framework/uu/UUStringTable.h"

class UURecoverableCDFile : public UUFile {
  public:
    UURecoverableCDFile();

    bool read(void* buffer, uint32_t n) override;

  protected:
    // One read of the disc.
    virtual bool readFromDisc(void* buffer, uint32_t n) { return UUFile::read(buffer, n); }

  private:
    // Asks to reinsert the disc; true for OK.
    bool askToRetry();

    char message_[UU_STRING_SIZE];
    char caption_[UU_STRING_SIZE];
};
