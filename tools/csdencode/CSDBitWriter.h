// Writes bits most significant first into a growing byte buffer, the order in
// which the decoder's bit reader takes them. Single-threaded value type.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace csd {

class CSDBitWriter {
  public:
    // Appends the low n bits of value (n from 0 to 32).
    void put(uint32_t value, int n);
    // Appends a code given as its length and its bits.
    void putCode(uint32_t code, int length) { put(code, length); }
    // Pads with 0 bits up to the next byte boundary.
    void align();
    size_t bitCount() const { return bits_; }
    // The bytes written so far, the last one padded with 0 bits.
    std::vector<uint8_t> bytes() const;

  private:
    std::vector<uint8_t> data_;
    size_t bits_ = 0;
};

} // namespace csd
