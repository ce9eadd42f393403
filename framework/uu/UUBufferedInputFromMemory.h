// A buffered input over bytes already in memory (a sound's block in the
// cache, which the owner keeps locked while this exists). One thread at a
// time; owns nothing.
#pragma once

#include "framework/uu/UUBufferedInput.h"

class UUBufferedInputFromMemory : public UUBufferedInput {
  public:
    UUBufferedInputFromMemory(const void* data, int32_t size);

    bool failed() override { return failed_; }
    bool atEnd() override { return position_ == size_; }
    int32_t seek(int32_t position) override;
    int32_t peek(const uint8_t** data) override;
    void consume(int32_t bytes) override;

  private:
    const uint8_t* data_;
    int32_t size_;
    bool failed_ = false;
    int32_t position_ = 0;
};
