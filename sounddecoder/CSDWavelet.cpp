// Wavelet synthesis bank and the hybrid transforms of block types 4, 5 and 6.
#include <algorithm>
#include <cassert>
#include <cstring>

#include "sounddecoder/CSDDecoderState.h"

namespace csd {
namespace {

// One child band q of K samples into out (f x K samples), with filter h's
// boundary rows for the first lead and last trail samples.
void stage(const float* q, int K, int f, const WaveletFilter& h, double* out) {
    const int L = h.length;
    // With L = f * (lead + trail + 1) the interior copies end exactly at f * K: for L 10, f 2,
    // lead 1, trail 3 and K 8 the four copies start at 0, 2, 4 and 6, and the last fills 6 to 15.
    const int interior = K - h.lead - h.trail;
    // Boundary rows are not shifted: each sample has its own L weights, summed over the first L
    // outputs here and over the last L in the tail loop.
    for (int j = 0; j < h.lead; ++j) {
        const double v = q[j];
        const double* row = h.rows + j * L;
        for (int i = 0; i < L; ++i)
            out[i] += v * row[i];
    }
    for (int k = 0; k < interior; ++k) {
        const double v = q[h.lead + k];
        double* o = out + f * k;
        for (int u = 0; u < L; ++u)
            o[u] += v * h.taps[L - 1 - u];
    }
    double* tail = out + f * K - L;
    for (int j = 0; j < h.trail; ++j) {
        const double v = q[h.lead + interior + j];
        const double* row = h.rows + (h.lead + j) * L;
        for (int i = 0; i < L; ++i)
            tail[i] += v * row[i];
    }
}

void reverse(float* v, int n) {
    std::reverse(v, v + n);
}

void scale(float* v, int n, float factor) {
    for (int i = 0; i < n; ++i)
        v[i] *= factor;
}

// Cross-fade of the two halves over their 128 middle values.
void join(const CSDTables& t, float* tb) {
    // p and r are both read before either place is written, as each result needs both. The pairs
    // run from 448 with 575 inwards to 511 with 512.
    for (int i = 0; i < 64; ++i) {
        const float p = tb[448 + i], r = tb[575 - i];
        const float s = t.unscaledShort[i][0], sr = t.unscaledShort[i][1];
        tb[448 + i] = p * sr - r * s;
        tb[575 - i] = r * sr + p * s;
    }
}

} // namespace

// Works in place: a node's child bands lie side by side from node.start and its output replaces
// them, so a node that joins other nodes' outputs has to come after them in the tree.
void waveletSynthesis(CSDState& s, float* buffer, int size) {
    if (size != 1024 && size != 512) {
        debugText("Fast WT Not Implemented\n");
        assert(!"wavelet synthesis size");
        return;
    }
    const WaveletTree& tree = s.tables->wavelet[s.wide][size == 512];
    for (int n = 0; n < tree.nodeCount; ++n) {
        const WaveletNode& node = tree.nodes[n];
        const int lines = node.fanout * node.childLines;
        // stage() adds to its output, so the sum starts from zero. It is copied back only after
        // the last child is read, since it covers the same lines.
        std::fill(s.accumulator, s.accumulator + lines, 0.0);
        for (int c = 0; c < node.fanout; ++c)
            stage(buffer + node.start + c * node.childLines, node.childLines, node.fanout,
                  kWaveletFilters[node.filters[c]], s.accumulator);
        for (int i = 0; i < lines; ++i)
            buffer[node.start + i] = float(s.accumulator[i]);
    }
}

void hybridTransform(CSDState& s, float* tb, int blockType) {
    const CSDTables& t = *s.tables;
    switch (blockType) {
    case BLOCK_WAVELET:
        waveletSynthesis(s, tb, 1024);
        scale(tb, 1024, 512.0f);
        break;
    case BLOCK_WAVELET_TRANSFORM:
        waveletSynthesis(s, tb, 512);
        scale(tb, 512, 512.0f);
        imdctCore(t, tb + 512, 256);
        // Reversed here and again with the whole block at the end, these values finish in the
        // transform's own order, in the first half.
        reverse(tb + 512, 512);
        scale(tb + 512, 512, 2.0f);
        join(t, tb);
        break;
    default: // BLOCK_TRANSFORM_WAVELET
        imdctCore(t, tb, 256);
        reverse(tb, 512);
        scale(tb, 512, 2.0f);
        waveletSynthesis(s, tb + 512, 512);
        scale(tb + 512, 512, 512.0f);
        join(t, tb);
        break;
    }
    reverse(tb, 1024);
}

} // namespace csd
