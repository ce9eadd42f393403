/*
 * Copies pixel rows 16 bytes at a time with SSE2, either whole or leaving the destination where
 * the source is transparent. MMXCopy aligns the destination and passes the bulk to MMXCopyBlocks
 * in 64-byte blocks. The row functions at the end adapt these copies to the row-function
 * signature; they read only the width from the request, so they suit one-to-one rows alone.
 */
#include "framework/mm/pictures/MMXCopy.h"

#if MM_HAVE_FAST_COPIES

#include "framework/al/ALBytes.h"
#include "framework/mm/pictures/MMBlitRequest.h"

#include <emmintrin.h>

#include <cstring>

namespace {

// The mask test works only for an alignment that is a power of two.
bool isAligned(const uint8_t* at, uintptr_t alignment) {
    return (reinterpret_cast<uintptr_t>(at) & (alignment - 1)) == 0;
}

void copyPixelIfVisible(uint8_t* destination, const uint8_t* source) {
    if (source[3] != 255)
        std::memcpy(destination, source, 4);
}

} // namespace

// The destination must be 16-byte aligned, as _mm_store_si128 requires; the source may lie
// anywhere. A count of zero copies nothing.
void MMXCopyBlocks(void* destination, const void* source, int32_t blockCount) {
    auto* to = static_cast<__m128i*>(destination);
    auto* from = static_cast<const __m128i*>(source);
    for (int32_t block = 0; block < blockCount; ++block, to += 4, from += 4) {
        const __m128i a = _mm_loadu_si128(from);
        const __m128i b = _mm_loadu_si128(from + 1);
        const __m128i c = _mm_loadu_si128(from + 2);
        const __m128i d = _mm_loadu_si128(from + 3);
        _mm_store_si128(to, a);
        _mm_store_si128(to + 1, b);
        _mm_store_si128(to + 2, c);
        _mm_store_si128(to + 3, d);
    }
}

void MMXCopy(void* destination, const void* source, int32_t n) {
    auto* to = static_cast<uint8_t*>(destination);
    auto* from = static_cast<const uint8_t*>(source);
    // The unaligned first move below writes a full 16 bytes, so shorter copies must not reach it.
    if (n < 16) {
        ALCopyBytes(to, from, n);
        return;
    }
    if (!isAligned(to, 16)) {
        // One unaligned move, then on from the next aligned destination byte.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
        // For an address ending in 5 the head is 11: 16 bytes are written, the pointers advance by
        // 11, and the 5 bytes in between are written again with the same values. With n = 100
        // there remain 89 bytes, one block and a tail of 25.
        const int32_t head = 16 - static_cast<int32_t>(reinterpret_cast<uintptr_t>(to) & 15);
        to += head;
        from += head;
        n -= head;
    }
    const int32_t blocks = n / 64;
    MMXCopyBlocks(to, from, blocks);
    ALCopyBytes(to + blocks * 64, from + blocks * 64, n % 64);
}

void MMXCopyTransparent8(void* destination, const void* source, int32_t n) {
    auto* to = static_cast<uint8_t*>(destination);
    auto* from = static_cast<const uint8_t*>(source);
    const __m128i zero = _mm_setzero_si128();
    int32_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + i));
        // Bytes of the mask are all ones where the source is 0. Since s is 0 exactly there, it can
        // be combined with the kept bytes without being masked itself.
        const __m128i keep = _mm_cmpeq_epi8(s, zero);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i),
                         _mm_or_si128(_mm_and_si128(keep, d), s));
    }
    for (; i < n; ++i)
        if (from[i] != 0)
            to[i] = from[i];
}

void MMXCopyTransparent32(void* destination, const void* source, int32_t n) {
    auto* to = static_cast<uint8_t*>(destination);
    auto* from = static_cast<const uint8_t*>(source);
    const __m128i transparent = _mm_set1_epi32(static_cast<int32_t>(0xFF000000));
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 4 * i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + 4 * i));
        // A lane is kept where its transparency byte is 255.
        const __m128i keep = _mm_cmpeq_epi32(_mm_and_si128(s, transparent), transparent);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 4 * i),
                         _mm_or_si128(_mm_and_si128(keep, d), _mm_andnot_si128(keep, s)));
    }
    // The last one to three pixels go singly, so nothing past the end of the row is read or
    // written.
    for (; i < n; ++i)
        copyPixelIfVisible(to + 4 * i, from + 4 * i);
}

void MMXRowCopy32(const uint8_t* source, uint8_t* destination, const MMBlitRequest& request) {
    // The copy counts bytes, hence the factor of 4; the transparent variant below counts pixels.
    MMXCopy(destination, source, static_cast<int16_t>(request.width) * 4);
}

void MMXRowCopyTransparent32(const uint8_t* source, uint8_t* destination,
                             const MMBlitRequest& request) {
    MMXCopyTransparent32(destination, source, static_cast<int16_t>(request.width));
}

void MMXRowCopy8(const uint8_t* source, uint8_t* destination, const MMBlitRequest& request) {
    MMXCopy(destination, source, static_cast<int16_t>(request.width));
}

void MMXRowCopyTransparent8(const uint8_t* source, uint8_t* destination,
                            const MMBlitRequest& request) {
    MMXCopyTransparent8(destination, source, static_cast<int16_t>(request.width));
}

#endif
