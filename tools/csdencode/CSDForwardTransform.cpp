/*
 * Runs the decoder's synthesis backwards, from 2048 input samples to 1024 lines. A block is
 * windowed and folded to half its length, then goes through a DCT-IV, the wavelet tree, or one of
 * each on its two halves. The scale factors cancel the decoder's, so gains on the two sides have
 * to change together.
 */
#include "tools/csdencode/CSDForwardTransform.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "sounddecoder/CSDDecoderState.h"

namespace csd {
namespace {

const double kSqrt2 = 1.4142135623730951;

bool shortLeft(int t) {
    return t >= BLOCK_STOP;
}

bool shortRight(int t) {
    return t != BLOCK_LONG && t != BLOCK_STOP;
}

double longWindow(bool second, int i) // rising half, i = 0 .. 1023
{
    return second ? double(kSecondLongWindow[i]) : std::sin(M_PI * (i + 0.5) / 2048.0);
}

// The 2048-point window of a long-side block.
double blockWindow(int t, bool second, int i) {
    if (i < 1024) {
        if (!shortLeft(t))
            return longWindow(second, i);
        return i < 448 ? 0.0 : i < 576 ? double(kShortWindow[i - 448]) : 1.0;
    }
    const int j = i - 1024;
    if (!shortRight(t))
        return longWindow(second, 1023 - j);
    return j < 448 ? 1.0 : j < 576 ? double(kShortWindow[127 - (j - 448)]) : 0.0;
}

// Folds 2M windowed samples into the M inputs of a DCT-IV whose output is
// their MDCT.
void fold(const double* z, int M, float* v) {
    // With M = 4, v[0] = -z[5] - z[6] and v[2] = z[0] - z[3]: the second half of the block feeds
    // the first M / 2 inputs and the first half the rest.
    for (int p = 0; p < M / 2; ++p)
        v[p] = float(-z[3 * M / 2 - 1 - p] - z[3 * M / 2 + p]);
    for (int p = M / 2; p < M; ++p)
        v[p] = float(z[p - M / 2] - z[3 * M / 2 - 1 - p]);
}

// Correlates the input with the same rows and taps that synthesis adds in, giving one child's K
// lines. x must not overlap q, since each child reads the whole input.
void analysisStage(const double* x, int K, int f, const WaveletFilter& h, float* q) {
    const int L = h.length;
    const int interior = K - h.lead - h.trail;
    for (int j = 0; j < h.lead; ++j) {
        double sum = 0;
        for (int i = 0; i < L; ++i)
            sum += x[i] * h.rows[j * L + i];
        q[j] = float(sum);
    }
    for (int k = 0; k < interior; ++k) {
        double sum = 0;
        for (int u = 0; u < L; ++u)
            sum += x[f * k + u] * h.taps[L - 1 - u];
        q[h.lead + k] = float(sum);
    }
    const double* tail = x + f * K - L;
    for (int j = 0; j < h.trail; ++j) {
        double sum = 0;
        for (int i = 0; i < L; ++i)
            sum += tail[i] * h.rows[(h.lead + j) * L + i];
        q[h.lead + interior + j] = float(sum);
    }
}

// Undoes the rotation the decoder applies across the seam at 512, which works because s and sr
// squared add up to 1.
void unjoin(float* tb) {
    for (int i = 0; i < 64; ++i) {
        const float p = tb[448 + i], r = tb[575 - i];
        const float s = kShortWindow[i], sr = kShortWindow[127 - i];
        tb[448 + i] = p * sr + r * s;
        tb[575 - i] = r * sr - p * s;
    }
}

void scale(float* v, int n, float factor) {
    for (int i = 0; i < n; ++i)
        v[i] *= factor;
}

// Lines of a 512-line transform half, which the decoder turns into twice the
// reversed C_256 of them (C_256 applied twice is 256 times the identity).
void transformHalf(float* half) {
    std::reverse(half, half + 512);
    imdctCore(csdTables(), half, 256);
    // Takes out the decoder's factor of 2 and the 256 gained by applying the transform twice.
    scale(half, 512, 1.0f / 512.0f);
}

void waveletHalf(float* half, bool wide) {
    scale(half, 512, 1.0f / 512.0f);
    csdWaveletAnalysis(half, 512, wide);
}

} // namespace

void csdWaveletAnalysis(float* buffer, int size, bool wide) {
    const WaveletTree& tree = csdTables().wavelet[wide][size == 512];
    std::vector<double> x(1024);
    // Undoes the synthesis from its last node to its first. Each node's range is copied out first
    // because the children are written over it.
    for (int n = tree.nodeCount - 1; n >= 0; --n) {
        const WaveletNode& node = tree.nodes[n];
        const int lines = node.fanout * node.childLines;
        for (int i = 0; i < lines; ++i)
            x[size_t(i)] = buffer[node.start + i];
        for (int c = 0; c < node.fanout; ++c)
            analysisStage(x.data(), node.childLines, node.fanout, kWaveletFilters[node.filters[c]],
                          buffer + node.start + c * node.childLines);
    }
}

void csdForwardTransform(const float* span, int blockType, bool secondLongWindow, bool wide,
                         float* lines) {
    const CSDTables& t = csdTables();
    double z[2048];
    if (blockType == BLOCK_SHORT) {
        for (int w = 0; w < 8; ++w) {
            const float* x = span + 448 + 128 * w;
            for (int i = 0; i < 128; ++i) {
                z[i] = x[i] * double(kShortWindow[i]);
                z[128 + i] = x[128 + i] * double(kShortWindow[127 - i]);
            }
            fold(z, 128, lines + 128 * w);
            imdctCore(t, lines + 128 * w, 64);
            scale(lines + 128 * w, 128, float(kSqrt2));
        }
        return;
    }
    // The hybrids use the window with short slopes on both sides, as in synthesis.
    const int windowType = blockType >= BLOCK_WAVELET ? BLOCK_LONG_SHORT_OVERLAP : blockType;
    for (int i = 0; i < 2048; ++i)
        z[i] = span[i] * blockWindow(windowType, secondLongWindow, i);
    fold(z, 1024, lines);
    if (blockType < BLOCK_WAVELET || blockType == BLOCK_LONG_SHORT_OVERLAP) {
        imdctCore(t, lines, 512);
        scale(lines, 1024, float(kSqrt2));
        return;
    }
    // The decoder's transform buffer must come out as sqrt(2) x 512 x the
    // folded block; undo its hybrid steps from the last to the first.
    scale(lines, 1024, float(kSqrt2 * 512.0));
    // The decoder's buffer runs opposite to the folded order, so the block is reversed before any
    // hybrid step is undone.
    std::reverse(lines, lines + 1024);
    if (blockType == BLOCK_WAVELET) {
        scale(lines, 1024, 1.0f / 512.0f);
        csdWaveletAnalysis(lines, 1024, wide);
        return;
    }
    // Must come before the halves are transformed, as it mixes values from both sides of the seam.
    unjoin(lines);
    if (blockType == BLOCK_WAVELET_TRANSFORM) {
        waveletHalf(lines, wide);
        transformHalf(lines + 512);
    } else {
        transformHalf(lines);
        waveletHalf(lines + 512, wide);
    }
}

} // namespace csd
