/*
 * Minimises a sum of squared residuals by repeated damped linear steps. solveLeastSquares takes a
 * numeric Jacobian at the current point, has dampedStep turn it and the residuals into a step
 * through solveLinear, and keeps the step only if the sum of squares falls. A rejected step raises
 * the damping and is tried again from the same point, so the caller's x never gets a worse sum
 * than it came with.
 */
#include "tools/csdtables/Solver.h"

#include <cmath>
#include <cstddef>

namespace csdgen {
namespace {

// Uses central differences, so f is called twice per unknown. m must be the number of residuals f
// returns.
Matrix jacobian(const Residuals& f, const std::vector<double>& x, size_t m) {
    Matrix j(m, std::vector<double>(x.size()));
    std::vector<double> probe = x;
    for (size_t c = 0; c < x.size(); ++c) {
        // The step grows with x[c] but is at least 1e-7: it is 1e-7 at x = 0.5 and 1e-5 at x =
        // 100.
        const double h = 1e-7 * std::max(1.0, std::fabs(x[c]));
        probe[c] = x[c] + h;
        const std::vector<double> up = f(probe);
        probe[c] = x[c] - h;
        const std::vector<double> down = f(probe);
        probe[c] = x[c];
        for (size_t r = 0; r < m; ++r)
            j[r][c] = (up[r] - down[r]) / (2 * h);
    }
    return j;
}

} // namespace

std::vector<double> solveLinear(Matrix a, std::vector<double> b) {
    const size_t n = b.size();
    for (size_t c = 0; c < n; ++c) {
        size_t pivot = c;
        for (size_t r = c + 1; r < n; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c]))
                pivot = r;
        std::swap(a[c], a[pivot]);
        std::swap(b[c], b[pivot]);
        for (size_t r = c + 1; r < n; ++r) {
            const double factor = a[r][c] / a[c][c];
            for (size_t k = c; k < n; ++k)
                a[r][k] -= factor * a[c][k];
            b[r] -= factor * b[c];
        }
    }
    std::vector<double> x(n);
    // The test comes before the decrement, so the unsigned c runs from n - 1 down to 0 without
    // wrapping.
    for (size_t c = n; c-- > 0;) {
        double v = b[c];
        for (size_t k = c + 1; k < n; ++k)
            v -= a[c][k] * x[k];
        x[c] = v / a[c][c];
    }
    return x;
}

namespace {

// Step of smallest norm for J d = -r with damping: d = -J^T (J J^T + l I)^-1 r
// when there are fewer residuals than unknowns, else -(J^T J + l I)^-1 J^T r.
std::vector<double> dampedStep(const Matrix& j, const std::vector<double>& r, double lambda) {
    const size_t m = r.size(), n = j.front().size();
    // The smaller system is solved: 3 residuals in 10 unknowns need a 3 x 3 matrix, not a 10 x 10
    // one.
    const bool wide = m < n;
    const size_t size = wide ? m : n;
    Matrix a(size, std::vector<double>(size, 0.0));
    std::vector<double> rhs(size, 0.0);
    for (size_t p = 0; p < size; ++p) {
        for (size_t q = 0; q < size; ++q)
            for (size_t k = 0; k < (wide ? n : m); ++k)
                a[p][q] += wide ? j[p][k] * j[q][k] : j[k][p] * j[k][q];
        // Damping keeps the matrix regular even if J has dependent rows or columns; more of it
        // also shortens the step.
        a[p][p] += lambda;
        if (wide)
            rhs[p] = -r[p];
        else
            for (size_t k = 0; k < m; ++k)
                rhs[p] -= j[k][p] * r[k];
    }
    const std::vector<double> y = solveLinear(a, rhs);
    if (!wide)
        return y;
    std::vector<double> d(n, 0.0);
    for (size_t k = 0; k < n; ++k)
        for (size_t p = 0; p < m; ++p)
            d[k] += j[p][k] * y[p];
    return d;
}

} // namespace

double sumOfSquares(const std::vector<double>& r) {
    double s = 0;
    for (double v : r)
        s += v * v;
    return s;
}

double solveLeastSquares(const Residuals& f, std::vector<double>& x, int iterations) {
    std::vector<double> r = f(x);
    double cost = sumOfSquares(r);
    double lambda = 1e-6;
    for (int it = 0; it < iterations && cost > 1e-30; ++it) {
        const Matrix j = jacobian(f, x, r.size());
        bool improved = false;
        for (int tries = 0; tries < 30 && !improved; ++tries) {
            const std::vector<double> d = dampedStep(j, r, lambda);
            std::vector<double> trial = x;
            for (size_t k = 0; k < x.size(); ++k)
                trial[k] += d[k];
            const std::vector<double> rt = f(trial);
            const double ct = sumOfSquares(rt);
            // A NaN sum fails this test too, so such a step is rejected.
            if (ct < cost) {
                x = trial;
                r = rt;
                cost = ct;
                lambda = std::max(lambda * 0.2, 1e-15);
                improved = true;
            } else {
                lambda *= 10;
            }
        }
        if (!improved)
            break;
    }
    return cost;
}

} // namespace csdgen
