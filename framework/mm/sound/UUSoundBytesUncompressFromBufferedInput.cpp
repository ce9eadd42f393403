/*
 * Expands code bytes to 16-bit samples through a 256-entry table built at compile time. read()
 * rounds the request and leaves the loop to the base class; takeRun() decodes one run, with
 * previous_ and channel_ carrying the state from run to run, and consumes what it used. seek() has
 * to reset that state along with the source.
 */
#include "framework/mm/sound/UUSoundBytesUncompressFromBufferedInput.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr int16_t kLevels[48] = {
    1,     6,     19,    41,    73,    120,   180,   258,   353,   468,   603,   761,
    942,   1149,  1381,  1641,  1929,  2247,  2596,  2977,  3391,  3839,  4323,  4844,
    5401,  5998,  6633,  7310,  8028,  8788,  9593,  10441, 11335, 12276, 13264, 14300,
    15385, 16520, 17707, 18945, 20236, 21581, 22981, 24435, 25946, 27515, 29141, 30826};

// Codes 0-47 are levels, 48-119 steps from 2048-3840 down to 8-15 in groups of
// eight, 120-127 steps 0-7; codes 128-255 are the same negated.
constexpr std::array<int16_t, 256> makeTable() {
    std::array<int16_t, 256> t{};
    for (int m = 0; m < 128; ++m) {
        // Code 48 gives 8 << 8 = 2048, code 119 gives 15 << 0 = 15.
        int v = m < 48 ? kLevels[m] : m < 120 ? (8 + (m & 7)) << (8 - (m - 48) / 8) : m - 120;
        t[m] = static_cast<int16_t>(v);
        t[m + 128] = static_cast<int16_t>(-v);
    }
    return t;
}

constexpr std::array<int16_t, 256> kTable = makeTable();

} // namespace

int16_t UUSoundBytesUncompressFromBufferedInput::decode(uint8_t code, int16_t previous) {
    int16_t v = kTable[code];
    // 0xF8 would be step -0, the same as step 0 at 0x78; it is taken as the absolute level 0
    // instead.
    if ((code & 0x7F) >= 48 && code != 0xF8)
        return static_cast<int16_t>(static_cast<uint16_t>(previous) + static_cast<uint16_t>(v));
    return v;
}

int32_t UUSoundBytesUncompressFromBufferedInput::seek(int32_t position) {
    // Steps after a seek build on zero until an absolute level comes by. Decoding restarts at
    // channel 0, so a stereo position must be a multiple of 4 to keep the sides in place.
    previous_[0] = previous_[1] = 0;
    channel_ = 0;
    return 2 * source_->seek(position / 2);
}

int32_t UUSoundBytesUncompressFromBufferedInput::read(void* buffer, int32_t bytes, bool wait) {
    return UUInputFromBufferedInput::read(buffer, bytes & ~1, wait);
}

int32_t UUSoundBytesUncompressFromBufferedInput::takeRun(const uint8_t* run, int32_t available,
                                                         uint8_t* out, int32_t room) {
    int32_t m = std::min(available, room / 2);
    for (int32_t i = 0; i < m; ++i) {
        int16_t sample = decode(run[i], previous_[channel_]);
        previous_[channel_] = sample;
        std::memcpy(out + 2 * i, &sample, 2);
        channel_ = (channel_ + 1) % channels_;
    }
    source_->consume(m);
    return 2 * m;
}
