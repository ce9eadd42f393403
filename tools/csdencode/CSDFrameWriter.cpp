/*
 * Puts one frame into the bit stream in a fixed field order: the block header, stereo mask and
 * prediction fields common to the channels, then one channel after the other, then padding to a
 * byte. A channel goes out in three passes, sections first, because the book they give a band
 * decides whether it has a scale factor and how its lines are coded. The writer keeps only the
 * stream's format between calls, so one frame's bits never depend on another's.
 */
#include "tools/csdencode/CSDFrameWriter.h"

#include <cassert>
#include <cstdlib>

#include "sounddecoder/CSDTables.h"
#include "tools/csdencode/CSDCodebooks.h"

namespace csd {

// A set bit joins its window to the group before it; a clear bit ends that group. With 0x6F only
// window 3 has a clear bit, so the result is {3, 8}: windows 0 to 2, then 3 to 7.
std::vector<int> csdGroups(int blockType, uint32_t groupingBits) {
    if (blockType != BLOCK_SHORT)
        return {1};
    std::vector<int> groups;
    for (int w = 1; w < 8; ++w)
        if (!((groupingBits >> (7 - w)) & 1))
            groups.push_back(w);
    groups.push_back(8);
    return groups;
}

// The last field must be below the escape, so an exact multiple ends with a zero: with 3 bits, 7
// is written as 7, 0 and 16 as 7, 7, 2.
void CSDFrameWriter::writeSectionLength(CSDBitWriter& out, int length, int bits) {
    const int escape = (1 << bits) - 1;
    while (length >= escape) {
        out.put(uint32_t(escape), bits);
        length -= escape;
    }
    out.put(uint32_t(length), bits);
}

// Finds n with 2^n <= magnitude < 2^(n+1), then writes n - 4 ones, a zero and the n bits below the
// leading one. For 100, n is 6: the prefix is 110 and 36 follows in 6 bits. The magnitude must be
// at least 16.
void CSDFrameWriter::writeEscape(CSDBitWriter& out, int64_t magnitude) {
    int n = 4;
    while (n < 31 && magnitude >= (int64_t(1) << (n + 1)))
        ++n;
    for (int k = 4; k < n; ++k)
        out.put(1, 1);
    out.put(0, 1);
    const uint32_t v = uint32_t(magnitude - (int64_t(1) << n));
    if (n > 16) {
        out.put(v >> 16, n - 16);
        out.put(v & 0xFFFF, 16);
    } else {
        out.put(v, n);
    }
}

void CSDFrameWriter::write(const CSDFrame& frame, CSDBitWriter& out) const {
    const BandLayout& layout =
        csdTables().layouts[format_.wide][layoutOfBlockType(frame.blockType)];
    if (!format_.prediction)
        out.put(0, 1);
    out.put(uint32_t(frame.blockType), 3);
    if (frame.blockType == BLOCK_SHORT)
        out.put(frame.groupingBits, 7);
    const size_t groups = csdGroups(frame.blockType, frame.groupingBits).size();
    out.put(frame.maskPresent, 1);
    // A mask shorter than groups times bands is filled up with zeros, so the field keeps the
    // length the grouping calls for.
    if (frame.maskPresent)
        for (size_t i = 0; i < groups * size_t(layout.bandsPerWindow); ++i)
            out.put(i < frame.mask.size() ? frame.mask[i] : 0, 1);
    const int t = frame.blockType;
    if (format_.prediction && (t <= BLOCK_STOP || t == BLOCK_LONG_SHORT_OVERLAP)) {
        out.put(frame.predictionPresent, 1);
        if (frame.predictionPresent) {
            out.put(uint32_t(frame.predictionOrder), 3);
            out.put(frame.predictionActive[1], 1);
            out.put(frame.predictionActive[0], 1);
        }
    }
    for (int ch = 0; ch < format_.channels; ++ch)
        writeChannel(frame, frame.channel[ch], out);
    out.align();
}

void CSDFrameWriter::writeChannel(const CSDFrame& frame, const CSDChannelFrame& c,
                                  CSDBitWriter& out) const {
    const BandLayout& layout =
        csdTables().layouts[format_.wide][layoutOfBlockType(frame.blockType)];
    const CSDCodebooks& books = CSDCodebooks::instance();
    std::vector<int> bookOfBand;
    for (auto [book, length] : c.sections) {
        out.put(uint32_t(book), 4);
        writeSectionLength(out, length, layout.sectionBits);
        bookOfBand.insert(bookOfBand.end(), size_t(length), book);
    }
    // Bands that the sections leave uncovered count as book 0, which gives them no scale factor.
    bookOfBand.resize(size_t(layout.totalBands), 0);

    // Scale factors: once per group for each band coded in any of its windows.
    const std::vector<int> groups = csdGroups(frame.blockType, frame.groupingBits);
    const int bands = layout.bandsPerWindow;
    bool first = true;
    int previous = 0;
    int w0 = 0;
    for (int w1 : groups) {
        for (int b = 0; b < bands; ++b) {
            bool coded = false;
            for (int w = w0; w < w1; ++w)
                coded = coded || bookOfBand[size_t(w * bands + b)] != 0;
            if (!coded)
                continue;
            // The windows of a group share one scale factor, taken from the group's first window.
            const int sf = c.scaleFactors[size_t(w0 * bands + b)];
            if (first) {
                out.put(uint32_t(sf), 7);
                first = false;
            } else {
                // Later factors are coded as differences, offset by 60 to index book 16: 97 after
                // 100 gives 57. The previous value carries over from group to group.
                CSDCode code = books.code(16, uint32_t(sf - previous + 60));
                assert(code.length > 0);
                out.putCode(code.bits, code.length);
            }
            previous = sf;
        }
        w0 = w1;
    }

    // Spectrum, section by section.
    int line = 0, band = 0;
    for (auto [book, length] : c.sections) {
        const int end = band + length;
        if (book == 0) {
            // Edges hold the line just past each band, so this skips the whole uncoded section.
            // The test keeps an empty section at band 0 from indexing edges[-1].
            if (end > band)
                line = layout.edges[end - 1];
            band = end;
            continue;
        }
        for (; band < end && band < layout.totalBands; ++band) {
            for (; line < layout.edges[band]; line += book <= 8 ? 4 : 2) {
                const int64_t* q = c.values.data() + line;
                if (book <= 8) {
                    int v[4] = {int(q[0]), int(q[1]), int(q[2]), int(q[3])};
                    CSDCode code = books.code(book, CSDCodebooks::quadLeaf(v));
                    assert(code.length > 0);
                    out.putCode(code.bits, code.length);
                    continue;
                }
                int a = int(q[0] > 16 ? 16 : q[0] < -16 ? -16 : q[0]);
                int b = int(q[1] > 16 ? 16 : q[1] < -16 ? -16 : q[1]);
                CSDCode code = books.code(book, CSDCodebooks::pairLeaf(a, b));
                assert(code.length > 0);
                out.putCode(code.bits, code.length);
                // In book 15 a clamped 16 announces an escape, and escapes follow the pair's code
                // in line order. The pair 40, -3 is coded as 16, -3 and then the escape for 40.
                // Escapes hold magnitudes only; the sign goes into the pair's leaf.
                if (book == 15) {
                    if (std::abs(a) == 16)
                        writeEscape(out, std::llabs(q[0]));
                    if (std::abs(b) == 16)
                        writeEscape(out, std::llabs(q[1]));
                }
            }
        }
    }
}

} // namespace csd
