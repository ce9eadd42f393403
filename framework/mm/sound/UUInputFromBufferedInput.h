// The plain PCM stream over a buffered input: copies the stored bytes as they
// are. Base of the decoding streams, which share its source handling. One
// thread at a time; owns the source and cancels it before deleting it.
#pragma once

#include "framework/uu/UUBufferedInput.h"
#include "framework/uu/UUInputStream.h"

class UUInputFromBufferedInput : public UUInputStream {
  public:
    explicit UUInputFromBufferedInput(UUBufferedInput* source) : source_(source) {}
    ~UUInputFromBufferedInput() override;

    bool atEnd() override { return source_->atEnd(); }
    bool failed() override { return source_->failed(); }
    int32_t seek(int32_t position) override { return source_->seek(position); }
    int32_t read(void* buffer, int32_t bytes, bool wait) override;

    UUInputFromBufferedInput(const UUInputFromBufferedInput&) = delete;
    UUInputFromBufferedInput& operator=(const UUInputFromBufferedInput&) = delete;

  protected:
    // The run of stored bytes available now. With wait set, waits once for the
    // source when it has nothing; 0 then means nothing more will come for this
    // read, so a source that stops short never hangs the caller.
    int32_t nextRun(const uint8_t** data, bool wait);
    // Turns the start of a run of available bytes into at most room bytes at
    // out and consumes what it used; returns the bytes written. read calls it
    // run by run; the plain stream copies.
    virtual int32_t takeRun(const uint8_t* run, int32_t available, uint8_t* out, int32_t room);

    UUBufferedInput* source_;
};
