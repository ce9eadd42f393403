// The fast synthesis against the slow reference, and the transform tables.
#include <gtest/gtest.h>

#include <random>

#include "sounddecoder/tests/DecoderFixture.h"
#include "sounddecoder/tests/ReferenceDecoder.h"

using namespace csd;
using namespace csd::test;

namespace {

// Spectra scaled so that every block type gives output of a few thousand.
std::vector<double> randomLines(std::mt19937& random, int blockType) {
    std::normal_distribution<double> normal(0.0, 1.0);
    const double sigma = blockType == BLOCK_SHORT                       ? 4e4
                         : blockType >= BLOCK_WAVELET && blockType <= 6 ? 3e3
                                                                        : 1e5;
    std::vector<double> lines(1024);
    // Rounding to float here makes the later conversion for the fast path exact, so both syntheses
    // start from the same lines.
    for (double& v : lines)
        v = float(normal(random) * sigma);
    return lines;
}

} // namespace

TEST(CSDTransform, FastSynthesisMatchesTheReferenceOnEveryBlockType) {
    // All eight types occur, and in varied order, because each frame overlaps with the one before
    // and an error can sit in a single transition.
    const std::vector<int> sequence = {0, 0, 1, 3, 3, 2, 1, 7, 3, 2, 0,
                                       1, 4, 5, 6, 4, 3, 6, 5, 7, 2, 0};
    struct Config {
        int rate, channels;
    };
    for (Config config : {Config{44100, 2}, Config{22050, 1}, Config{32000, 1}}) {
        SCOPED_TRACE(config.rate);
        Decoder d(config.rate, config.channels);
        CSDState& s = d.state();
        // The reference takes its settings from the opened decoder, so both sides follow the same
        // choices for the rate.
        ReferenceSynthesis reference(s.secondLongWindow, s.wide);
        std::mt19937 random(7);
        // The overlap is kept outside the sequence loop, since it carries the tail of one frame
        // into the next.
        float overlap[512] = {};
        std::vector<float> tb(1024), out(1024);
        double worst = 0;
        for (int type : sequence) {
            std::vector<double> lines = randomLines(random, type);
            for (int i = 0; i < 1024; ++i)
                tb[size_t(i)] = float(lines[size_t(i)]);
            inverseTransform(s, type, tb.data(), overlap, out.data());
            std::vector<double> expected = reference.frame(type, lines);
            for (int i = 0; i < 1024; ++i)
                worst = std::max(worst, std::fabs(double(out[size_t(i)]) - expected[size_t(i)]));
        }
        EXPECT_LT(worst, 1.0);
    }
}

TEST(CSDTransform, FftIsTheForwardUnscaledTransform) {
    std::mt19937 random(3);
    std::uniform_real_distribution<float> u(-1, 1);
    for (int n = 2; n <= 512; n *= 2) {
        std::vector<float> z(size_t(2 * n));
        for (float& v : z)
            v = u(random);
        // fft works in place, so the input is kept for the direct sum.
        std::vector<float> in = z;
        fft(z.data(), n);
        for (int k = 0; k < n; ++k) {
            double re = 0, im = 0;
            for (int m = 0; m < n; ++m) {
                // The negative angle makes this the forward transform, and the sum is not divided
                // by n. The two lines below are the real and imaginary parts of the input times
                // cos(a) + i sin(a).
                const double a = -2 * M_PI * m * k / n;
                re += in[size_t(2 * m)] * std::cos(a) - in[size_t(2 * m + 1)] * std::sin(a);
                im += in[size_t(2 * m)] * std::sin(a) + in[size_t(2 * m + 1)] * std::cos(a);
            }
            // The tolerance grows with n, as the unscaled sums do: 2e-4 for n = 2 and about 0.05
            // for n = 512.
            EXPECT_NEAR(z[size_t(2 * k)], re, 1e-4 * n);
            EXPECT_NEAR(z[size_t(2 * k + 1)], im, 1e-4 * n);
        }
    }
}

TEST(CSDTransform, SilenceInGivesSilenceOutForEveryBlockType) {
    Decoder d(44100);
    for (int type = 0; type < 8; ++type) {
        // Every type starts from a cleared overlap, and out is filled with 1 so that a sample left
        // unwritten shows.
        float overlap[512] = {};
        std::vector<float> tb(1024, 0.0f), out(1024, 1.0f);
        inverseTransform(d.state(), type, tb.data(), overlap, out.data());
        for (float v : out)
            ASSERT_EQ(v, 0.0f) << type;
    }
}

