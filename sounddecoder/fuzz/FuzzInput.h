// How the decoder's fuzz target reads its input, shared with the seed writer:
// byte 0 chooses the stream (rate, channels, open flags), byte 1 the decode
// options and frame count, the rest is the compressed input of one call.
#pragma once

#include <cstdint>

namespace csd::fuzz {

constexpr uint32_t kRates[6] = {44100, 32000, 22050, 11025, 16000, 8000};

struct FuzzConfig {
    uint32_t rate;
    uint16_t channels;
    uint32_t flags;
    uint32_t options;
    uint32_t frames;
    uint32_t lowWater;
};

inline FuzzConfig fuzzConfig(uint8_t stream, uint8_t call) {
    FuzzConfig c;
    c.rate = kRates[(stream & 7) % 6];
    c.channels = (stream & 8) ? 2 : 1;
    c.flags = ((stream & 16) ? 1u : 0u) | ((stream & 32) ? 16u : 0u) | ((stream & 64) ? 4u : 0u);
    c.options = call & 15;
    c.frames = 1 + ((call >> 4) & 1);
    c.lowWater = call >> 5;
    return c;
}

// The stream byte of a plain stream: rate index and channel count only.
inline uint8_t plainStream(int rateIndex, int channels) {
    return uint8_t(rateIndex | (channels == 2 ? 8 : 0));
}

} // namespace csd::fuzz
