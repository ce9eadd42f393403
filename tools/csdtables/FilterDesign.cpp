// Two-band filters come from the orthonormal lattice: a product of rotations
// and delays is paraunitary for any angles, and the angles adding up to pi/4
// make the filter sum to sqrt(2). The stated taps and the vanishing moments
// are then a system in the free angles (square when it asks for every moment
// the taps leave room for), solved from seeded random starts until a solution
// has its largest tap where stated.
//
// The four-band bank is a product of 20 degree-one factors after the 4-point
// DCT (paraunitary, with the stated sums for any choice of their unit
// vectors) and a rotation of the three zero-sum filters. A seeded random
// search tunes it towards four equal frequency bands; a damped Gauss-Newton
// descent then meets the stated taps and the largest tap while keeping the
// bands, and a last descent on the stated values alone makes them exact.
#include "tools/csdtables/FilterDesign.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "tools/csdtables/Solver.h"

namespace csdgen {
namespace {

struct Random {
    uint64_t state = 0x2545F4914F6CDD1DULL;
    double next() // uniform in [-1, 1)
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return double(state >> 11) / double(1ULL << 52) - 1.0;
    }
};

int largestTap(const std::vector<double>& h) {
    int at = 0;
    for (int k = 1; k < int(h.size()); ++k)
        if (std::fabs(h[size_t(k)]) > std::fabs(h[size_t(at)]))
            at = k;
    return at;
}

// Scaling filter of the lattice with the given angles and a last angle that
// completes their sum to pi/4.
std::vector<double> latticeFilter(const std::vector<double>& angles) {
    double last = M_PI / 4;
    for (double a : angles)
        last -= a;
    std::vector<double> h = {std::cos(last), std::sin(last)}, g = {-std::sin(last), std::cos(last)};
    for (double a : angles) {
        const double c = std::cos(a), s = std::sin(a);
        std::vector<double> nh(h.size() + 2, 0.0), ng(h.size() + 2, 0.0);
        for (size_t i = 0; i < h.size(); ++i) {
            nh[i] += c * h[i];
            ng[i] -= s * h[i];
            nh[i + 2] += s * g[i];
            ng[i + 2] += c * g[i];
        }
        h = nh;
        g = ng;
    }
    return h;
}

using Matrix4 = std::array<std::array<double, 4>, 4>;
constexpr int kFactors = 20;
constexpr size_t kFourBandParameters = 4 * kFactors + 3;

// Four filters of 84 taps: the factors I - uu^T + z^-1 uu^T applied to the
// DCT polyphase matrix, then the last three filters rotated by three angles.
std::vector<std::vector<double>> fourBandFilters(const std::vector<double>& x) {
    std::vector<Matrix4> e(1); // polyphase coefficients E[p], E(z) = sum E[p] z^-p
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            e[0][r][c] = (c == 0 ? 0.5 : std::sqrt(0.5) * std::cos(M_PI * (2 * r + 1) * c / 8.0));
    for (int k = 0; k < kFactors; ++k) {
        std::array<double, 4> v;
        double norm = 0;
        for (int i = 0; i < 4; ++i)
            norm += x[size_t(4 * k + i)] * x[size_t(4 * k + i)];
        for (int i = 0; i < 4; ++i)
            v[size_t(i)] = x[size_t(4 * k + i)] / std::sqrt(norm);
        std::vector<Matrix4> next(e.size() + 1, Matrix4{});
        for (size_t p = 0; p < e.size(); ++p)
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c) {
                    double delayed = 0; // (u u^T E[p])[r][c]
                    for (int i = 0; i < 4; ++i)
                        delayed += v[size_t(r)] * v[size_t(i)] * e[p][size_t(i)][size_t(c)];
                    next[p][size_t(r)][size_t(c)] += e[p][size_t(r)][size_t(c)] - delayed;
                    next[p + 1][size_t(r)][size_t(c)] += delayed;
                }
        e = next;
    }
    std::vector<std::vector<double>> f(4, std::vector<double>(4 * e.size()));
    for (size_t p = 0; p < e.size(); ++p)
        for (int r = 0; r < 4; ++r)
            for (int i = 0; i < 4; ++i)
                f[size_t(i)][4 * p + size_t(r)] = e[p][size_t(r)][size_t(i)];
    // Rotations in the planes (1, 2), (1, 3), (2, 3) of the zero-sum filters.
    const int planes[3][2] = {{1, 2}, {1, 3}, {2, 3}};
    for (int k = 0; k < 3; ++k) {
        const double a = x[4 * kFactors + size_t(k)], c = std::cos(a), s = std::sin(a);
        auto& p = f[size_t(planes[k][0])];
        auto& q = f[size_t(planes[k][1])];
        for (size_t n = 0; n < p.size(); ++n) {
            const double pn = p[n], qn = q[n];
            p[n] = c * pn - s * qn;
            q[n] = s * pn + c * qn;
        }
    }
    return f;
}

