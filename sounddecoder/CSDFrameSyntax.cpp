// The bit reader and the frame syntax: block type, grouping, stereo mask,
// sections, scale factors and the Huffman-coded spectrum of each channel.
#include <cmath>
#include <cstring>

#include "sounddecoder/CSDDecoderState.h"

namespace csd {
namespace {

inline uint32_t nextByte(BitReader& r) {
    if (r.remaining == 0) {
        r.phantom += 8;
        return 0;
    }
    uint32_t b = *r.read++;
    if (r.ring && r.read == r.end)
        r.read = r.start;
    --r.remaining;
    ++r.taken;
    return b;
}

inline void refill(BitReader& r) {
    if (r.count > 16)
        return;
    uint32_t first, second;
    if (r.remaining >= 2 && r.end - r.read > 2) {
        first = r.read[0];
        second = r.read[1];
        r.read += 2;
        r.remaining -= 2;
        r.taken += 2;
    } else {
        // Bits taken since the last clamp may have reached into the zero bits.
        if (r.phantom > r.count)
            r.phantom = r.count;
        first = nextByte(r);
        second = nextByte(r);
    }
    r.buffer = (r.buffer << 16) | (first << 8) | second;
    r.count += 16;
}

inline uint32_t takeBits(BitReader& r, int n) {
    refill(r);
    uint32_t v = (r.buffer >> (r.count - n)) & ((1u << n) - 1);
    r.count -= n;
    if (r.phantom > r.count)
        r.phantom = r.count;
    return v;
}

// One symbol, without bringing the count of zero bits read past the input down to the
// bits left: the spectrum's reader does that once at its end.
inline uint32_t takeSymbolUnclamped(BitReader& r, const FastCodebook& book) {
    refill(r);
    uint32_t entry = book.entries[(r.buffer >> (r.count - book.bits)) & book.mask];
    r.count -= entryLength(entry);
    if (entry & 0x10000u) {
        // A code longer than the first table: at most 16 more bits, which a refill holds.
        refill(r);
        const SecondLevel& level = book.levels[entry & 0xFFFFu];
        entry =
            book.levelEntries[level.start + ((r.buffer >> (r.count - level.bits)) & level.mask)];
        r.count -= entryLength(entry);
    }
    return entryValue(entry);
}

inline void clampPhantom(BitReader& r) {
    if (r.phantom > r.count)
        r.phantom = r.count;
}

inline uint32_t takeSymbol(BitReader& r, const FastCodebook& book) {
    const uint32_t value = takeSymbolUnclamped(r, book);
    clampPhantom(r);
    return value;
}

// q x gain, with q^1.5 from the power table below its size. Both factors are floats,
// so their float product is the double product rounded once.
inline float coefficient(const CSDTables& t, int64_t q, float gain) {
    const int64_t m = q < 0 ? -q : q;
    const float v =
        m < kPowerTableSize ? t.powers[m] * gain : float(std::pow(double(m), 1.5) * gain);
    return q < 0 ? -v : v;
}

// The same for a value a codebook gives without escape, -64 to 64: the signed table
// spares the unpredictable branch on the sign.
inline float smallCoefficient(const CSDTables& t, int q, float gain) {
    return t.signedPowers[kSignedPowerReach + q] * gain;
}

inline int signed7(uint32_t v) {
    return int((v & 0x7F) ^ 0x40) - 0x40;
}

// Book 15's escape: a prefix of 1 bits raising N from 4, a 0, then N bits.
bool readEscape(BitReader& r, int64_t& magnitude) {
    int n = 4;
    while (takeBits(r, 1)) {
        if (++n > 31)
            return false; // 2^N would no longer fit 32 bits
    }
    uint32_t v;
    if (n > 16) {
        uint32_t high = takeBits(r, n - 16);
        v = (high << 16) | takeBits(r, 16);
    } else {
        v = takeBits(r, n);
    }
    magnitude = int64_t(v) + (int64_t(1) << n);
    return true;
}

bool readSections(CSDState& s, ChannelState& c) {
    const BandLayout& layout = *s.layout;
    const int escape = (1 << layout.sectionBits) - 1;
    int end = 0;
    c.sectionCount = 0;
    while (end < layout.totalBands && c.sectionCount < layout.totalBands) {
        int book = int(takeBits(s.reader, 4));
        int length = int(takeBits(s.reader, layout.sectionBits));
        while (length == escape && end < layout.totalBands) {
            end += escape;
            length = int(takeBits(s.reader, layout.sectionBits));
        }
        end += length;
        c.sections[2 * c.sectionCount] = uint8_t(book);
        c.sections[2 * c.sectionCount + 1] = uint8_t(end > 255 ? 255 : end);
        ++c.sectionCount;
    }
    return end == layout.totalBands;
}

// Group boundaries as window ranges: group g covers windows [first, last).
inline int groupFirstWindow(const CSDState& s, int g) {
    return g == 0 ? 0 : s.groups[g - 1];
}

bool readScaleFactors(CSDState& s, ChannelState& c) {
    const BandLayout& layout = *s.layout;
    const int bands = layout.bandsPerWindow;
    int start = 0;
    for (int k = 0; k < c.sectionCount; ++k) {
        int end = c.sections[2 * k + 1];
        std::memset(c.bandBytes + start, c.sections[2 * k], size_t(end - start));
        start = end;
    }
    bool first = true;
    int scale = 0;
    for (int g = 0; g < s.groupCount; ++g) {
        const int w0 = groupFirstWindow(s, g), w1 = s.groups[g];
        uint8_t* lead = c.bandBytes + w0 * bands;
        for (int w = w0 + 1; w < w1; ++w)
            for (int b = 0; b < bands; ++b)
                lead[b] |= c.bandBytes[w * bands + b];
        for (int b = 0; b < bands; ++b) {
            if (!lead[b])
                continue;
            if (first) {
                scale = int(takeBits(s.reader, 7));
                first = false;
            } else {
                scale += int(takeSymbol(s.reader, s.tables->books[16])) - 60;
            }
            if (scale < 0 || scale >= s.tables->gainCount)
                return false;
            lead[b] = uint8_t(scale);
        }
        for (int w = w0 + 1; w < w1; ++w)
            std::memcpy(c.bandBytes + w * bands, lead, size_t(bands));
    }
    return true;
}

// The lines of a band coded with a book of 4-tuples, from line until edge is reached
// (a tuple may reach past it); gives the line after the last one read.
float* readQuads(BitReader& r, const CSDTables& t, const FastCodebook& book, float* line,
                 const float* edge, float gain) {
    for (; line < edge; line += 4) {
        // The symbol's four nibbles are the values, first in the highest.
        const uint32_t symbol = takeSymbolUnclamped(r, book);
        const float* first = t.nibblePowers[(symbol >> 8) & 0xFF];
        const float* second = t.nibblePowers[symbol & 0xFF];
        line[0] = first[0] * gain;
        line[1] = first[1] * gain;
        line[2] = second[0] * gain;
        line[3] = second[1] * gain;
    }
    return line;
}

// The same with a book of pairs; book 15 escapes its values of 16. Null for a bad escape.
template <bool escapes>
float* readPairs(BitReader& r, const CSDTables& t, const FastCodebook& book, float* line,
                 const float* edge, float gain) {
    for (; line < edge; line += 2) {
        const uint32_t symbol = takeSymbolUnclamped(r, book);
        for (int i = 0; i < 2; ++i) {
            const int q = signed7(symbol >> (8 - 8 * i));
            if (escapes && (q == 16 || q == -16)) {
                int64_t magnitude;
                if (!readEscape(r, magnitude))
                    return nullptr;
                line[i] = coefficient(t, q < 0 ? -magnitude : magnitude, gain);
            } else {
                line[i] = smallCoefficient(t, q, gain);
            }
        }
    }
    return line;
}

bool readSpectrum(BitReader& r, const CSDState& s, ChannelState& c) {
    const BandLayout& layout = *s.layout;
    const CSDTables& t = *s.tables;
    int line = 0, band = 0;
    for (int k = 0; k < c.sectionCount; ++k) {
        const int book = c.sections[2 * k];
        const int end = c.sections[2 * k + 1];
        if (book == 0) {
            if (end > band)
                line = layout.edges[end - 1];
            band = end;
            continue;
        }
        const FastCodebook& fast = t.books[book];
        for (; band < end; ++band) {
            const float gain = t.gains[c.bandBytes[band]];
            const int edge = layout.edges[band];
            float* first = c.spectrum + line;
            const float* last = c.spectrum + edge;
            float* next = book <= 8    ? readQuads(r, t, fast, first, last, gain)
                          : book == 15 ? readPairs<true>(r, t, fast, first, last, gain)
                                       : readPairs<false>(r, t, fast, first, last, gain);
            if (next == nullptr)
                return false;
            line = int(next - c.spectrum);
        }
    }
    return true;
}

bool readChannel(CSDState& s, ChannelState& c) {
    std::memset(c.spectrum, 0, kFrameLines * sizeof(float));
    if (!readSections(s, c) || !readScaleFactors(s, c))
        return false;
    // The spectrum's reader is a local copy, which the compiler keeps in registers.
    BitReader r = s.reader;
    const bool read = readSpectrum(r, s, c);
    clampPhantom(r);
    s.reader = r;
    return read;
}

} // namespace

void resetReader(BitReader& r) {
    r = BitReader{};
}

void keepWholeBytes(BitReader& r) {
    const int32_t real = r.count - r.phantom;
    r.keptBuffer = r.phantom >= 32 ? 0 : r.buffer >> r.phantom;
    r.keptCount = real & 24;
}

uint32_t readBits(BitReader& r, int n) {
    return takeBits(r, n);
}

int decodeSymbol(BitReader& r, const FastCodebook& book, uint32_t& symbol) {
    symbol = takeSymbol(r, book);
    return 0;
}

bool parseFrame(CSDState& s) {
    BitReader& r = s.reader;
    const bool prediction = (s.flags & CSD_FLAG_PREDICTION) != 0;
    if (!prediction)
        readBits(r, 1);
    s.blockType = int32_t(readBits(r, 3));
    s.layout = &s.tables->layouts[s.wide][layoutOfBlockType(s.blockType)];
    const BandLayout& layout = *s.layout;

    s.groupCount = 0;
    if (s.blockType == BLOCK_SHORT) {
        uint32_t bits = readBits(r, 7);
        for (int w = 1; w < 8; ++w)
            if (!((bits >> (7 - w)) & 1))
                s.groups[s.groupCount++] = uint8_t(w);
        s.groups[s.groupCount++] = 8;
    } else {
        s.groups[s.groupCount++] = 1;
    }

    s.maskPresent = int32_t(readBits(r, 1));
    if (s.maskPresent)
        for (int g = 0; g < s.groupCount; ++g)
            for (int b = 0; b < layout.bandsPerWindow; ++b)
                s.mask[g * layout.bandsPerWindow + b] = uint8_t(readBits(r, 1));

    if (prediction && (s.blockType <= BLOCK_STOP || s.blockType == BLOCK_LONG_SHORT_OVERLAP))
        readPredictionSide(s);

    const int channels = s.oneChannel ? 1 : 2;
    for (int ch = 0; ch < channels; ++ch)
        if (!readChannel(s, s.channel[ch]))
            return false;
    return true;
}

} // namespace csd
