#include "framework/mm/pictures/MMWideBlend.h"

#if MM_HAVE_WIDE_BLENDS

#include "framework/mm/pictures/MMBlitRequest.h"

#include <immintrin.h>

#include <cstring>

// Mode 2 is s + d x t / 255 in 8 bits. Mode 3 is (d x t + s x (255 - t)) / 255: the pairs
// (d, s) are offset by -128 into signed bytes and multiplied with (t, 255 - t) in one step;
// 128 x 255 puts the offset back. x / 255 is ((x + 1) x 257) >> 16, exact for x from 0 to
// 255 x 255. Then the rules of the single pixel: the fourth byte becomes 0, and a source t
// of 255 keeps the destination.

namespace {

#define MM_AVX2 __attribute__((target("avx2"), always_inline)) inline

// x / 255 for every 16-bit lane holding x + 1.
MM_AVX2 __m256i divideBy255(__m256i xPlusOne) {
    return _mm256_mulhi_epu16(xPlusOne, _mm256_set1_epi16(257));
}

// Each pixel's t in its four bytes.
MM_AVX2 __m256i transparencyBytes(__m256i s) {
    const __m128i spread = _mm_setr_epi8(3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15);
    return _mm256_shuffle_epi8(s, _mm256_broadcastsi128_si256(spread));
}

MM_AVX2 __m256i finish(__m256i blended, __m256i t, __m256i d) {
    const __m256i colours = _mm256_and_si256(blended, _mm256_set1_epi32(0x00FFFFFF));
    return _mm256_blendv_epi8(colours, d, _mm256_cmpeq_epi8(t, _mm256_set1_epi8(-1)));
}

MM_AVX2 __m256i premultiplied(__m256i s, __m256i d) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i t = transparencyBytes(s);
    const __m256i low =
        _mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), _mm256_unpacklo_epi8(t, zero));
    const __m256i high =
        _mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), _mm256_unpackhi_epi8(t, zero));
    const __m256i one = _mm256_set1_epi16(1);
    const __m256i scaled = _mm256_packus_epi16(divideBy255(_mm256_add_epi16(low, one)),
                                               divideBy255(_mm256_add_epi16(high, one)));
    return finish(_mm256_add_epi8(scaled, s), t, d);
}

MM_AVX2 __m256i blended(__m256i s, __m256i d) {
    const __m256i t = transparencyBytes(s);
    const __m256i inverse = _mm256_xor_si256(t, _mm256_set1_epi8(-1));
    const __m256i offset = _mm256_set1_epi8(-128);
    const __m256i signedD = _mm256_xor_si256(d, offset), signedS = _mm256_xor_si256(s, offset);
    const __m256i bias = _mm256_set1_epi16(128 * 255 + 1);
    const __m256i low =
        _mm256_add_epi16(_mm256_maddubs_epi16(_mm256_unpacklo_epi8(t, inverse),
                                              _mm256_unpacklo_epi8(signedD, signedS)),
                         bias);
    const __m256i high =
        _mm256_add_epi16(_mm256_maddubs_epi16(_mm256_unpackhi_epi8(t, inverse),
                                              _mm256_unpackhi_epi8(signedD, signedS)),
                         bias);
    return finish(_mm256_packus_epi16(divideBy255(low), divideBy255(high)), t, d);
}

template <__m256i (*Blend)(__m256i, __m256i)>
__attribute__((target("avx2"))) void row(const uint8_t* source, uint8_t* destination,
                                         int32_t count) {
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        auto* to = reinterpret_cast<__m256i*>(destination + 4 * i);
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + 4 * i));
        _mm256_storeu_si256(to, Blend(s, _mm256_loadu_si256(to)));
    }
    if (i == count)
        return;
    // The last pixels through a full vector of copies.
    const size_t bytes = 4 * static_cast<size_t>(count - i);
    alignas(32) uint8_t s[32] = {}, d[32] = {};
    std::memcpy(s, source + 4 * i, bytes);
    std::memcpy(d, destination + 4 * i, bytes);
    _mm256_store_si256(reinterpret_cast<__m256i*>(d),
                       Blend(_mm256_load_si256(reinterpret_cast<const __m256i*>(s)),
                             _mm256_load_si256(reinterpret_cast<const __m256i*>(d))));
    std::memcpy(destination + 4 * i, d, bytes);
}

} // namespace

void MMWideRowBlendPremultiplied32(const uint8_t* source, uint8_t* destination,
                                   const MMBlitRequest& request) {
    row<premultiplied>(source, destination, static_cast<int16_t>(request.width));
}

void MMWideRowBlend32(const uint8_t* source, uint8_t* destination, const MMBlitRequest& request) {
    row<blended>(source, destination, static_cast<int16_t>(request.width));
}

#endif