// Real and imaginary parts of each filter's response outside its quarter of
// the band (with a transition margin), on a grid.
std::vector<double> stopband(const std::vector<std::vector<double>>& f) {
    std::vector<double> r;
    const int grid = 64;
    for (int g = 0; g < grid; ++g) {
        const double w = M_PI * (g + 0.5) / grid;
        for (int i = 0; i < 4; ++i) {
            if (w > M_PI * i / 4 - 0.12 && w < M_PI * (i + 1) / 4 + 0.12)
                continue;
            double re = 0, im = 0;
            for (size_t n = 0; n < f[size_t(i)].size(); ++n) {
                re += f[size_t(i)][n] * std::cos(w * double(n));
                im -= f[size_t(i)][n] * std::sin(w * double(n));
            }
            r.push_back(re / grid);
            r.push_back(im / grid);
        }
    }
    return r;
}

std::vector<double> tunedFourBand() {
    Random random;
    std::vector<double> x(kFourBandParameters, 0.0);
    for (size_t k = 0; k < 4 * kFactors; ++k)
        x[k] = random.next();
    double best = sumOfSquares(stopband(fourBandFilters(x)));
    double step = 0.5;
    for (int iter = 0; iter < 6000; ++iter) {
        auto trial = x;
        const size_t k = size_t(random.next() * 10 + 10) % kFactors;
        for (size_t i = 0; i < 4; ++i)
            trial[4 * k + i] += step * random.next();
        const double energy = sumOfSquares(stopband(fourBandFilters(trial)));
        if (energy < best) {
            best = energy;
            x = trial;
        } else if (iter % 500 == 499) {
            step *= 0.7;
        }
    }
    return x;
}

} // namespace

std::vector<double> designTwoBand(int length, const std::vector<Tap>& taps, int largest,
                                  int moments) {
    std::vector<std::vector<double>> weights(size_t(moments),
                                             std::vector<double>(size_t(length), 0.0));
    for (int p = 0; p < moments; ++p)
        for (int k = 0; k < length; ++k)
            weights[size_t(p)][size_t(k)] =
                ((k & 1) ? -1 : 1) * std::pow((k - largest) / (length / 2.0), p + 1);
    auto residuals = [&](const std::vector<double>& angles) {
        const std::vector<double> h = latticeFilter(angles);
        std::vector<double> r;
        for (auto [i, v] : taps)
            r.push_back(h[size_t(i)] - v);
        for (const auto& w : weights) {
            double m = 0;
            for (size_t k = 0; k < h.size(); ++k)
                m += w[k] * h[k];
            r.push_back(m);
        }
        return r;
    };
    Random random;
    for (int start = 0; start < 10000; ++start) {
        std::vector<double> angles(size_t(length / 2 - 1));
        for (double& a : angles)
            a = M_PI * random.next();
        if (solveLeastSquares(residuals, angles) < 1e-26 &&
            largestTap(latticeFilter(angles)) == largest)
            return latticeFilter(angles);
    }
    throw std::runtime_error("no " + std::to_string(length) + "-tap filter found");
}

std::vector<std::vector<double>> designFourBand(const std::vector<std::vector<Tap>>& taps,
                                                int largest) {
    std::vector<double> x = tunedFourBand();
    auto stated = [&](const std::vector<std::vector<double>>& f) {
        std::vector<double> r;
        for (size_t i = 0; i < 4; ++i)
            for (auto [k, v] : taps[i])
                r.push_back(f[i][size_t(k)] - v);
        const double peak =
            std::fabs(taps[0][0].first == largest ? taps[0][0].second : taps[0][1].second);
        for (size_t k = 0; k < f[0].size(); ++k)
            if (int(k) != largest)
                r.push_back(std::max(0.0, std::fabs(f[0][k]) - (peak - 0.02)));
        return r;
    };
    auto weighted = [&](const std::vector<double>& p) {
        const auto f = fourBandFilters(p);
        std::vector<double> r = stated(f);
        for (double& v : r)
            v *= 10;
        const std::vector<double> s = stopband(f);
        r.insert(r.end(), s.begin(), s.end());
        return r;
    };
    solveLeastSquares(weighted, x, 300);
    auto exact = [&](const std::vector<double>& p) { return stated(fourBandFilters(p)); };
    if (solveLeastSquares(exact, x, 300) > 1e-26)
        throw std::runtime_error("four-band bank not found");
    return fourBandFilters(x);
}

} // namespace csdgen
