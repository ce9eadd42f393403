/*
 * Computes the checksum a byte at a time through a table built in the constructor. The value
 * carries over between update calls, so data fed in several pieces gives the same result as in
 * one; addFromReader relies on this to read in chunks.
 */
#include "framework/uu/UUChecksum.h"

#include "framework/al/ALMemory.h"
#include "framework/uu/UUStream.h"

#include <algorithm>

namespace {

constexpr uint32_t kPolynomial = 0x04C11DB7;
constexpr uint32_t kStackBufferSize = 512;
constexpr uint32_t kHeapBufferSizes[] = {10240, 5120, 2560, 1280, 640};

} // namespace

// An entry is the XOR of the polynomial shifted by each set bit of its index, with bits above 31
// lost. Entry 3 is 0x04C11DB7 ^ 0x09823B6E = 0x0D4326D9.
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

uint32_t UUChecksum::addFromReader(UUReader& reader, uint32_t length) {
    uint8_t stackBuffer[kStackBufferSize];
    uint8_t* buffer = stackBuffer;
    uint32_t bufferSize = kStackBufferSize;
    void* heap = nullptr;
    if (length > kStackBufferSize) {
        // Large reads go faster with a bigger buffer, but a checksum must never
        // fail for want of memory: try smaller sizes, then fall back to the stack.
        for (uint32_t size : kHeapBufferSizes) {
            heap = ALOperatorNew(size, ALDefaultAllocator, AL_FAIL_RETURNS_NULL);
            if (heap) {
                buffer = static_cast<uint8_t*>(heap);
                bufferSize = size;
                break;
            }
        }
    }
    uint32_t remaining = length;
    while (remaining > 0) {
        uint32_t chunk = std::min(remaining, bufferSize);
        // A failed read ends the loop before its chunk is added, so the value then covers only the
        // earlier chunks.
        if (!reader.read(buffer, chunk))
            break;
        update(buffer, chunk);
        remaining -= chunk;
    }
    ALOperatorDelete(heap);
    return value_;
}
