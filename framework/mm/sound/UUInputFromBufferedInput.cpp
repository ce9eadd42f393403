/*
 * Copies stored bytes from a buffered source to the caller, one contiguous run at a time, until
 * the request is met or nextRun() has nothing to give.
 */
#include "framework/mm/sound/UUInputFromBufferedInput.h"

#include <algorithm>
#include <cstring>

UUInputFromBufferedInput::~UUInputFromBufferedInput() {
    source_->cancel();
    delete source_;
}

int32_t UUInputFromBufferedInput::nextRun(const uint8_t** data, bool wait) {
    if (source_->atEnd())
        return 0;
    int32_t available = source_->peek(data);
    // A negative count from peek is treated as no data, so callers need to test only for 0.
    if (available > 0 || !wait)
        return std::max(available, 0);
    source_->waitForData();
    return std::max(source_->peek(data), 0);
}

int32_t UUInputFromBufferedInput::takeRun(const uint8_t* run, int32_t available, uint8_t* out,
                                          int32_t room) {
    // Bytes beyond the room are not consumed and stay in the source for the next read.
    int32_t n = std::min(available, room);
    std::memcpy(out, run, static_cast<size_t>(n));
    source_->consume(n);
    return n;
}

int32_t UUInputFromBufferedInput::read(void* buffer, int32_t bytes, bool wait) {
    auto* out = static_cast<uint8_t*>(buffer);
    int32_t delivered = 0;
    while (delivered < bytes) {
        const uint8_t* run = nullptr;
        int32_t available = nextRun(&run, wait);
        // The caller gets the shorter count of what was copied so far.
        if (available == 0)
            break;
        delivered += takeRun(run, available, out + delivered, bytes - delivered);
    }
    return delivered;
}
