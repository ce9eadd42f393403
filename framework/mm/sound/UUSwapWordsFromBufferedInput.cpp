/*
 * Swaps the two bytes of each sample run by run, using carrying_ and carry_ to bridge a sample
 * split between runs; seek() drops the held byte, which belongs to the old position.
 */
#include "framework/mm/sound/UUSwapWordsFromBufferedInput.h"

#include <algorithm>

int32_t UUSwapWordsFromBufferedInput::seek(int32_t position) {
    carrying_ = false;
    return source_->seek(position);
}

int32_t UUSwapWordsFromBufferedInput::read(void* buffer, int32_t bytes, bool wait) {
    return UUInputFromBufferedInput::read(buffer, bytes & ~1, wait);
}

int32_t UUSwapWordsFromBufferedInput::takeRun(const uint8_t* run, int32_t available, uint8_t* out,
                                              int32_t room) {
    if (carrying_) {
        out[0] = run[0];
        out[1] = carry_;
        carrying_ = false;
        source_->consume(1);
        return 2;
    }
    if (available == 1) {
        carry_ = run[0];
        carrying_ = true;
        source_->consume(1);
        return 0;
    }
    // With 5 bytes available and room for 8, n is 4; the fifth stays unconsumed in the source.
    int32_t n = std::min(available, room) & ~1;
    for (int32_t i = 0; i < n; i += 2) {
        out[i] = run[i + 1];
        out[i + 1] = run[i];
    }
    source_->consume(n);
    return n;
}
