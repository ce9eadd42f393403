/*
 * Copies and byte-swaps buffers through memcpy-based loads and stores, so no pointer needs to be
 * aligned; the in-place 16-bit swap is the copying one with both pointers equal.
 */
#include "framework/al/ALBytes.h"

#include <cstring>

namespace {

uint32_t load32(const unsigned char* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

void store32(unsigned char* p, uint32_t v) {
    std::memcpy(p, &v, 4);
}

// Swaps the bytes of both 16-bit halves of a 32-bit value: a full reversal, then a
// rotation by 16 bits.
uint32_t swapHalves(uint32_t v) {
    // 0x11223344 reverses to 0x44332211, and the rotation makes it 0x22114433.
    uint32_t r = __builtin_bswap32(v);
    return (r >> 16) | (r << 16);
}

} // namespace

void ALCopyBytes(void* destination, const void* source, int32_t count) {
    if (count <= 0)
        return;
    // memcpy already aligns the destination and moves whole words.
    std::memcpy(destination, source, static_cast<size_t>(count));
}

void ALSwap16Copy(void* destination, const void* source, int32_t byteCount) {
    if (byteCount < 2)
        return;
    auto* d = static_cast<unsigned char*>(destination);
    auto* s = static_cast<const unsigned char*>(source);
    int32_t units = byteCount / 2;
    for (; units >= 4; units -= 4, d += 8, s += 8) {
        uint32_t a = load32(s);
        uint32_t b = load32(s + 4);
        store32(d, swapHalves(a));
        store32(d + 4, swapHalves(b));
    }
    // Takes the up to three units left over: 14 bytes are 7 units, one round of four above and
    // three here.
    for (; units > 0; --units, d += 2, s += 2) {
        // Saved first because d and s may be the same buffer, where writing d[0] overwrites s[0].
        unsigned char lo = s[0];
        d[0] = s[1];
        d[1] = lo;
    }
}

void ALSwap16(void* buffer, int32_t unitCount) {
    if (unitCount > 0)
        ALSwap16Copy(buffer, buffer, unitCount * 2);
}

void ALSwap32(void* buffer, int32_t unitCount) {
    auto* p = static_cast<unsigned char*>(buffer);
    for (int32_t i = 0; i < unitCount; ++i, p += 4)
        store32(p, __builtin_bswap32(load32(p)));
}
