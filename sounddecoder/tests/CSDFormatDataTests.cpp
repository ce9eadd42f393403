// The generated format data meets what the format states about it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "sounddecoder/CSDFormatData.h"

using namespace csd;

namespace {

// Every code of a tree as a bit string, keyed by leaf value.
std::map<uint32_t, std::string> codesOf(int book) {
    std::map<uint32_t, std::string> codes;
    const uint32_t* w = kCodeTrees[book].words;
    auto walk = [&](auto&& self, int node, const std::string& path) -> void {
        // Bit 16 marks an inner node. Its 1 branch is the next word and its 0 branch lies the low
        // 16 bits further on, so the tree is stored in preorder; a leaf is its bare value.
        if (!(w[node] & 0x10000u)) {
            // emplace() keeps the first entry and reports false when two paths end in the same
            // value, which would also make the leaf count too small.
            EXPECT_TRUE(codes.emplace(w[node], path).second) << "leaf twice in book " << book;
            return;
        }
        self(self, node + 1, path + "1");
        self(self, node + int(w[node] & 0xFFFFu), path + "0");
    };
    walk(walk, 0, "");
    return codes;
}

// Packs four values as two's complement nibbles, the first in the highest: quad(1, -1, 0, 0) is
// 0x1F00.
uint32_t quad(int a, int b, int c, int d) {
    return uint32_t((a & 15) << 12 | (b & 15) << 8 | (c & 15) << 4 | (d & 15));
}

// Seven bits each, with bits 7 and 15 clear: pair(0, -1) is 0x007F and pair(-1, 0) is 0x7F00.
uint32_t pair(int a, int b) {
    return uint32_t((a & 0x7F) << 8 | (b & 0x7F));
}

// Flipping the sign bit and subtracting its weight extends the sign: 15 gives 7 - 8 = -1 and 8
// gives 0 - 8 = -8. The mask lets callers pass a value with higher bits still set.
int signed4(uint32_t v) {
    return int((v & 15) ^ 8) - 8;
}
int signed7(uint32_t v) {
    return int((v & 0x7F) ^ 0x40) - 0x40;
}

} // namespace

TEST(CSDFormatData, CodeTreesHaveTheStatedShape) {
    struct Row {
        int book, range, leaves, words, shortest, longest, zeroLength;
    };
    // Leaves follow from the range r. Books 1 to 8 hold the quads with an even sum, ((2r + 1)^4 +
    // 1) / 2, so r = 1 gives 41; books 9 to 15 hold the pairs, (2r + 1)^2, so r = 5 gives 121.
    // Words are twice the leaves less one, as in a full binary tree: 2 * 41 - 1 = 81.
    const Row rows[] = {
        {1, 1, 41, 81, 1, 9, 1},        {2, 1, 41, 81, 3, 7, 3},
        {3, 2, 313, 625, 1, 17, 1},     {4, 2, 313, 625, 4, 14, 4},
        {5, 3, 1201, 2401, 1, 18, 1},   {6, 3, 1201, 2401, 7, 17, 7},
        {7, 4, 3281, 6561, 1, 17, 1},   {8, 4, 3281, 6561, 6, 16, 11},
        {9, 5, 121, 241, 1, 13, 1},     {10, 5, 121, 241, 5, 9, 6},
        {11, 7, 225, 449, 2, 12, 2},    {12, 10, 441, 881, 2, 14, 2},
        {13, 12, 625, 1249, 1, 16, 1},  {14, 13, 729, 1457, 1, 14, 1},
        {15, 16, 1089, 2177, 2, 17, 2}, {16, 60, 121, 241, 2, 21, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.book);
        EXPECT_EQ(kCodeTrees[r.book].count, r.words);
        auto codes = codesOf(r.book);
        ASSERT_EQ(int(codes.size()), r.leaves);
        size_t shortest = 99, longest = 0;
        for (auto& [leaf, code] : codes) {
            shortest = std::min(shortest, code.size());
            longest = std::max(longest, code.size());
            if (r.book <= 8) {
                int v[4], sum = 0;
                for (int k = 0; k < 4; ++k) {
                    v[k] = signed4(leaf >> (12 - 4 * k));
                    EXPECT_LE(std::abs(v[k]), r.range);
                    sum += v[k];
                }
                // An odd sum leaves 1 or -1 here, so the check holds for negative sums too.
                EXPECT_EQ(sum % 2, 0) << "odd sum in book " << r.book;
                EXPECT_EQ(leaf & 0xFFFF0000u, 0u);
            } else if (r.book <= 15) {
                EXPECT_EQ(leaf & 0x8080u, 0u);
                EXPECT_LE(std::abs(signed7(leaf >> 8)), r.range);
                EXPECT_LE(std::abs(signed7(leaf)), r.range);
            } else {
                EXPECT_LE(leaf, 120u);
            }
        }
        EXPECT_EQ(int(shortest), r.shortest);
        EXPECT_EQ(int(longest), r.longest);
        // The leaf whose code length is checked: packed zeros in books 1 to 15, but 60 in book 16,
        // the middle of its values 0 to 120.
        const uint32_t zero = r.book <= 8 ? 0 : r.book <= 15 ? 0 : 60;
        EXPECT_EQ(int(codes.at(zero).size()), r.zeroLength);
    }
}

