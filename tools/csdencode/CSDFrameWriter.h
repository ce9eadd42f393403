// Writes one compressed frame from its decoded form: block type, grouping,
// stereo mask, optional prediction side information and, per channel, the
// sections, scale factors and quantised values. The writer follows the
// decoder's syntax field by field and does not judge the content, so tests
// can also build frames that the decoder must refuse. Single-threaded.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "tools/csdencode/CSDBitWriter.h"

namespace csd {

struct CSDChannelFrame {
    std::vector<std::pair<int, int>> sections; // (codebook, section length in bands)
    std::vector<int> scaleFactors;             // per band of the layout, read where coded
    std::vector<int64_t> values;               // 1024 quantised lines
};

struct CSDFrame {
    int blockType = 0;
    uint32_t groupingBits = 0; // block type 3: bit 6 for window 1 ... bit 0 for window 7
    bool maskPresent = false;
    std::vector<uint8_t> mask;      // per group, per band of a window
    bool predictionPresent = false; // written only when the stream uses prediction
    int predictionOrder = 0;
    bool predictionActive[2] = {false, false};
    CSDChannelFrame channel[2];
};

struct CSDFrameFormat {
    int channels = 2;
    bool wide = false;       // rate above 40000 Hz
    bool prediction = false; // CSD_FLAG_PREDICTION
};

class CSDFrameWriter {
  public:
    explicit CSDFrameWriter(CSDFrameFormat format) : format_(format) {}

    // Appends the frame to out, padded to a byte boundary.
    void write(const CSDFrame& frame, CSDBitWriter& out) const;

    // Section lengths as written: escapes while the length reaches 2^bits - 1.
    static void writeSectionLength(CSDBitWriter& out, int length, int bits);
    // A value of book 15 beyond 15: the escape's prefix and bits.
    static void writeEscape(CSDBitWriter& out, int64_t magnitude);

  private:
    void writeChannel(const CSDFrame& frame, const CSDChannelFrame& c, CSDBitWriter& out) const;
    CSDFrameFormat format_;
};

// Groups of a short block from its grouping bits, as window boundaries
// ending with 8; other block types have the one group {1}.
std::vector<int> csdGroups(int blockType, uint32_t groupingBits);

} // namespace csd
