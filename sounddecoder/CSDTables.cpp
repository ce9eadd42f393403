/*
 * Computes the decoder's constant tables from formulas and the packed format data. csdTables runs
 * buildTables once, on first use, and then hands out the same object. Order matters inside: the
 * signed powers are copied from the plain powers, and the nibble powers from the signed ones.
 * Layouts are built by appending band edges, codebooks by walking the code trees into lookup
 * tables of one or two levels, and wavelet trees by listing their nodes in the order of synthesis.
 */
#include "sounddecoder/CSDTables.h"

#include <cassert>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace csd {
namespace {

const uint16_t kLongEdges[49] = {4,   8,   12,  16,  20,  24,  28,  32,  36,  40,  48,  56,  64,
                                 72,  80,  88,  96,  108, 120, 132, 144, 156, 172, 188, 204, 224,
                                 244, 264, 288, 312, 340, 368, 400, 432, 464, 496, 528, 560, 592,
                                 624, 656, 688, 720, 752, 784, 816, 848, 880, 1024};
const uint16_t kShortEdges[14] = {4, 8, 12, 16, 20, 24, 32, 40, 48, 56, 68, 80, 108, 128};
const uint16_t kHalfTransformEdges[35] = {
    4,   8,   12,  16,  20,  24,  28,  36,  44,  56,  68,  80,  96,  112, 128, 144, 160, 176,
    192, 208, 224, 240, 256, 272, 288, 304, 320, 336, 352, 368, 384, 400, 416, 432, 512};

// Appends runs of (count, width) bands starting at line `base`.
int appendRuns(BandLayout& layout, int at, int base,
               std::initializer_list<std::pair<int, int>> runs) {
    int line = base;
    for (auto [count, width] : runs)
        for (int k = 0; k < count; ++k) {
            line += width;
            layout.edges[at++] = uint16_t(line);
        }
    return at;
}

// Both run lists cover exactly 512 lines, the wide one in 40 bands, the other in 44.
int appendHalfWavelet(BandLayout& layout, int at, int base, bool wide) {
    if (wide)
        return appendRuns(layout, at, base, {{32, 8}, {4, 16}, {2, 32}, {2, 64}});
    return appendRuns(layout, at, base, {{8, 8}, {4, 16}, {8, 8}, {4, 16}, {16, 8}, {4, 32}});
}

int appendHalfTransform(BandLayout& layout, int at, int base) {
    for (uint16_t e : kHalfTransformEdges)
        layout.edges[at++] = uint16_t(base + e);
    return at;
}

void setLayout(BandLayout& layout, int lines, int windows, int bands, int sectionBits) {
    layout.linesPerWindow = lines;
    layout.windows = windows;
    layout.bandsPerWindow = bands;
    layout.totalBands = windows * bands;
    layout.sectionBits = sectionBits;
}

void buildLayouts(BandLayout (&layouts)[5], bool wide) {
    setLayout(layouts[0], 1024, 1, 49, 5);
    for (int b = 0; b < 49; ++b)
        layouts[0].edges[b] = kLongEdges[b];

    setLayout(layouts[1], 128, 8, 14, 3);
    for (int w = 0; w < 8; ++w)
        for (int b = 0; b < 14; ++b)
            layouts[1].edges[w * 14 + b] = uint16_t(128 * w + kShortEdges[b]);

    // Either list adds up to 1024 lines: 80 bands when wide, 88 otherwise.
    int n =
        wide ? appendRuns(layouts[2], 0, 0, {{64, 8}, {8, 16}, {4, 32}, {4, 64}})
             : appendRuns(layouts[2], 0, 0, {{16, 8}, {8, 16}, {16, 8}, {8, 16}, {32, 8}, {8, 32}});
    setLayout(layouts[2], 1024, 1, n, 5);

    // The inner call fills the lower half and returns the index at which the outer one continues;
    // the next layout has the halves swapped.
    n = appendHalfTransform(layouts[3], appendHalfWavelet(layouts[3], 0, 0, wide), 512);
    setLayout(layouts[3], 1024, 1, n, 5);

    n = appendHalfWavelet(layouts[4], appendHalfTransform(layouts[4], 0, 0), 512, wide);
    setLayout(layouts[4], 1024, 1, n, 5);
}

// The deepest leaf below node, in bits from it.
int treeDepth(const uint32_t* words, int node) {
    // Bit 0x10000 marks an inner node: its 1 branch is the next word, its 0 branch lies as many
    // words on as the low 16 bits say. Other words are leaves.
    const uint32_t w = words[node];
    if (!(w & 0x10000u))
        return 0;
    const int one = treeDepth(words, node + 1), zero = treeDepth(words, node + int(w & 0xFFFFu));
    return 1 + (one > zero ? one : zero);
}

// Fills a lookup table of 2^bits entries for the codes below node: each entry the bits
// its code uses and its leaf, or 0x10000 | the node where the code goes on.
void fillLookup(const uint32_t* words, int root, int bits, uint32_t* entries) {
    for (int index = 0; index < (1 << bits);) {
        int node = root, used = 0;
        while ((words[node] & 0x10000u) && used < bits) {
            const int bit = (index >> (bits - 1 - used)) & 1;
            node = bit ? node + 1 : node + int(words[node] & 0xFFFFu);
            ++used;
        }
        const uint32_t w = words[node];
        const uint32_t value = (w & 0x10000u) ? (0x10000u | uint32_t(node)) : w;
        // A code shorter than the index owns every index that begins with it: 3 bits used out of
        // 12 fill 512 entries, and the loop jumps past them.
        const int fill = 1 << (bits - used);
        for (int k = 0; k < fill; ++k)
            entries[index + k] = codeEntry(used, value);
        index += fill;
    }
}

// The first level covers the whole tree if that is at most 12 deep. Otherwise each entry that
// stops at an inner node gets a second level, as deep as the longest code below it: a 15-bit code
// takes 12 bits from the first and 3 from the second.
void buildFastCodebook(FastCodebook& book, const CodeTree& tree) {
    const int depth = treeDepth(tree.words, 0);
    book.bits = depth <= kFastBits ? depth : kFastBits;
    book.mask = (1u << book.bits) - 1;
    fillLookup(tree.words, 0, book.bits, book.entries);
    // Visits all 4096 entries; those past 2^bits in a shallower book are still zero and are
    // skipped.
    for (uint32_t& entry : book.entries) {
        if (!(entry & 0x10000u))
            continue;
        const int node = int(entry & 0xFFFFu);
        const int bits = treeDepth(tree.words, node);
        const SecondLevel level{uint32_t(book.levelEntries.size()), bits, (1u << bits) - 1};
        assert(level.bits <= 16);
        // Grown before the pointer is taken, since resizing may move the entries.
        book.levelEntries.resize(level.start + (1u << level.bits));
        fillLookup(tree.words, node, level.bits, &book.levelEntries[level.start]);
        // Replaces the node with the index the level is about to get, so this must come before
        // push_back.
        entry = codeEntry(entryLength(entry), 0x10000u | uint32_t(book.levels.size()));
        book.levels.push_back(level);
    }
}

long double powerOfTen(int i) // 10^(i/10) in extended precision
{
    return std::exp2l(i * (std::log(10.0L) / 10.0L) * (1.0L / std::log(2.0L)));
}

void buildGains(CSDTables& t) {
    t.gainCount = kGainTableSize;
    for (int i = 0; i < kGainTableSize; ++i) {
        // Both branches give 0.5 x 10^(i/10), but the small gains are rounded to steps of 1/32
        // instead of whole numbers. Entry 3 is 31.92 rounded to 32, over 32, hence 1; entry 20 is
        // 50.
        if (i < 20) {
            float v = float(16.0L * powerOfTen(i));
            t.gains[i] = std::round(v) * (1.0f / 32.0f);
            continue;
        }
        long double v = 0.5L * powerOfTen(i);
        // Stops at the first gain beyond the signed 32-bit range: 96 gives about 1.99e9 and 97
        // about 2.5e9, so gainCount is 97 and later entries stay zero.
        if (v > 2147483647.0L) {
            t.gainCount = i;
            break;
        }
        t.gains[i] = std::round(float(v));
    }
}

// Each entry pairs a window value with its mirror image, so 512 entries serve 1024 points. The
// transform's scale is multiplied in, so the window stage applies both at once.
void buildWindows(CSDTables& t) {
    for (int i = 0; i < 512; ++i) {
        const double rising = std::sin(M_PI * (i + 0.5) / 2048.0);
        const double falling = std::sin(M_PI * (1023 - i + 0.5) / 2048.0);
        t.longPairs[0][i][0] = float(kLongScale * rising);
        t.longPairs[0][i][1] = float(kLongScale * falling);
        t.longPairs[1][i][0] = kLongScale * kSecondLongWindow[i];
        t.longPairs[1][i][1] = kLongScale * kSecondLongWindow[1023 - i];
    }
    for (int i = 0; i < 64; ++i) {
        const float s = kShortWindow[i], r = kShortWindow[127 - i];
        t.shortPairs[i][0] = kShortScale * s;
        t.shortPairs[i][1] = kShortScale * r;
        // The overlap takes the short scale and the new block the long one, because shortRightSide
        // stores its last 64 values at an eighth.
        t.transition[i][0] = kShortScale * s;
        t.transition[i][1] = kLongScale * r;
        t.transition[i][2] = -kLongScale * s;
        t.transition[i][3] = kShortScale * r;
        t.unscaledShort[i][0] = s;
        t.unscaledShort[i][1] = r;
    }
}

template <int N> void buildPreTwiddle(float (&table)[N][2]) {
    for (int i = 0; i < N; ++i) {
        const double phi = (i + 0.25) * M_PI / (2.0 * N);
        table[i][0] = float(std::sin(phi));
        table[i][1] = float(std::cos(phi));
    }
}

void buildTransforms(CSDTables& t) {
    buildPreTwiddle(t.preTwiddle512);
    buildPreTwiddle(t.preTwiddle256);
    buildPreTwiddle(t.preTwiddle64);
    // Entry 256 is needed too: imdctCore reads one step past its last index, up to (n/2) x
    // (512/n).
    for (int k = 0; k <= 256; ++k) {
        t.postTwiddle[k][0] = float(std::sin(M_PI * k / 1024.0));
        t.postTwiddle[k][1] = float(std::cos(M_PI * k / 1024.0));
    }
}

// The wavelet trees; `half` halves every range and, inside the two lowest
// quarters, shortens each two-band pair to the next shorter one.
void buildWaveletTree(WaveletTree& tree, bool wide, bool half) {
    const int s = half ? 1 : 0;
    const int shorter = half ? 2 : 0; // a40 -> a20, a20 -> a10 (indices step by 2)
    tree.nodeCount = 0;
    auto add = [&](int start, int lines, int fanout, std::initializer_list<int> filters) {
        WaveletNode& n = tree.nodes[tree.nodeCount++];
        n.start = start >> s;
        n.childLines = lines >> s;
        n.fanout = fanout;
        int k = 0;
        for (int f : filters)
            n.filters[k++] = f;
    };
    auto pair = [&](int start, int lines, int first, int second) {
        add(start, lines, 2, {first + shorter, second + shorter});
    };
    pair(0, 16, kA20, kB20);
    pair(32, 16, kB20, kA20);
    pair(0, 32, kA40, kB40);
    pair(64, 16, kA20, kB20);
    pair(96, 16, kB20, kA20);
    pair(64, 32, kB40, kA40);
    pair(128, 32, kA40, kB40);
    pair(192, 32, kB40, kA40);
    add(0, 64, 4, {kA84, kB84, kC84, kD84});
    if (wide) {
        add(256, 64, 4, {kD84, kC84, kB84, kA84});
        // Goes through add, not pair, so `half` shrinks its range but keeps these filters.
        add(512, 128, 2, {kA40, kB40});
    } else {
        pair(256, 32, kA40, kB40);
        pair(320, 32, kB40, kA40);
        add(256, 64, 4, {kD84, kC84, kB84, kA84});
        add(512, 64, 4, {kA84, kB84, kC84, kD84});
    }
    add(0, 256, 4, {kA84, kB84, kC84, kD84});
}

CSDTables* buildTables() {
    static CSDTables t{};
    buildLayouts(t.layouts[0], false);
    buildLayouts(t.layouts[1], true);
    for (int b = 1; b <= 16; ++b)
        buildFastCodebook(t.books[b], kCodeTrees[b]);
    for (int n = 0; n < kPowerTableSize; ++n)
        t.powers[n] = float(std::pow(double(n), 1.5));
    for (int q = -kSignedPowerReach; q <= kSignedPowerReach; ++q)
        t.signedPowers[kSignedPowerReach + q] = q < 0 ? -t.powers[-q] : t.powers[q];
    // (n ^ 8) - 8 sign-extends a nibble: 15 gives 7 - 8 = -1, 7 gives 15 - 8 = 7, and 8 gives -8.
    for (int b = 0; b < 256; ++b)
        for (int half = 0; half < 2; ++half)
            t.nibblePowers[b][half] =
                t.signedPowers[kSignedPowerReach + (((b >> (4 - 4 * half)) & 15) ^ 8) - 8];
    buildGains(t);
    buildWindows(t);
    buildTransforms(t);
    for (int wide = 0; wide < 2; ++wide)
        for (int half = 0; half < 2; ++half)
            buildWaveletTree(t.wavelet[wide][half], wide, half);
    return &t;
}

} // namespace

const CSDTables& csdTables() {
    static const CSDTables* tables = buildTables();
    return *tables;
}

int layoutOfBlockType(int blockType) {
    // Start, stop and type 7 blocks share the long layout; the mask keeps the index inside the
    // map.
    static const int map[8] = {0, 0, 0, 1, 2, 3, 4, 0};
    return map[blockType & 7];
}

} // namespace csd
