/*
 * Swaps the bytes of 16-bit words while copying them from a buffered source whose runs may end
 * mid-word.
 */
#include "framework/mm/UUSwapWordsFromBufferedInput.h"

#include <algorithm>

int32_t UUSwapWordsFromBufferedInput::seek(int32_t position) {
    // A byte held from the old position must not pair with one from the new.
    carrying_ = false;
    return source_->seek(position);
}

int32_t UUSwapWordsFromBufferedInput::read(void* buffer, int32_t bytes, bool wait) {
    auto* out = static_cast<uint8_t*>(buffer);
    bytes &= ~1;
    int32_t delivered = 0;
    while (delivered < bytes) {
        const uint8_t* run = nullptr;
        int32_t available = nextRun(&run, wait);
        if (available == 0)
            break;
        if (carrying_) {
            out[delivered] = run[0];
            out[delivered + 1] = carry_;
            carrying_ = false;
            source_->consume(1);
            delivered += 2;
            continue;
        }
        // A lone byte is held until the next run, or even the next read() call. Runs of 1 2 3 and
        // then 4 come out as 2 1 4 3.
        if (available == 1) {
            carry_ = run[0];
            carrying_ = true;
            source_->consume(1);
            continue;
        }
        int32_t n = std::min(available, bytes - delivered) & ~1;
        for (int32_t i = 0; i < n; i += 2) {
            out[delivered + i] = run[i + 1];
            out[delivered + i + 1] = run[i];
        }
        source_->consume(n);
        delivered += n;
    }
    return delivered;
}
