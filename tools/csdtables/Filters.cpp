// Wavelet synthesis filters and their boundary rows.
//
// Two-band pairs: a is the orthonormal Daubechies scaling filter of its length
// in reverse order, b its quadrature mirror. Four-band filters: a paraunitary
// bank built as a product of degree-one factors whose unit vectors are tuned
// by a seeded random search towards four equal frequency bands; the first
// factor is the 4-point DCT, so the first filter sums to 2 and the others to 0.
//
// Boundary rows: a synthesis stage places shifted copies of each reversed
// filter wherever they fit completely; what the full-line bank would add from
// the copies that straddle an end is spanned by those copies cut off at the
// end. An orthonormal basis of that span (Gram-Schmidt in the order of the
// straddling copies) gives the rows, so the stage is an orthogonal matrix for
// every band length.
#include "tools/csdtables/Generator.h"

#include <array>
#include <cmath>
#include <complex>
#include <cstdint>
#include <stdexcept>

namespace csdgen {
namespace {

using Complex = std::complex<long double>;

std::vector<Complex> polynomialRoots(const std::vector<long double>& coeffs)  // ascending powers
{
    const int degree = int(coeffs.size()) - 1;
    std::vector<Complex> roots(degree);
    for (int i = 0; i < degree; ++i)
        roots[i] = std::pow(Complex(0.4L, 0.9L), i);
    auto eval = [&](Complex x) {
        Complex v = 0;
        for (int k = degree; k >= 0; --k)
            v = v * x + coeffs[k];
        return v / coeffs[degree];
    };
    for (int iter = 0; iter < 5000; ++iter) {
        long double change = 0;
        for (int i = 0; i < degree; ++i) {
            Complex denominator = 1;
            for (int j = 0; j < degree; ++j)
                if (j != i)
                    denominator *= roots[i] - roots[j];
            Complex step = eval(roots[i]) / denominator;
            roots[i] -= step;
            change = std::max(change, std::abs(step));
        }
        if (change < 1e-18L)
            break;
    }
    return roots;
}

long double binomial(int n, int k)
{
    long double r = 1;
    for (int i = 1; i <= k; ++i)
        r = r * (n - k + i) / i;
    return r;
}

// Minimum-phase Daubechies scaling filter with 2N taps, summing to sqrt(2).
std::vector<double> daubechies(int N)
{
    std::vector<long double> p(N);
    for (int k = 0; k < N; ++k)
        p[k] = binomial(N - 1 + k, k);
    std::vector<Complex> poly = {1};
    auto multiply = [&](Complex c0, Complex c1) {  // poly *= (c0 + c1 z^-1)
        std::vector<Complex> out(poly.size() + 1, 0);
        for (size_t i = 0; i < poly.size(); ++i) {
            out[i] += poly[i] * c0;
            out[i + 1] += poly[i] * c1;
        }
        poly = out;
    };
    for (int i = 0; i < N; ++i)
        multiply(1, 1);
    if (N > 1) {
        for (Complex y : polynomialRoots(p)) {
            Complex c = 1.0L - 2.0L * y;
            Complex z = c + std::sqrt(c * c - 1.0L);
            if (std::abs(z) > 1)
                z = 1.0L / z;
            multiply(1, -z);
        }
    }
    long double sum = 0;
    for (Complex c : poly)
        sum += c.real();
    std::vector<double> h(poly.size());
    for (size_t i = 0; i < poly.size(); ++i)
        h[i] = double(poly[i].real() * std::sqrt(2.0L) / sum);
    return h;
}

using Matrix4 = std::array<std::array<double, 4>, 4>;

// Four filters of 84 taps from 20 degree-one factors I - u u^T + z^-1 u u^T
// (or their complements I - P with P = u u^T of rank three) after the DCT.
std::vector<std::vector<double>> fourBandFilters(const std::vector<std::array<double, 4>>& u, bool rankThree)
{
    std::vector<Matrix4> e(1);  // polyphase coefficients E[p], E(z) = sum E[p] z^-p
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            e[0][r][c] = (c == 0 ? 0.5 : std::sqrt(0.5) * std::cos(M_PI * (2 * r + 1) * c / 8.0));
    for (const auto& v : u) {
        Matrix4 proj{};
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                proj[r][c] = rankThree ? (r == c) - v[r] * v[c] : v[r] * v[c];
        std::vector<Matrix4> next(e.size() + 1, Matrix4{});
        for (size_t p = 0; p < e.size(); ++p)
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c) {
                    double projected = 0;
                    for (int k = 0; k < 4; ++k)
                        projected += proj[r][k] * e[p][k][c];
                    next[p][r][c] += e[p][r][c] - projected;
                    next[p + 1][r][c] += projected;
                }
        e = next;
    }
    std::vector<std::vector<double>> f(4, std::vector<double>(4 * e.size()));
    for (size_t p = 0; p < e.size(); ++p)
        for (int r = 0; r < 4; ++r)
            for (int i = 0; i < 4; ++i)
                f[i][4 * p + r] = e[p][r][i];
    return f;
}

// Energy outside each filter's quarter of the band, with a transition margin.
double stopbandEnergy(const std::vector<std::vector<double>>& f)
{
    double total = 0;
    const int grid = 128;
    for (int g = 0; g < grid; ++g) {
        const double w = M_PI * (g + 0.5) / grid;
        for (int i = 0; i < 4; ++i) {
            const double lo = M_PI * i / 4 - 0.12, hi = M_PI * (i + 1) / 4 + 0.12;
            if (w > lo && w < hi)
                continue;
            double re = 0, im = 0;
            for (size_t n = 0; n < f[i].size(); ++n) {
                re += f[i][n] * std::cos(w * n);
                im -= f[i][n] * std::sin(w * n);
            }
            total += re * re + im * im;
        }
    }
    return total;
}

struct Random {
    uint64_t state = 0x2545F4914F6CDD1DULL;
    double next()  // uniform in [-1, 1)
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return double(state >> 11) / double(1ULL << 52) - 1.0;
    }
};