TEST(CSDFormatData, TellingCodesAreAsStated) {
    struct Code {
        int book;
        uint32_t leaf;
        const char* bits;
    };
    // These strings pin down the branch order, which the shape test cannot: with the 1 and 0
    // branches swapped, counts and code lengths would stay the same.
    const Code stated[] = {
        {1, quad(0, 0, 0, 0), "0"},
        {1, quad(1, -1, 0, 0), "11010"},
        {1, quad(1, 1, 0, 0), "11110"},
        {1, quad(0, 0, 1, 1), "100010"},
        {9, pair(0, 0), "0"},
        {9, pair(1, 0), "1110"},
        {9, pair(0, 1), "1111"},
        {9, pair(-1, 0), "10000"},
        {15, pair(0, 0), "00"},
        {15, pair(0, -1), "01000"},
        {15, pair(0, 1), "01010"},
        {15, pair(1, 0), "01011"},
        {16, 60, "00"},
        {16, 59, "010"},
        {16, 61, "100"},
        {16, 58, "110"},
        {16, 62, "1010"},
        {16, 57, "1110"},
        {16, 63, "01100"},
        {16, 56, "01110"},
        {16, 64, "11110"},
        {16, 55, "11111"},
    };
    for (const Code& c : stated)
        EXPECT_EQ(codesOf(c.book).at(c.leaf), c.bits) << "book " << c.book;
}

TEST(CSDFormatData, WindowsMeetTheirStatedValuesAndArePowerComplementary) {
    const std::pair<int, double> longValues[] = {
        {0, 1.275480e-8}, {1, 1.996035e-7}, {2, 7.416701e-7}, {255, 0.2829111},
        {511, 0.7065009}, {512, 0.7077121}, {767, 0.9585122}, {1023, 1.0}};
    // The tolerance is relative, as the values range from about 1e-8 to 1; a fixed one would pass
    // almost any tiny entry.
    for (auto [i, v] : longValues)
        EXPECT_NEAR(kSecondLongWindow[i], v, v * 1e-6) << i;
    // Entry i pairs with its mirror 1023 - i, so half the indices cover the table. For 511 and 512
    // the squares are 0.49914 and 0.50086.
    for (int i = 0; i < 512; ++i)
        EXPECT_NEAR(double(kSecondLongWindow[i]) * kSecondLongWindow[i] +
                        double(kSecondLongWindow[1023 - i]) * kSecondLongWindow[1023 - i],
                    1.0, 1e-7);
    const std::pair<int, double> shortValues[] = {
        {0, 1.320684e-12}, {10, 1.622449e-12}, {20, 1.230347e-7}, {32, 3.684612e-4},
        {48, 0.0879653},   {63, 0.6850244},    {64, 0.7285186},   {80, 0.9975379},
        {96, 0.9999996},   {127, 1.000001}};
    for (auto [i, v] : shortValues)
        EXPECT_NEAR(kShortWindow[i], v, v * 1e-6) << i;
    // Looser than for the long window, because the short table's values stray further: entry 127
    // is 1.000001, and its square alone is 2e-6 above 1.
    for (int i = 0; i < 64; ++i)
        EXPECT_NEAR(double(kShortWindow[i]) * kShortWindow[i] +
                        double(kShortWindow[127 - i]) * kShortWindow[127 - i],
                    1.0, 3.1e-6);
}

