// A stream of decoded PCM bytes: what a sound channel reads into its
// DirectSound buffer. One thread at a time (the sound channel's lock
// serialises the stage thread and the refill).
#pragma once

#include <cstdint>

class UUInputStream {
  public:
    virtual ~UUInputStream() = default;

    virtual bool atEnd() = 0;
    virtual bool failed() = 0;
    // Moves to a byte position of the decoded data; returns the position reached.
    virtual int32_t seek(int32_t position) = 0;
    // Delivers up to bytes bytes; with wait set, waits for the source while it
    // can still deliver. Returns the bytes delivered.
    virtual int32_t read(void* buffer, int32_t bytes, bool wait) = 0;
};
