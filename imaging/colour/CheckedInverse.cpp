/*
 * Inverts a matrix iteratively and hands the result on only after multiplying it back.
 * SolveChecked first tests shape and diagonal, then takes the inverse from InvertChecked and
 * multiplies it by b. Both build their result in a local object and assign it last, which keeps
 * the caller's output unchanged on failure.
 */
#include "imaging/colour/CheckedInverse.h"

#include <cmath>

#include "imaging/base/DMatrix.h"
#include "imaging/base/DVektor.h"
#include "imaging/base/MatrixMaths.h"

namespace gravimund::colour {

namespace {

constexpr int kIterations = 1000;

bool DiagonalPositive(const DMatrix& a)
{
    for (int i = 0; i < a.rows; ++i) {
        const double d = a.data[static_cast<long>(i) * a.cols + i];
        if (!(d > 0) || !std::isfinite(d))
            return false;
    }
    return true;
}

// The largest entry of X · A − I, the residual that the iteration itself measures.
double Residual(const DMatrix& inverse, const DMatrix& a)
{
    const int n = a.rows;
    double largest = 0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            double sum = 0;
            for (int k = 0; k < n; ++k)
                sum += inverse.data[static_cast<long>(i) * n + k] * a.data[static_cast<long>(k) * n + j];
            const double e = std::fabs(sum - (i == j ? 1.0 : 0.0));
            // A NaN would lose the comparison below and drop out of the maximum, so a non-finite
            // entry ends the check with a value that no finite limit admits.
            if (!std::isfinite(e))
                return HUGE_VAL;
            if (e > largest)
                largest = e;
        }
    return largest;
}

} // namespace

bool InvertChecked(const DMatrix& a, double tolerance, DMatrix& inverse)
{
    const int n = a.rows;
    if (n <= 0 || a.cols != n)
        return false;
    DMatrix x(n, n);
    if (MInvers(a, x, tolerance, kIterations) != 1)
        return false;
    // Written as a negation so that a NaN limit fails too. A tolerance of 1e-6 admits a residual
    // of up to 1e-5.
    if (!(Residual(x, a) <= kInverseCheckFactor * tolerance))
        return false;
    inverse = x;
    return true;
}

bool SolveChecked(const DMatrix& a, const DVektor& b, double tolerance, DVektor& x)
{
    const int n = a.rows;
    // The shape tests come first because DiagonalPositive indexes a as a square matrix.
    if (n <= 0 || a.cols != n || b.size != n || !DiagonalPositive(a))
        return false;
    DMatrix inverse(n, n);
    if (!InvertChecked(a, tolerance, inverse))
        return false;
    DVektor solution(n);
    if (MatrixVektorMultiplikation(inverse, b, solution) != 1)
        return false;
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(solution.data[i]))
            return false;
    x = solution;
    return true;
}

} // namespace gravimund::colour
