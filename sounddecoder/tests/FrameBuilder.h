// Frames for tests, built with the encoder's frame writer.
#pragma once

#include <vector>

#include "sounddecoder/CSDTables.h"
#include "tools/csdencode/CSDFrameWriter.h"

namespace csd::test {

// A channel whose bands [from, to) use `book` with scale factor sf and the
// given values from line 0; other bands are codebook 0.
inline CSDChannelFrame channelFrame(int totalBands, int book, int bands, int sf,
                                    std::vector<int64_t> values) {
    CSDChannelFrame c;
    c.sections = {{book, bands}};
    if (bands < totalBands)
        c.sections.push_back({0, totalBands - bands});
    c.scaleFactors.assign(size_t(totalBands), sf);
    values.resize(1024, 0);
    c.values = values;
    return c;
}

inline std::vector<uint8_t> frameBytes(const CSDFrame& frame, int channels, bool wide = false,
                                       bool prediction = false) {
    CSDBitWriter bits;
    CSDFrameWriter({channels, wide, prediction}).write(frame, bits);
    return bits.bytes();
}

// A long frame with the same small spectrum in every channel.
inline CSDFrame simpleLongFrame(int sf = 40, int64_t value = 3) {
    CSDFrame f;
    for (auto& c : f.channel)
        c = channelFrame(49, 9, 10, sf, {value, -value, 1, 0, 2, 0, 0, value});
    return f;
}

} // namespace csd::test
