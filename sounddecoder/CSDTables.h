// Read-only tables of the compressed-sound decoder, built once on first use
// and shared by every decoder (and the encoder) on any thread: band layouts,
// fast Huffman tables, dequantisation powers and gains, windows, transform
// twiddles and the wavelet synthesis trees.
#pragma once

#include <cstdint>
#include <vector>

#include "sounddecoder/CSDFormatData.h"

namespace csd {

constexpr int kFrameLines = 1024;
constexpr int kPowerTableSize = 10000;
constexpr int kSignedPowerReach = 64; // the values codebooks give before any escape
constexpr int kGainTableSize = 128;

enum BlockType {
    BLOCK_LONG = 0,
    BLOCK_START = 1,
    BLOCK_STOP = 2,
    BLOCK_SHORT = 3,
    BLOCK_WAVELET = 4,
    BLOCK_WAVELET_TRANSFORM = 5,
    BLOCK_TRANSFORM_WAVELET = 6,
    BLOCK_LONG_SHORT_OVERLAP = 7,
};

struct BandLayout {
    int linesPerWindow;
    int windows;
    int bandsPerWindow;
    int totalBands;
    int sectionBits;
    uint16_t edges[200]; // exclusive upper line of each band, from the frame's start
};

constexpr int kFastBits = 12;

// Fast lookup of one codebook: peek `bits` bits; entry i holds in its top byte the bits
// to consume and below it the leaf, or 0x10000 | the index of a second-level table for
// the codes longer than `bits` that begin so. A second-level table peeks its own `bits`
// further bits (enough for its longest code) and its entries are like the first's.
struct SecondLevel {
    uint32_t start; // its first entry in the book's second-level entries
    int bits;
    uint32_t mask; // 2^bits - 1
};

struct FastCodebook {
    int bits;
    uint32_t mask;
    uint32_t entries[1 << kFastBits];
    std::vector<SecondLevel> levels;
    std::vector<uint32_t> levelEntries;
};

constexpr uint32_t codeEntry(int length, uint32_t value) {
    return uint32_t(length) << 24 | value;
}

constexpr int entryLength(uint32_t entry) {
    return int(entry >> 24);
}

constexpr uint32_t entryValue(uint32_t entry) {
    return entry & 0xFFFFFFu;
}

// One node of a wavelet synthesis tree: `fanout` child bands of `childLines`
// lines each, starting at line `start`, each synthesised with its filter.
struct WaveletNode {
    int start;
    int childLines;
    int fanout;
    int filters[4];
};

struct WaveletTree {
    int nodeCount;
    WaveletNode nodes[16]; // children before parents
};

struct CSDTables {
    BandLayout layouts[2][5]; // [rate above 40000 Hz][long, short, wavelet, wavelet-transform,
                              // transform-wavelet]
    FastCodebook books[17];
    float powers[kPowerTableSize];
    float signedPowers[2 * kSignedPowerReach + 1]; // entry kSignedPowerReach + q: sign(q) |q|^1.5
    float nibblePowers[256][2]; // byte b: the signed powers of its high and its low nibble, -8 to 7
    float gains[kGainTableSize];
    int gainCount;
    float longPairs[2][512][2];  // [second long window][i]: K_L w[i], K_L w[1023-i]
    float shortPairs[64][2];     // K_S s[i], K_S s[127-i]
    float transition[64][4];     // K_S s[i], K_L s[127-i], -K_L s[i], K_S s[127-i]
    float unscaledShort[64][2];  // s[i], s[127-i]
    float preTwiddle512[512][2]; // sin, cos of (i + 0.25) pi / (2n)
    float preTwiddle256[256][2];
    float preTwiddle64[64][2];
    float postTwiddle[257][2]; // sin, cos of pi k / 1024
    WaveletTree wavelet[2][2]; // [rate above 40000 Hz][512-line size]
};

const CSDTables& csdTables();

int layoutOfBlockType(int blockType);

constexpr float kLongScale = -0.0013810679320049757f; // -sqrt(2) / 1024
constexpr float kShortScale = -0.011048543456039806f; // -sqrt(2) / 128

} // namespace csd
