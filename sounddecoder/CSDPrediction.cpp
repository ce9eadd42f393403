// Backward-adaptive prediction of long-block spectra, and the descrambler of
// input blocks.
#include <cstring>

#include "sounddecoder/CSDDecoderState.h"

namespace csd {

void readPredictionSide(CSDState& s) {
    s.predictionPresent = int32_t(readBits(s.reader, 1));
    if (!s.predictionPresent)
        return;
    s.predictionOrder = int32_t(readBits(s.reader, 3));
    s.channel[1].predictionSide[0] = int32_t(readBits(s.reader, 1));
    s.channel[0].predictionSide[0] = int32_t(readBits(s.reader, 1));
}

void predict(CSDState& s) {
    const int order = s.predictionOrder;
    if (s.oneChannel || order == 0 || s.blockType > BLOCK_STOP)
        return;
    for (ChannelState& c : s.channel) {
        const bool active = c.predictionSide[0] != 0;
        float* history = c.predictionHistory; // `order` spectra in use, oldest first
        if (!active)
            for (int i = 0; i < kFrameLines; ++i)
                std::memset(c.predictionCoefficients + i * kPredictionTaps, 0,
                            size_t(order) * sizeof(float));
        for (int i = 0; i < kFrameLines; ++i) {
            float* coefficient = c.predictionCoefficients + i * kPredictionTaps;
            const long double e = c.spectrum[i];
            long double predicted = 0, energy = 0;
            for (int k = 0; k < order; ++k) {
                const long double h = history[(order - 1 - k) * kFrameLines + i];
                if (active)
                    predicted += coefficient[k] * h;
                energy += h * h;
            }
            const long double y = predicted + e;
            const float mu = float(0.5L / (y * y + energy + 50.0L));
            for (int k = 0; k < order; ++k) {
                const long double h = history[(order - 1 - k) * kFrameLines + i];
                coefficient[k] = float(coefficient[k] + h * mu * e);
            }
            c.spectrum[i] = float(y);
        }
        std::memmove(history, history + kFrameLines,
                     size_t(order - 1) * kFrameLines * sizeof(float));
        std::memcpy(history + (order - 1) * kFrameLines, c.spectrum, kFrameLines * sizeof(float));
    }
}

// Each byte is rotated by a count that starts from the key and the length and
// steps through eight values, left and right rotations alternating; the
// block's byte order is reversed before (forward) or after (back) that.
void descramble(uint8_t* data, uint32_t length, uint16_t key, bool forward) {
    const uint32_t n = length & 0xFFFF;
    auto reverse = [&] {
        for (uint32_t i = 0; i < n / 2; ++i) {
            uint8_t t = data[i];
            data[i] = data[n - 1 - i];
            data[n - 1 - i] = t;
        }
    };
    if (forward)
        reverse();
    const uint32_t start = (uint32_t(key) * 5u + n) & 7u;
    const bool leftFirst = ((key >> 3) ^ n) & 1u;
    for (uint32_t i = 0; i < n; ++i) {
        const unsigned count = (start + i) & 7u;
        const bool left = ((i & 1u) == 0) == leftFirst;
        // Undoing a left rotation rotates right, and the other way round.
        const unsigned c = (forward == left) ? count : (8u - count) & 7u;
        const uint8_t b = data[i];
        data[i] = uint8_t((b << c) | (b >> ((8u - c) & 7u)));
    }
    if (!forward)
        reverse();
}

} // namespace csd