TEST(CSDFormatData, FiltersAreOrthonormalWithTheirSumsMirrorsAndLargestTaps) {
    struct Row {
        int index, length, lead, trail, fanout;
        double sum;
        int largest;
    };
    const double r2 = std::sqrt(2.0);
    // The sum is the square root of the fan-out for the first filter of a bank, 2 for four bands
    // and r2 for two, and 0 for the others. A largest of -1 means that the position is not
    // checked.
    const Row rows[] = {{kA84, 84, 16, 4, 4, 2, 15},  {kB84, 84, 16, 4, 4, 0, -1},
                        {kC84, 84, 13, 7, 4, 0, -1},  {kD84, 84, 15, 5, 4, 0, -1},
                        {kA40, 40, 11, 8, 2, r2, 16}, {kB40, 40, 8, 11, 2, 0, -1},
                        {kA20, 20, 5, 4, 2, r2, 8},   {kB20, 20, 4, 5, 2, 0, -1},
                        {kA10, 10, 1, 3, 2, r2, 7},   {kB10, 10, 3, 1, 2, 0, -1}};
    for (const Row& r : rows) {
        const WaveletFilter& f = kWaveletFilters[r.index];
        SCOPED_TRACE(r.index);
        EXPECT_EQ(f.length, r.length);
        EXPECT_EQ(f.lead, r.lead);
        EXPECT_EQ(f.trail, r.trail);
        double sum = 0;
        int largest = 0;
        for (int k = 0; k < f.length; ++k) {
            sum += f.taps[k];
            if (std::fabs(f.taps[k]) > std::fabs(f.taps[largest]))
                largest = k;
        }
        EXPECT_NEAR(sum, r.sum, 1e-12);
        if (r.largest >= 0) {
            EXPECT_EQ(largest, r.largest);
        }
        // Unit energy, and orthogonal to its own shifts by the fan-out and to
        // those of the other filters of its bank.
        const int bank = r.fanout == 4 ? kA84 : r.index & ~1;
        // In a two-band bank the first filter has an even index, so clearing the low bit finds it
        // from either one. Only shifts one way are tried here; the other way comes up when the
        // outer loop reaches the other filter.
        for (int other = bank; other < bank + r.fanout; ++other)
            for (int shift = 0; shift < f.length; shift += r.fanout) {
                double dot = 0;
                for (int k = 0; k + shift < f.length; ++k)
                    dot += f.taps[k + shift] * kWaveletFilters[other].taps[k];
                EXPECT_NEAR(dot, other == r.index && shift == 0 ? 1.0 : 0.0, 1e-12)
                    << other << " " << shift;
            }
    }
    // The second filter of a two-band bank is the first one backwards with alternating signs,
    // minus at even k. With length 10, tap 2 of the second is minus tap 7 of the first.
    for (int a : {kA40, kA20, kA10}) {
        const WaveletFilter& fa = kWaveletFilters[a];
        const WaveletFilter& fb = kWaveletFilters[a + 1];
        for (int k = 0; k < fa.length; ++k)
            EXPECT_DOUBLE_EQ(fb.taps[k], ((k & 1) ? 1.0 : -1.0) * fa.taps[fa.length - 1 - k]);
    }
}

namespace {

// A value printed with its digits: met when it rounds to them.
void expectPrinted(double actual, const std::string& printed) {
    const size_t dot = printed.find('.');
    const size_t e = printed.find('e');
    const int decimals =
        dot == std::string::npos ? 0 : int((e == std::string::npos ? printed.size() : e) - dot - 1);
    const int exponent = e == std::string::npos ? 0 : std::stoi(printed.substr(e + 1));
    // Half a unit of the last printed digit: 0.7243085 has seven decimals, so 0.5e-7; -1.744546e-6
    // has six and exponent -6, so 0.5e-12.
    EXPECT_NEAR(actual, std::stod(printed), 0.5 * std::pow(10.0, exponent - decimals)) << printed;
}

} // namespace

