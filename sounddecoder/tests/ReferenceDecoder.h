// A slow reference for the decoder's synthesis, written from the textbook
// formulas: the inverse MDCT by its definition, windows in their standard
// 2048-sample form, direct wavelet stages and a direct DCT-IV for the
// transform halves. It takes the spectra a frame delivers and returns PCM
// samples as floats.
#pragma once

#include <cmath>
#include <vector>

#include "sounddecoder/CSDDecoderState.h"

namespace csd::test {

// Holds the overlap state of one channel: frame() windows a 2048-sample span, returns its first
// half added to the second half of the span before, and keeps the new span for the next call. Each
// channel therefore needs its own object, fed its frames in order.
class ReferenceSynthesis {
  public:
    // With previous_ all zeros, the first frame's output is just the first half of its own span.
    ReferenceSynthesis(bool secondLongWindow, bool wide)
        : second_(secondLongWindow), wide_(wide), previous_(2048, 0.0) {}

    // The frame's 1024 output samples for one channel's 1024 lines.
    std::vector<double> frame(int blockType, const std::vector<double>& lines) {
        std::vector<double> span(2048, 0.0);
        const double r2 = std::sqrt(2.0);
        if (blockType == BLOCK_SHORT) {
            // The eight 256-point windows start 128 samples apart from 448, so neighbours overlap
            // by half and the += sums them. They fill 448 to 1599; the rest of the span stays 0.
            for (int w = 0; w < 8; ++w) {
                std::vector<double> x(lines.begin() + 128 * w, lines.begin() + 128 * w + 128);
                std::vector<double> y = imdct(x);
                for (int t = 0; t < 256; ++t)
                    span[size_t(448 + 128 * w + t)] += r2 / 128 * shortWindow(t) * y[size_t(t)];
            }
        } else {
            std::vector<double> y =
                blockType >= BLOCK_WAVELET && blockType <= BLOCK_TRANSFORM_WAVELET
                    ? fromTransformBuffer(hybrid(blockType, lines))
                    : imdct(lines);
            // The hybrids differ from a long block only in how lines become samples, so they share
            // the window with short slopes on both sides.
            const int windowType =
                blockType >= BLOCK_WAVELET ? BLOCK_LONG_SHORT_OVERLAP : blockType;
            for (int t = 0; t < 2048; ++t)
                span[size_t(t)] = r2 / 1024 * window(windowType, t) * y[size_t(t)];
        }
        std::vector<double> out(1024);
        for (int t = 0; t < 1024; ++t)
            out[size_t(t)] = span[size_t(t)] + previous_[size_t(1024 + t)];
        previous_ = span;
        return out;
    }

    // y[t] = sum X[k] cos(2 pi / N (t + 1/2 + N/4)(k + 1/2)), N = 2 x size.
    static std::vector<double> imdct(const std::vector<double>& X) {
        const size_t N = 2 * X.size();
        std::vector<double> y(N, 0.0);
        for (size_t t = 0; t < N; ++t)
            for (size_t k = 0; k < X.size(); ++k)
                y[t] += X[k] * std::cos(2 * M_PI / double(N) * (double(t) + 0.5 + double(N) / 4) *
                                        (double(k) + 0.5));
        return y;
    }

    // Unscaled: applied twice it gives M / 2 times the input, so the caller has to carry the
    // scale.
    static std::vector<double> dct4(const std::vector<double>& x) {
        const size_t M = x.size();
        std::vector<double> out(M, 0.0);
        for (size_t i = 0; i < M; ++i)
            for (size_t k = 0; k < M; ++k)
                out[i] += x[k] * std::cos(M_PI / double(M) * (double(i) + 0.5) * (double(k) + 0.5));
        return out;
    }

