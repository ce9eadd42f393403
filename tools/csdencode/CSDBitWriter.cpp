/*
 * Appends bits singly, highest first, opening a new byte whenever the count is a multiple of 8:
 * put(5, 3) into an empty writer leaves 0xA0.
 */
#include "tools/csdencode/CSDBitWriter.h"

namespace csd {

void CSDBitWriter::put(uint32_t value, int n) {
    for (int i = n - 1; i >= 0; --i) {
        if (bits_ % 8 == 0)
            data_.push_back(0);
        if ((value >> i) & 1)
            data_.back() |= uint8_t(0x80 >> (bits_ % 8));
        ++bits_;
    }
}

void CSDBitWriter::align() {
    while (bits_ % 8)
        put(0, 1);
}

std::vector<uint8_t> CSDBitWriter::bytes() const {
    return data_;
}

} // namespace csd
