// Dequantisation, mid/side reconstruction and the clipped, rounded PCM output.
#include <cmath>

#include "sounddecoder/CSDDecoderState.h"

namespace csd {
namespace {

// Mid/side bands of the frame: `visit(line)` for every line of every band
// whose mask bit is set, group by group and window by window.
template <typename Visit>
void forMaskedLines(const CSDState& s, Visit visit)
{
    const BandLayout& layout = *s.layout;
    for (int g = 0; g < s.groupCount; ++g) {
        const uint8_t* mask = s.mask + g * layout.bandsPerWindow;
        for (int w = (g == 0 ? 0 : s.groups[g - 1]); w < s.groups[g]; ++w) {
            const int base = w * layout.linesPerWindow;
            int from = 0;
            for (int b = 0; b < layout.bandsPerWindow; ++b) {
                const int to = layout.edges[b];
                if (mask[b])
                    for (int i = from; i < to; ++i)
                        visit(base + i);
                from = to;
            }
        }
    }
}

inline void clip(float* v, int n)
{
    for (int i = 0; i < n; ++i) {
        if (v[i] > 32767.0f)
            v[i] = 32767.0f;
        else if (!(v[i] >= -32768.0f))
            v[i] = -32768.0f;
    }
}

inline void put16(uint8_t*& out, float v)
{
    // Adding and taking away 1.5 x 2^23 rounds a clipped sample to the
    // nearest integer, ties to even.
    const float shifted = v + 12582912.0f;
    const int sample = int(shifted - 12582912.0f);
    out[0] = uint8_t(sample & 0xFF);
    out[1] = uint8_t((sample >> 8) & 0xFF);
    out += 2;
}

}  // namespace

float dequantise(const CSDTables& t, int64_t q, int scaleFactor)
{
    const int64_t m = q < 0 ? -q : q;
    const double p = m < kPowerTableSize ? double(t.powers[m]) : std::pow(double(m), 1.5);
    return float((q < 0 ? -p : p) * double(t.gains[scaleFactor]));
}

void reconstructStereo(CSDState& s)
{
    if (s.outputMode == 2 || !s.maskPresent)
        return;
    float* c0 = s.channel[0].spectrum;
    float* c1 = s.channel[1].spectrum;
    if (s.outputMode == 0) {
        forMaskedLines(s, [&](int i) {
            const float a = c1[i], b = c0[i];
            c1[i] = b + a;
            c0[i] = a - b;
        });
    } else {
        // Only the second channel is synthesised: its masked lines are mid + side.
        forMaskedLines(s, [&](int i) { c1[i] = c0[i] + c1[i]; });
    }
}

void writePcm(CSDState& s, uint8_t* out)
{
    float* second = s.channel[1].time;
    clip(second, kFrameLines);
    if (s.outputMode == 0) {
        float* first = s.channel[0].time;
        clip(first, kFrameLines);
        for (int i = 0; i < kFrameLines; ++i) {
            put16(out, first[i]);
            put16(out, second[i]);
        }
    } else if (s.outputMode == 1) {
        for (int i = 0; i < kFrameLines; ++i) {
            put16(out, second[i]);
            put16(out, second[i]);
        }
    } else {
        for (int i = 0; i < kFrameLines; ++i)
            put16(out, second[i]);
    }
}

}  // namespace csd
