// The byte-delta coding: one code byte per 16-bit sample, either an absolute
// level or a step added to the channel's previous sample (wrapping in 16
// bits). Channels alternate byte by byte, across runs. One thread at a time;
// owns the source.
#pragma once

#include "framework/mm/sound/UUInputFromBufferedInput.h"

class UUSoundBytesUncompressFromBufferedInput : public UUInputFromBufferedInput {
  public:
    UUSoundBytesUncompressFromBufferedInput(UUBufferedInput* source, int32_t channels)
        : UUInputFromBufferedInput(source), channels_(channels == 2 ? 2 : 1) {}

    // Positions are in decoded bytes: two per code byte.
    int32_t seek(int32_t position) override;
    // Whole samples only: an odd count is rounded down.
    int32_t read(void* buffer, int32_t bytes, bool wait) override;

    // The sample a code byte stands for after the previous sample.
    static int16_t decode(uint8_t code, int16_t previous);

  private:
    int32_t takeRun(const uint8_t* run, int32_t available, uint8_t* out, int32_t room) override;

    int16_t previous_[2] = {0, 0};
    int32_t channels_;
    int32_t channel_ = 0;
};