TEST(CSDTransform, SingleFirstLineGivesTheWindowedCosine) {
    Decoder d(44100);
    float overlap[512] = {};
    std::vector<float> tb(1024, 0.0f), out(1024);
    tb[0] = 1.0f;
    inverseTransform(d.state(), BLOCK_LONG, tb.data(), overlap, out.data());
    // For line k the cosine turns with k + 0.5, here 0.5. As the overlap is zero, the output is
    // only the rising half of the 2048-sample sine window times that cosine. The step of 17 checks
    // 61 samples, at even and odd positions.
    for (int t = 0; t < 1024; t += 17) {
        const double w = std::sin(M_PI * (t + 0.5) / 2048.0);
        EXPECT_NEAR(out[size_t(t)],
                    std::sqrt(2.0) / 1024 * w * std::cos(2 * M_PI / 2048 * (t + 512.5) * 0.5),
                    1e-7);
    }
}

TEST(CSDTransform, WaveletStagesAreOrthogonal) {
    // Each tree, lines in, samples out: orthogonal, so energy is kept.
    for (int wide = 0; wide < 2; ++wide)
        for (int size : {1024, 512}) {
            Decoder d(wide ? 44100 : 22050);
            std::mt19937 random(unsigned(size + wide));
            std::normal_distribution<float> normal;
            for (int trial = 0; trial < 3; ++trial) {
                std::vector<float> v(static_cast<size_t>(size));
                double before = 0, after = 0;
                for (float& x : v) {
                    x = normal(random);
                    before += double(x) * x;
                }
                waveletSynthesis(d.state(), v.data(), size);
                for (float x : v)
                    after += double(x) * x;
                // The ratio lets one tolerance serve both sizes; a wrong coefficient or a dropped
                // sample would generally move it away from 1.
                EXPECT_NEAR(after / before, 1.0, 1e-5) << wide << " " << size;
            }
        }
}

TEST(CSDTransform, LineOfTheLastQuarterPassesThroughTheRootFilterOnly) {
    Decoder d(22050);
    std::vector<float> v(1024, 0.0f);
    // The root joins four bands of 256 lines, so the fourth starts at 3 * 256 = 768. No lower
    // stage splits that band, so a single 1 there brings out one row of the root filter as it is.
    v[768] = 1.0f;
    waveletSynthesis(d.state(), v.data(), 1024);
    const WaveletFilter& first = kWaveletFilters[kD84];
    // Line 768 is the first sample of the root's fourth band: its first boundary row.
    for (int i = 0; i < 84; ++i)
        EXPECT_NEAR(v[size_t(i)], first.rows[i], 1e-6);
    // The row has 84 coefficients, so the samples after it have to be exactly 0, not merely small.
    for (int i = 84; i < 1024; ++i)
        EXPECT_EQ(v[size_t(i)], 0.0f);
}

TEST(CSDTransform, WaveletTreesFollowTheRate) {
    // The third quarter: one 4-band stage of 64-line bands up to 40000 Hz,
    // one 2-band stage (a40/b40) of 128-line bands above; the 512-line trees
    // halve the ranges and shorten the pairs inside the two lowest quarters.
    auto find = [](const WaveletTree& tree, int start, int lines) -> const WaveletNode* {
        // Start and child size together pick out a stage. A null result means that the tree has no
        // such stage, so each one is asserted before it is used.
        for (int n = 0; n < tree.nodeCount; ++n)
            if (tree.nodes[n].start == start && tree.nodes[n].childLines == lines)
                return &tree.nodes[n];
        return nullptr;
    };
    const CSDTables& t = csdTables();
    const WaveletNode* narrow = find(t.wavelet[0][0], 512, 64);
    ASSERT_NE(narrow, nullptr);
    EXPECT_EQ(narrow->fanout, 4);
    const WaveletNode* wide = find(t.wavelet[1][0], 512, 128);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->fanout, 2);
    EXPECT_EQ(wide->filters[0], kA40);
    // In a 512-line tree the third quarter starts at 256 and holds 128 lines, hence child bands of
    // 64.
    const WaveletNode* wideHalf = find(t.wavelet[1][1], 256, 64);
    ASSERT_NE(wideHalf, nullptr);
    EXPECT_EQ(wideHalf->filters[0], kA40);
    const WaveletNode* lowest = find(t.wavelet[0][1], 0, 8);
    ASSERT_NE(lowest, nullptr);
    EXPECT_EQ(lowest->filters[0], kA10);
    EXPECT_EQ(lowest->filters[1], kB10);
    // The root is the last node in the list, and its 4 * 256 = 1024 lines span the whole block.
    const WaveletNode* root = &t.wavelet[0][0].nodes[t.wavelet[0][0].nodeCount - 1];
    EXPECT_EQ(root->start, 0);
    EXPECT_EQ(root->childLines, 256);
    EXPECT_EQ(root->fanout, 4);
}
