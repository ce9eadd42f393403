// A source of stored bytes handed out in contiguous runs: peek shows the run
// at the read position, consume moves past it. Sound decoding streams read
// through it, from memory or from a read-ahead ring. Used by one consumer
// thread at a time; a ring-backed source brings its own locking.
#pragma once

#include <cstdint>

class UUBufferedInput {
  public:
    virtual ~UUBufferedInput() = default;

    virtual bool failed() = 0;
    // Every byte has been consumed.
    virtual bool atEnd() = 0;
    // Moves the read position (clamped to the data); returns the position reached.
    virtual int32_t seek(int32_t position) = 0;
    // Blocks until more bytes are available, or none will come.
    virtual void waitForData() {}
    // Points *data at the bytes available now; returns their count (0: none now).
    virtual int32_t peek(const uint8_t** data) = 0;
    virtual void consume(int32_t bytes) = 0;
    // Stops any background work; called before the owner deletes the source.
    virtual void cancel() {}
};
