// 16-bit PCM stored big-endian ("MM" files): copies the bytes swapping each
// sample. A run that ends inside a sample keeps its first byte and joins it
// with the next run (a lone byte at the very end is dropped). One thread at
// a time; owns the source.
#pragma once

#include "framework/mm/sound/UUInputFromBufferedInput.h"

class UUSwapWordsFromBufferedInput : public UUInputFromBufferedInput {
  public:
    using UUInputFromBufferedInput::UUInputFromBufferedInput;

    int32_t seek(int32_t position) override;
    // Whole samples only: an odd count is rounded down.
    int32_t read(void* buffer, int32_t bytes, bool wait) override;

  private:
    int32_t takeRun(const uint8_t* run, int32_t available, uint8_t* out, int32_t room) override;

    bool carrying_ = false;
    uint8_t carry_ = 0; // first byte of a sample split across two runs
};
