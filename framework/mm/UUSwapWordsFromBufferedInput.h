// 16-bit PCM stored big-endian ("MM" files): copies the bytes swapping each
// sample. A run that ends inside a sample keeps its first byte and joins it
// with the next run (a lone byte at the very end is dropped). One thread at a time; owns the
// source.
#pragma once

#include "framework/mm/UUInputFromBufferedInput.h"

class UUSwapWordsFromBufferedInput : public UUInputFromBufferedInput {
  public:
    using UUInputFromBufferedInput::UUInputFromBufferedInput;

    int32_t seek(int32_t position) override;
    int32_t read(void* buffer, int32_t bytes, bool wait) override;

  private:
    bool carrying_ = false;
    uint8_t carry_ = 0; // first byte of a sample split across two runs
};
