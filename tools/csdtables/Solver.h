// Damped Gauss-Newton (Levenberg-Marquardt) solver for small nonlinear
// systems, used by the filter design.
#pragma once

#include <functional>
#include <vector>

namespace csdgen {

using Residuals = std::function<std::vector<double>(const std::vector<double>&)>;

// Moves x towards a least-squares zero of f; returns the final sum of squares.
// Works for square, over- and underdetermined systems (an underdetermined one
// takes the smallest steps, so x stays near its start).
double solveLeastSquares(const Residuals& f, std::vector<double>& x, int iterations = 200);

// Solves the regular system a x = b by Gaussian elimination with partial
// pivoting.
using Matrix = std::vector<std::vector<double>>;
std::vector<double> solveLinear(Matrix a, std::vector<double> b);

double sumOfSquares(const std::vector<double>& r);

} // namespace csdgen
