// The resource files' checksum: a CRC-like shift register over the polynomial
// 0x04C11DB7 whose table is built without the second reduction of the standard
// CRC-32, so its values differ from it; the files depend on this table. One
// object per computation; any thread may use its own object. Owns nothing.
#pragma once

#include <cstddef>
#include <cstdint>

class UUReader;

class UUChecksum {
  public:
    UUChecksum();

    // Runs length bytes through the checksum.
    void update(const void* bytes, size_t length);
    // Reads length bytes from the reader's current position through update and
    // returns the value. The caller tests the stream's error afterwards.
    uint32_t addFromReader(UUReader& reader, uint32_t length);

    uint32_t value() const { return value_; }
    uint32_t tableEntry(int index) const { return table_[index]; }

  private:
    uint32_t value_;
    uint32_t table_[256];
};
