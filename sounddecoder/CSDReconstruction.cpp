// Dequantisation, mid/side reconstruction and the clipped, rounded PCM output.
#include <bit>
#include <cmath>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "sounddecoder/CSDDecoderState.h"

namespace csd {
namespace {

// `visit(line)` for every line of every band of the frame (only of the bands
// whose mask bit is set when `maskedOnly`), group by group and window by
// window; the mask moves a group's bands at a time.
template <typename Visit> void forBandLines(const CSDState& s, bool maskedOnly, Visit visit) {
    const BandLayout& layout = *s.layout;
    for (int g = 0; g < s.groupCount; ++g) {
        const uint8_t* mask = s.mask + g * layout.bandsPerWindow;
        for (int w = (g == 0 ? 0 : s.groups[g - 1]); w < s.groups[g]; ++w) {
            const int base = w * layout.linesPerWindow;
            int from = 0;
            for (int b = 0; b < layout.bandsPerWindow; ++b) {
                const int to = layout.edges[b];
                if (!maskedOnly || mask[b])
                    for (int i = from; i < to; ++i)
                        visit(base + i);
                from = to;
            }
        }
    }
}

// A sample clipped to 16 bits (NaN to the lower bound) and rounded to the nearest
// integer, ties to even: adding and taking away 1.5 x 2^23 rounds.
inline int16_t pcmSample(float v) {
    if (v > 32767.0f)
        v = 32767.0f;
    else if (!(v >= -32768.0f))
        v = -32768.0f;
    const float shifted = v + 12582912.0f;
    return int16_t(int(shifted - 12582912.0f));
}

inline void put16(uint8_t*& out, float v) {
    const int sample = pcmSample(v);
    out[0] = uint8_t(sample & 0xFF);
    out[1] = uint8_t((sample >> 8) & 0xFF);
    out += 2;
}

#ifdef __SSE2__
// Four samples as pcmSample makes them: the maximum gives its second operand for
// NaN, and the conversion rounds to nearest even.
inline __m128i pcmSamples(const float* v) {
    const __m128 clipped =
        _mm_min_ps(_mm_max_ps(_mm_loadu_ps(v), _mm_set1_ps(-32768.0f)), _mm_set1_ps(32767.0f));
    return _mm_cvtps_epi32(clipped);
}
#endif

// A frame of the two channels' samples, interleaved.
void putInterleaved(const float* left, const float* right, uint8_t* out) {
    int i = 0;
#ifdef __SSE2__
    static_assert(std::endian::native == std::endian::little);
    for (; i < kFrameLines; i += 4) {
        const __m128i l = pcmSamples(left + i), r = pcmSamples(right + i);
        const __m128i pairs = _mm_unpacklo_epi16(_mm_packs_epi32(l, l), _mm_packs_epi32(r, r));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i), pairs);
    }
#endif
    for (uint8_t* o = out + 4 * i; i < kFrameLines; ++i) {
        put16(o, left[i]);
        put16(o, right[i]);
    }
}

// A frame of one channel's samples.
void putMono(const float* v, uint8_t* out) {
    int i = 0;
#ifdef __SSE2__
    for (; i < kFrameLines; i += 8) {
        const __m128i samples = _mm_packs_epi32(pcmSamples(v + i), pcmSamples(v + i + 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i), samples);
    }
#endif
    for (uint8_t* o = out + 2 * i; i < kFrameLines; ++i)
        put16(o, v[i]);
}

} // namespace

float dequantise(const CSDTables& t, int64_t q, int scaleFactor) {
    const int64_t m = q < 0 ? -q : q;
    const double p = m < kPowerTableSize ? double(t.powers[m]) : std::pow(double(m), 1.5);
    return float((q < 0 ? -p : p) * double(t.gains[scaleFactor]));
}

void reconstructStereo(CSDState& s) {
    float* c0 = s.channel[0].spectrum;
    float* c1 = s.channel[1].spectrum;
    if (s.outputMode == 0 && s.maskPresent) {
        forBandLines(s, true, [&](int i) {
            const float a = c1[i], b = c0[i];
            c1[i] = b + a;
            c0[i] = a - b;
        });
    } else if (s.outputMode == 1 && !s.maskPresent) {
        // Only the second channel is synthesised: without a mask it carries
        // the sum of both channels' lines; with one it is used as decoded.
        forBandLines(s, false, [&](int i) { c1[i] = c0[i] + c1[i]; });
    }
}

void writePcm(CSDState& s, uint8_t* out) {
    const float* second = s.channel[1].time;
    if (s.outputMode == 0)
        putInterleaved(s.channel[0].time, second, out);
    else if (s.outputMode == 1)
        putInterleaved(second, second, out);
    else
        putMono(second, out);
}

} // namespace csd