    // Wavelet synthesis of `size` lines by the stage formula, node by node.
    std::vector<double> wavelet(std::vector<double> v) const {
        const WaveletTree& tree = csdTables().wavelet[wide_][v.size() == 512];
        // Nodes run in stored order, each replacing its range of v with its output, which later
        // nodes may take as input. The forward transform walks the same list backwards.
        for (int n = 0; n < tree.nodeCount; ++n) {
            const WaveletNode& node = tree.nodes[n];
            const int K = node.childLines, f = node.fanout;
            // A node's children and its output occupy the same f * K lines, so the sums need a
            // buffer of their own until every child has been read.
            std::vector<double> out(size_t(f * K), 0.0);
            for (int c = 0; c < f; ++c) {
                const WaveletFilter& h = kWaveletFilters[node.filters[c]];
                const double* q = v.data() + node.start + c * K;
                const int L = h.length, I = K - h.lead - h.trail;
                for (int j = 0; j < h.lead; ++j)
                    for (int i = 0; i < L; ++i)
                        out[size_t(i)] += q[j] * h.rows[j * L + i];
                for (int k = 0; k < I; ++k)
                    for (int u = 0; u < L; ++u)
                        out[size_t(f * k + u)] += q[h.lead + k] * h.taps[L - 1 - u];
                for (int j = 0; j < h.trail; ++j)
                    for (int i = 0; i < L; ++i)
                        out[size_t(f * K - L + i)] +=
                            q[h.lead + I + j] * h.rows[(h.lead + j) * L + i];
            }
            for (int i = 0; i < f * K; ++i)
                v[size_t(node.start + i)] = out[size_t(i)];
        }
        return v;
    }

  private:
    double longWindow(int i) const {
        return second_ ? double(kSecondLongWindow[i]) : std::sin(M_PI * (i + 0.5) / 2048.0);
    }

    static double shortWindow(int t) // 256 points: s rising, then s falling
    {
        return t < 128 ? double(kShortWindow[t]) : double(kShortWindow[255 - t]);
    }

    double window(int type, int t) const {
        const bool shortLeft = type >= BLOCK_STOP,
                   shortRight = type != BLOCK_LONG && type != BLOCK_STOP;
        if (t < 1024) {
            if (!shortLeft)
                return longWindow(t);
            // A short left side is 448 zeros, a 128-point rise and 448 ones: t = 448 reads table
            // entry 0 and t = 575 reads entry 127.
            return t < 448 ? 0.0 : t < 576 ? double(kShortWindow[t - 448]) : 1.0;
        }
        const int j = t - 1024;
        if (!shortRight)
            return longWindow(1023 - j);
        // The mirror image of the left side: j = 448 reads entry 127 and j = 575 reads entry 0.
        return j < 448 ? 1.0 : j < 576 ? double(kShortWindow[575 - j]) : 0.0;
    }

    std::vector<double> hybrid(int type, const std::vector<double>& lines) const {
        std::vector<double> tb(1024);
        auto half = [&](int from) {
            return std::vector<double>(lines.begin() + from, lines.begin() + from + 512);
        };
        auto put = [&](int at, const std::vector<double>& v, double scale, bool reversed) {
            for (size_t i = 0; i < v.size(); ++i)
                tb[size_t(at) + (reversed ? v.size() - 1 - i : i)] = scale * v[i];
        };
        if (type == BLOCK_WAVELET) {
            put(0, wavelet(lines), 512, false);
        } else {
            // w is where the wavelet half starts, so 512 - w is the start of the transform half.
            const int w = type == BLOCK_WAVELET_TRANSFORM ? 0 : 512;
            put(w, wavelet(half(w)), 512, false);
            put(512 - w, dct4(half(512 - w)), 2, true);
            // Rotates 64 pairs mirrored about the seam at 512, from (448, 575) to (511, 512). Both
            // values are read before either is written, and both halves must already be in tb.
            for (int i = 0; i < 64; ++i) {
                const double p = tb[size_t(448 + i)], r = tb[size_t(575 - i)];
                const double s = kShortWindow[i], sr = kShortWindow[127 - i];
                tb[size_t(448 + i)] = p * sr - r * s;
                tb[size_t(575 - i)] = r * sr + p * s;
            }
        }
        return std::vector<double>(tb.rbegin(), tb.rend());
    }

    // The full inverse MDCT output that a transform buffer stands for.
    static std::vector<double> fromTransformBuffer(const std::vector<double>& tb) {
        std::vector<double> y(2048);
        // The first 1024 outputs are odd about their middle and the last 1024 even, so 1024 values
        // give all 2048: tb[512] becomes y[0] and, negated, y[1023], while -tb[0] fills both
        // y[1535] and y[1536].
        for (int i = 0; i < 512; ++i) {
            y[size_t(i)] = tb[size_t(512 + i)];
            y[size_t(1023 - i)] = -tb[size_t(512 + i)];
            y[size_t(1535 - i)] = -tb[size_t(i)];
            y[size_t(1536 + i)] = -tb[size_t(i)];
        }
        return y;
    }

    bool second_;
    bool wide_;
    std::vector<double> previous_;
};

} // namespace csd::test
