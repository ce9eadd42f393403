// A stream over a fixed memory buffer that it does not own and never grows (the
// network messages' payloads). Nothing is ever read or written outside the buffer: an
// access or seek beyond it sets UU_ERROR_OUT_OF_BOUNDS and changes nothing.
// One thread at a time.
#pragma once

#include "framework/uu/UUStream.h"

class UUMemory : public UURandomAccessStream {
  public:
    UUMemory(void* buffer, uint32_t size);

    bool read(void* buffer, uint32_t n) override;
    bool write(const void* buffer, uint32_t n) override;
    bool seek(int32_t offset, int32_t origin, int32_t* position) override;

    uint32_t position() const { return position_; }
    uint32_t size() const { return size_; }

  private:
    unsigned char* buffer_;
    uint32_t size_;
    uint32_t position_ = 0;
};
