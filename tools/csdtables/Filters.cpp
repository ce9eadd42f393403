// Wavelet synthesis filters and their boundary rows.
//
// Two-band pairs: a is an orthonormal scaling filter, b its quadrature mirror;
// a10 is the 10-tap Daubechies filter in reverse order, a20 and a40 are
// designed (FilterDesign.cpp) to their stated taps with as many vanishing
// moments as those leave. Four-band filters: a paraunitary bank designed to
// its stated taps.
//
// Boundary rows: a synthesis stage places shifted copies of each reversed
// filter wherever they fit completely; what the full-line bank would add from
// the copies that straddle an end is spanned by those copies cut off at the
// end. An orthonormal basis of that span (Gram-Schmidt in the order of the
// straddling copies) gives the rows, so the stage is an orthogonal matrix for
// every band length. A stated first row is met by choosing, within that span,
// the unit vector closest to the first Gram-Schmidt vector that begins with
// the stated values, and orthonormalising the span after it.
#include "tools/csdtables/Generator.h"

#include <cmath>
#include <complex>
#include <stdexcept>

#include "tools/csdtables/FilterDesign.h"
#include "tools/csdtables/Solver.h"

namespace csdgen {
namespace {

using Complex = std::complex<long double>;

std::vector<Complex> polynomialRoots(const std::vector<long double>& coeffs) // ascending powers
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

long double binomial(int n, int k) {
    long double r = 1;
    for (int i = 1; i <= k; ++i)
        r = r * (n - k + i) / i;
    return r;
}

// Minimum-phase Daubechies scaling filter with 2N taps, summing to sqrt(2).
std::vector<double> daubechies(int N) {
    std::vector<long double> p(N);
    for (int k = 0; k < N; ++k)
        p[k] = binomial(N - 1 + k, k);
    std::vector<Complex> poly = {1};
    auto multiply = [&](Complex c0, Complex c1) { // poly *= (c0 + c1 z^-1)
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

// Synthesis column of filter h shifted by f * k, cut to [from, from + L).
std::vector<double> cutColumn(const std::vector<double>& h, int f, long k, long from) {
    const long L = long(h.size());
    std::vector<double> out(size_t(L), 0.0);
    for (long u = 0; u < L; ++u) {
        long t = f * k + u - from;
        if (t >= 0 && t < L)
            out[size_t(t)] = h[size_t(L - 1 - u)];
    }
    return out;
}

std::vector<std::vector<double>> orthonormalBasis(const std::vector<std::vector<double>>& vectors) {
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

// The unit vector of the span of basis that begins with the stated values and
// lies closest to basis[0]; basis is orthonormal.
std::vector<double> statedFirstRow(const std::vector<std::vector<double>>& basis,
                                   const std::vector<double>& stated) {
    const size_t n = stated.size(), d = basis.size();
    Matrix gram(n, std::vector<double>(n, 0.0)); // A A^T, A[i][j] = basis[j][i]
    for (size_t i = 0; i < n; ++i)
        for (size_t k = 0; k < n; ++k)
            for (size_t j = 0; j < d; ++j)
                gram[i][k] += basis[j][i] * basis[j][k];
    auto rowSpace = [&](const std::vector<double>& rhs) { // A^T (A A^T)^-1 rhs
        const std::vector<double> y = solveLinear(gram, rhs);
        std::vector<double> c(d, 0.0);
        for (size_t j = 0; j < d; ++j)
            for (size_t i = 0; i < n; ++i)
                c[j] += basis[j][i] * y[i];
        return c;
    };
    const std::vector<double> particular = rowSpace(stated);
    std::vector<double> first(n);
    for (size_t i = 0; i < n; ++i)
        first[i] = basis[0][i];
    std::vector<double> free = rowSpace(first); // then e0 minus its row-space part
    double particularNorm = 0, freeNorm = 0;
    for (size_t j = 0; j < d; ++j) {
        free[j] = (j == 0) - free[j];
        particularNorm += particular[j] * particular[j];
        freeNorm += free[j] * free[j];
    }
    if (particularNorm > 1)
        throw std::runtime_error("stated boundary row is not in the span");
    const double beta = std::sqrt((1 - particularNorm) / freeNorm);
    std::vector<double> row(basis[0].size(), 0.0);
    for (size_t j = 0; j < d; ++j)
        for (size_t i = 0; i < row.size(); ++i)
            row[i] += (particular[j] + beta * free[j]) * basis[j][i];
    return row;
}

// Boundary rows for the filters of one stage (interior column u of filter h
// holds h[L-1-u]); leads and trails per filter as the format states. The
// first filter's row 0 begins with firstRow when that is given.
void boundaryRows(std::vector<Filter*> filters, int f, const std::vector<double>& firstRow = {}) {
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
    if (!firstRow.empty()) {
        leftBasis.insert(leftBasis.begin(), statedFirstRow(leftBasis, firstRow));
        leftBasis = orthonormalBasis(leftBasis);
    }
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

// Vanishing moments beyond the first that the stated taps leave room for (the
// 20-tap filter: all of them) or that the design reaches (the 40-tap filter).
constexpr int kA20Moments = 6;
constexpr int kA40Moments = 9;

std::vector<double> reversed(const std::vector<double>& v) {
    return std::vector<double>(v.rbegin(), v.rend());
}

std::vector<double> mirror(const std::vector<double>& a) {
    const size_t L = a.size();
    std::vector<double> b(L);
    for (size_t k = 0; k < L; ++k)
        b[k] = ((k & 1) ? 1.0 : -1.0) * a[L - 1 - k];
    return b;
}

} // namespace

std::vector<Filter> buildFilters() {
    std::vector<Filter> out = {
        {"a84", 16, 4, {}, {}}, {"b84", 16, 4, {}, {}}, {"c84", 13, 7, {}, {}},
        {"d84", 15, 5, {}, {}}, {"a40", 11, 8, {}, {}}, {"b40", 8, 11, {}, {}},
        {"a20", 5, 4, {}, {}},  {"b20", 4, 5, {}, {}},  {"a10", 1, 3, {}, {}},
        {"b10", 3, 1, {}, {}},
    };
    out[4].taps = designTwoBand(40, {{0, -1.744546e-6}, {16, 0.6578188}}, 16, kA40Moments);
    out[6].taps =
        designTwoBand(20, {{0, -0.001441696}, {8, 0.6843251}, {19, 0.0002453756}}, 8, kA20Moments);
    out[8].taps = reversed(daubechies(5));
    for (size_t a = 4; a < 10; a += 2) {
        out[a + 1].taps = mirror(out[a].taps);
        boundaryRows({&out[a], &out[a + 1]}, 2);
    }
    const std::vector<std::vector<double>> bank =
        designFourBand({{{0, -0.003834606}, {15, 0.4997308}},
                        {{0, 0.0027154}, {19, -0.4710662}},
                        {{0, -0.004346762}, {30, 0.3010809}},
                        {{0, -0.0008804814}, {23, 0.5056971}}},
                       15);
    for (size_t i = 0; i < 4; ++i)
        out[i].taps = bank[i];
    boundaryRows({&out[0], &out[1], &out[2], &out[3]}, 4, {-0.1069058, 0.0946622, 0.3175796});
    return out;
}

} // namespace csdgen
