#include "framework/uu/UUChecksum.h"


namespace {

constexpr uint32_t kPolynomial = 0x04C11DB7;

} // namespace

UUChecksum::UUChecksum() : value_(0) {
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t entry = 0;
        for (int bit = 0; bit < 8; ++bit)
            if (i & (1u << bit))
                entry ^= kPolynomial << bit;
        table_[i] = entry;
    }
}

void UUChecksum::update(const void* bytes, size_t length) {
    const auto* p = static_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < length; ++i)
        value_ = (value_ << 8) ^ table_[((value_ >> 24) ^ p[i]) & 0xFF];
}
