/*
 * Writes numbers byte by byte in the buffer's order, so the result does not depend on the machine.
 * Raw bytes from append are never reordered; data prepared as little-endian needs the swap
 * helpers.
 */
#include "framework/mm/writer/ResourceBytes.h"

#include <algorithm>

void ResourceBytes::u16(uint16_t value) {
    if (bigEndian()) {
        u8(value >> 8);
        u8(value & 0xFF);
    } else {
        u8(value & 0xFF);
        u8(value >> 8);
    }
}

void ResourceBytes::u32(uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        int shift = bigEndian() ? 24 - 8 * i : 8 * i;
        u8((value >> shift) & 0xFF);
    }
}

void ResourceBytes::append(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + size);
}

void ResourceBytes::fixedText(const std::string& text, size_t width) {
    // Leaves room for at least one closing zero, so width must be 1 or more. A text of 13
    // characters in 16 bytes is followed by 3 zeros.
    size_t length = std::min(text.size(), width - 1);
    append(text.data(), length);
    zeros(width - length);
}

void ResourceBytes::patchU32(size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        int shift = bigEndian() ? 24 - 8 * i : 8 * i;
        bytes_[offset + i] = (value >> shift) & 0xFF;
    }
}

// Offset counts bytes but unitCount counts units, and all the units must lie inside the buffer.
void swapUnits16(std::vector<uint8_t>& bytes, size_t offset, size_t unitCount) {
    for (size_t i = 0; i < unitCount; ++i)
        std::swap(bytes[offset + 2 * i], bytes[offset + 2 * i + 1]);
}

void swapUnits32(std::vector<uint8_t>& bytes, size_t offset, size_t unitCount) {
    for (size_t i = 0; i < unitCount; ++i)
        std::reverse(bytes.begin() + offset + 4 * i, bytes.begin() + offset + 4 * i + 4);
}
