// The second long window and the short window.
//
// Both are power-complementary windows w[i] = sin(theta_i), w[n-1-i] =
// cos(theta_i), with theta a monotone cubic through the angles that the
// format's stated sample values fix. Stated values that are not exactly
// power-complementary (the short window exceeds 1 slightly) are written as
// stated afterwards; they stay within the format's tolerance.
#include "tools/csdtables/Generator.h"

#include <cmath>
#include <stdexcept>
#include <utility>

namespace csdgen {
namespace {

// Fritsch-Carlson monotone cubic through (x, y), evaluated at 0 .. count-1.
std::vector<double> monotoneCubic(const std::vector<std::pair<double, double>>& knots, int count) {
    const size_t n = knots.size();
    std::vector<double> slope(n - 1), tangent(n);
    for (size_t k = 0; k + 1 < n; ++k)
        slope[k] = (knots[k + 1].second - knots[k].second) / (knots[k + 1].first - knots[k].first);
    tangent[0] = slope[0];
    tangent[n - 1] = slope[n - 2];
    for (size_t k = 1; k + 1 < n; ++k)
        tangent[k] =
            (slope[k - 1] * slope[k] <= 0) ? 0.0 : 2.0 / (1.0 / slope[k - 1] + 1.0 / slope[k]);
    std::vector<double> out(count);
    size_t k = 0;
    for (int i = 0; i < count; ++i) {
        while (k + 2 < n && i > knots[k + 1].first)
            ++k;
        const double h = knots[k + 1].first - knots[k].first;
        const double t = (i - knots[k].first) / h;
        const double t2 = t * t, t3 = t2 * t;
        out[i] = (2 * t3 - 3 * t2 + 1) * knots[k].second + (t3 - 2 * t2 + t) * h * tangent[k] +
                 (-2 * t3 + 3 * t2) * knots[k + 1].second + (t3 - t2) * h * tangent[k + 1];
    }
    return out;
}

std::vector<double> fromAngles(const std::vector<double>& theta) {
    const size_t half = theta.size();
    std::vector<double> w(2 * half);
    for (size_t i = 0; i < half; ++i) {
        w[i] = std::sin(theta[i]);
        w[2 * half - 1 - i] = std::cos(theta[i]);
    }
    return w;
}

} // namespace

std::vector<double> buildSecondLongWindow() {
    const std::vector<std::pair<double, double>> knots = {
        {0, std::atan2(1.275480e-8, 1.0)}, {1, std::asin(1.996035e-7)},
        {2, std::asin(7.416701e-7)},       {255, std::asin(0.2829111)},
        {256, std::acos(0.9585122)},       {511, std::atan2(0.7065009, 0.7077121)},
    };
    std::vector<double> w = fromAngles(monotoneCubic(knots, 512));
    for (int i = 0; i < 1024; ++i)
        if (!(w[i] >= 0 && w[i] <= 1))
            throw std::runtime_error("second long window out of range");
    return w;
}

std::vector<double> buildShortWindow() {
    const std::vector<std::pair<double, double>> knots = {
        {0, std::atan2(1.320684e-12, 1.000001)},
        {10, std::asin(1.622449e-12)},
        {20, std::asin(1.230347e-7)},
        {32, std::asin(3.684612e-4)},
        {47, std::acos(0.9975379)},
        {48, std::asin(0.0879653)},
        {63, std::atan2(0.6850244, 0.7285186)},
    };
    std::vector<double> s = fromAngles(monotoneCubic(knots, 64));
    s[63] = 0.6850244;
    s[64] = 0.7285186;
    s[96] = 0.9999996;
    s[127] = 1.000001;
    for (int i = 0; i < 64; ++i)
        if (std::fabs(s[i] * s[i] + s[127 - i] * s[127 - i] - 1.0) > 3.1e-6)
            throw std::runtime_error("short window not power complementary");
    return s;
}

} // namespace csdgen
