/*
 * Feeds a stretch of a stream through a ring: pulse and waitForData both append at filled_ by way
 * of readChunk, and the consumer takes bytes off at consumed_ with peek and consume. Both
 * positions count from startOffset_; modulo ringSize_ they give the place in the ring. peek and
 * consume take no lock, so filled_ moves forward only once the bytes are in place.
 */
#include "framework/af/AFBufferedInputFromAsyncFile.h"

#include "framework/af/AFPulseTaskManager.h"

#include <algorithm>

AFBufferedInputFromAsyncFile::AFBufferedInputFromAsyncFile(
    AFPulseTaskManager* manager, uint8_t* ring, int32_t ringSize, int32_t largestRead,
    UURandomAccessStream* source, int32_t startOffset, int32_t length,
    ALCriticalSection* sourceLock, bool preloaded)
    : ring_(ring), ringSize_(ringSize), largestRead_(largestRead), source_(source),
      startOffset_(startOffset), length_(std::max(length, 0)), sourceLock_(sourceLock),
      refused_(!ring || ringSize < MINIMUM_RING_SIZE || largestRead <= 0 || !source) {
    if (refused_)
        return;
    if (preloaded)
        filled_ = std::min(ringSize_, length_);
    // Comes last, so that the first pulse finds filled_ already past the preloaded bytes.
    if (manager)
        manager->add(this);
}

AFBufferedInputFromAsyncFile::~AFBufferedInputFromAsyncFile() {
    cancel();
}

bool AFBufferedInputFromAsyncFile::failed() {
    // refused_ is tested first: a refused input may have no source_ to ask.
    return refused_ || readFailed_ || source_->getError() != 0;
}

bool AFBufferedInputFromAsyncFile::atEnd() {
    return refused_ || consumed_ == length_;
}

int32_t AFBufferedInputFromAsyncFile::seek(int32_t position) {
    if (refused_)
        return 0;
    lock_.enter();
    int32_t p = std::clamp(position, 0, length_);
    // A target that is still buffered only moves the read position; any other empties the ring and
    // restarts reading at p.
    if (consumed_ <= p && p < filled_) {
        consumed_ = p;
    } else {
        consumed_ = p;
        filled_ = p;
        scheduleIn(0);
    }
    lock_.leave();
    return p;
}

void AFBufferedInputFromAsyncFile::waitForData() {
    if (refused_)
        return;
    lock_.enter();
    while (filled_ < length_ && filled_ < consumed_ + ringSize_ && readChunk()) {
    }
    lock_.leave();
}

int32_t AFBufferedInputFromAsyncFile::peek(const uint8_t** data) {
    if (refused_)
        return 0;
    int32_t consumed = consumed_;
    int32_t buffered = filled_ - consumed;
    int32_t offset = consumed % ringSize_;
    *data = ring_ + offset;
    if (buffered <= 0)
        return 0;
    // With a ring of 8, consumed 5 and filled 11, 6 bytes are buffered but 3 are returned; after
    // consume(3) the next peek gives the other 3 from offset 0.
    return std::min(buffered, ringSize_ - offset);
}

void AFBufferedInputFromAsyncFile::consume(int32_t bytes) {
    if (refused_)
        return;
    // Never past what is buffered: the ring holds nothing beyond it.
    int32_t consumed = consumed_;
    consumed_ = consumed + std::clamp(bytes, 0, filled_ - consumed);
    scheduleIn(0);
}

void AFBufferedInputFromAsyncFile::cancel() {
    if (AFPulseTaskManager* manager = getManager())
        manager->remove(this);
}

int32_t AFBufferedInputFromAsyncFile::pulse() {
    lock_.enter();
    bool read = readChunk();
    int32_t filled = filled_;
    int32_t consumed = consumed_;
    lock_.leave();
    // A later consume or an emptying seek schedules the task again.
    if (!read || filled >= length_)
        return AF_NO_FURTHER_PULSE;
    return filled - consumed >= ringSize_ ? FULL_RING_PULSE_DELAY : 0;
}

bool AFBufferedInputFromAsyncFile::readChunk() {
    int32_t filled = filled_;
    int32_t n = std::min(length_ - filled, consumed_ + ringSize_ - filled);
    int32_t offset = filled % ringSize_;
    // With length 100, a ring of 16, consumed 10, filled 20 and largestRead_ 8, the room is 6 and
    // the storage ends 12 bytes on, so 6 are read.
    n = std::min({n, ringSize_ - offset, largestRead_});
    if (n <= 0)
        return true;
    if (sourceLock_)
        sourceLock_->enter();
    bool read = source_->seek(startOffset_ + filled, UU_SEEK_START, nullptr) &&
                source_->read(ring_ + offset, static_cast<uint32_t>(n));
    if (sourceLock_)
        sourceLock_->leave();
    if (!read) {
        // Nothing resets this flag, so failed() stays true even if a later read succeeds.
        readFailed_ = true;
        return false;
    }
    filled_ = filled + n;
    return true;
}