void normalise(std::array<double, 4>& v)
{
    double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2] + v[3] * v[3]);
    for (double& x : v)
        x /= n;
}

std::vector<std::vector<double>> tunedFourBand(bool rankThree)
{
    Random random;
    std::vector<std::array<double, 4>> u(20);
    for (auto& v : u) {
        for (double& x : v)
            x = random.next();
        normalise(v);
    }
    double best = stopbandEnergy(fourBandFilters(u, rankThree));
    double step = 0.5;
    for (int iter = 0; iter < 6000; ++iter) {
        auto trial = u;
        auto& v = trial[size_t(random.next() * 10 + 10) % 20];
        for (double& x : v)
            x += step * random.next();
        normalise(v);
        double energy = stopbandEnergy(fourBandFilters(trial, rankThree));
        if (energy < best) {
            best = energy;
            u = trial;
        } else if (iter % 500 == 499) {
            step *= 0.7;
        }
    }
    return fourBandFilters(u, rankThree);
}

// Synthesis column of filter h shifted by f * k, cut to [from, from + L).
std::vector<double> cutColumn(const std::vector<double>& h, int f, long k, long from)
{
    const long L = long(h.size());
    std::vector<double> out(size_t(L), 0.0);
    for (long u = 0; u < L; ++u) {
        long t = f * k + u - from;
        if (t >= 0 && t < L)
            out[size_t(t)] = h[size_t(L - 1 - u)];
    }
    return out;
}

std::vector<std::vector<double>> orthonormalBasis(const std::vector<std::vector<double>>& vectors)
{
    std::vector<std::vector<double>> basis;
    for (std::vector<double> v : vectors) {
        for (int pass = 0; pass < 2; ++pass)
            for (const auto& b : basis) {
                double dot = 0;
                for (size_t i = 0; i < v.size(); ++i)
                    dot += v[i] * b[i];
                for (size_t i = 0; i < v.size(); ++i)
                    v[i] -= dot * b[i];
            }
        double norm = 0;
        for (double x : v)
            norm += x * x;
        if (norm < 1e-12)
            continue;
        norm = std::sqrt(norm);
        for (double& x : v)
            x /= norm;
        basis.push_back(v);
    }
    return basis;
}