TEST(CSDFormatData, FiltersAndBoundaryRowsMeetEveryTellingValue) {
    struct Telling {
        int filter, tap;
        const char* value;
    };
    const Telling taps[] = {
        {kA10, 0, "0.0033357"},     {kA10, 7, "0.7243085"},    {kA10, 8, "0.6038293"},
        {kA10, 9, "0.1601024"},     {kA20, 0, "-0.001441696"}, {kA20, 8, "0.6843251"},
        {kA20, 19, "0.0002453756"}, {kA40, 0, "-1.744546e-6"}, {kA40, 16, "0.6578188"},
        {kA84, 0, "-0.003834606"},  {kA84, 15, "0.4997308"},   {kB84, 0, "0.0027154"},
        {kB84, 19, "-0.4710662"},   {kC84, 0, "-0.004346762"}, {kC84, 30, "0.3010809"},
        {kD84, 0, "-0.0008804814"}, {kD84, 23, "0.5056971"}};
    for (const Telling& t : taps)
        expectPrinted(kWaveletFilters[t.filter].taps[t.tap], t.value);
    const char* a84Row0[] = {"-0.1069058", "0.0946622", "0.3175796"};
    for (int i = 0; i < 3; ++i)
        expectPrinted(kWaveletFilters[kA84].rows[i], a84Row0[i]);
    const char* a10Row0[] = {"0.9275665",  "0.1772743",  "-0.3102885", "-0.0412935", "0.0993399",
                             "-0.0079930", "-0.0161112", "0.0042718",  "0",          "0"};
    for (int i = 0; i < 10; ++i)
        expectPrinted(kWaveletFilters[kA10].rows[i], a10Row0[i]);
}

TEST(CSDFormatData, TwoBandFiltersHaveTheirVanishingMoments) {
    // Moments of the mirror filter: a10 five (Daubechies), a20 seven (all that
    // its three stated taps leave), a40 ten.
    for (auto [filter, moments] : {std::pair{kA10, 5}, {kA20, 7}, {kA40, 10}}) {
        const WaveletFilter& f = kWaveletFilters[filter];
        for (int p = 0; p < moments; ++p) {
            double m = 0;
            // k is divided by the length to keep the powers from growing, as 39^9 would swamp the
            // tolerance; the scaling does not change whether a moment is zero. For p = 0, pow(0,
            // 0) is 1, so tap 0 counts.
            for (int k = 0; k < f.length; ++k)
                m += ((k & 1) ? -1 : 1) * std::pow(double(k) / f.length, p) * f.taps[k];
            EXPECT_NEAR(m, 0.0, 1e-12) << filter << " " << p;
        }
    }
}

TEST(CSDFormatData, BoundaryRowsCompleteEveryStageToAnOrthogonalMatrix) {
    // The stage of a bank with K samples per band, as the columns of an
    // f x K square matrix: boundary rows at both ends, shifted reversed
    // filters between. Orthonormal columns make synthesis after analysis exact.
    struct Bank {
        int first, fanout;
        std::vector<int> sizes;
    };
    const Bank banks[] = {{kA84, 4, {32, 64, 256}},
                          {kA40, 2, {32, 64, 128}},
                          {kA20, 2, {16, 32}},
                          {kA10, 2, {8, 16}}};
    for (const Bank& b : banks)
        for (int K : b.sizes) {
            SCOPED_TRACE(std::to_string(b.first) + " " + std::to_string(K));
            const int n = b.fanout * K;
            std::vector<std::vector<double>> columns;
            // Each column is what stage() adds for one sample of 1, so this layout must follow
            // that function. The fanout * K columns have as many rows, which makes the matrix
            // square and its transpose the inverse.
            for (int c = 0; c < b.fanout; ++c) {
                const WaveletFilter& h = kWaveletFilters[b.first + c];
                const int L = h.length;
                for (int j = 0; j < K; ++j) {
                    std::vector<double> col(size_t(n), 0.0);
                    if (j < h.lead) {
                        for (int i = 0; i < L; ++i)
                            col[size_t(i)] = h.rows[j * L + i];
                    } else if (j >= K - h.trail) {
                        // The first trail sample, j = K - trail, takes the row just after the lead
                        // rows, and its weights end at the last output.
                        for (int i = 0; i < L; ++i)
                            col[size_t(n - L + i)] = h.rows[(h.lead + j - (K - h.trail)) * L + i];
                    } else {
                        for (int u = 0; u < L; ++u)
                            col[size_t(b.fanout * (j - h.lead) + u)] = h.taps[L - 1 - u];
                    }
                    columns.push_back(col);
                }
            }
            // Only the worst deviation is kept: with n = 1024 there are 524800 pairs, too many for
            // a check each.
            double worst = 0;
            for (size_t p = 0; p < columns.size(); ++p)
                for (size_t q = p; q < columns.size(); ++q) {
                    double dot = 0;
                    for (int i = 0; i < n; ++i)
                        dot += columns[p][size_t(i)] * columns[q][size_t(i)];
                    worst = std::max(worst, std::fabs(dot - (p == q)));
                }
            EXPECT_LT(worst, 1e-12);
        }
}