// Boundary rows for the filters of one stage (interior column u of filter h
// holds h[L-1-u]); leads and trails per filter as the format states.
void boundaryRows(std::vector<Filter*> filters, int f)
{
    const long L = long(filters[0]->taps.size());
    const long shifts = L / f - 1;
    std::vector<std::vector<double>> left, right;
    for (long k = -1; k >= -shifts; --k)
        for (Filter* h : filters)
            left.push_back(cutColumn(h->taps, f, k, 0));
    // An end at sample T = f * M: copies with f k + L > T straddle it.
    const long M = 4 * L;
    for (long k = M - L / f + 1; k < M; ++k)
        for (Filter* h : filters)
            right.push_back(cutColumn(h->taps, f, k, f * M - L));
    std::vector<std::vector<double>> leftBasis = orthonormalBasis(left);
    std::vector<std::vector<double>> rightBasis = orthonormalBasis(right);
    size_t leads = 0, trails = 0;
    for (Filter* h : filters) {
        leads += size_t(h->lead);
        trails += size_t(h->trail);
    }
    if (leftBasis.size() != leads || rightBasis.size() != trails)
        throw std::runtime_error("boundary dimension " + std::to_string(leftBasis.size()) + "/" +
                                 std::to_string(rightBasis.size()) + " for " + filters[0]->name);
    size_t l = 0, r = 0;
    for (Filter* h : filters) {
        h->rows.clear();
        for (int j = 0; j < h->lead; ++j)
            h->rows.push_back(leftBasis[l++]);
        for (int j = 0; j < h->trail; ++j)
            h->rows.push_back(rightBasis[r++]);
    }
}

std::vector<double> reversed(const std::vector<double>& v)
{
    return std::vector<double>(v.rbegin(), v.rend());
}

std::vector<double> mirror(const std::vector<double>& a)
{
    const size_t L = a.size();
    std::vector<double> b(L);
    for (size_t k = 0; k < L; ++k)
        b[k] = ((k & 1) ? 1.0 : -1.0) * a[L - 1 - k];
    return b;
}

}  // namespace

std::vector<Filter> buildFilters()
{
    std::vector<Filter> out = {
        {"a84", 16, 4, {}, {}}, {"b84", 16, 4, {}, {}}, {"c84", 13, 7, {}, {}}, {"d84", 15, 5, {}, {}},
        {"a40", 11, 8, {}, {}}, {"b40", 8, 11, {}, {}}, {"a20", 5, 4, {}, {}}, {"b20", 4, 5, {}, {}},
        {"a10", 1, 3, {}, {}},  {"b10", 3, 1, {}, {}},
    };
    for (int pair = 0; pair < 3; ++pair) {
        const int taps = 40 >> pair;
        Filter& a = out[size_t(4 + 2 * pair)];
        Filter& b = out[size_t(5 + 2 * pair)];
        a.taps = reversed(daubechies(taps / 2));
        b.taps = mirror(a.taps);
        boundaryRows({&a, &b}, 2);
    }
    // The degree of the four-band bank decides how the boundary rows divide
    // between the two ends; take the construction that gives 60 and 20.
    for (bool rankThree : {true, false}) {
        std::vector<std::vector<double>> f = tunedFourBand(rankThree);
        for (int i = 0; i < 4; ++i)
            out[size_t(i)].taps = f[size_t(i)];
        try {
            boundaryRows({&out[0], &out[1], &out[2], &out[3]}, 4);
            return out;
        } catch (const std::runtime_error&) {
            if (!rankThree)
                throw;
        }
    }
    return out;
}

}  // namespace csdgen
