#pragma once
// Solving the normal equations of the chart fits through the iterative inverse, with a check
// that the inverse is one: the iterative inverse answers success also when it stopped without
// converging, so a fit could otherwise hand on a matrix that does not solve anything.
class DMatrix;
class DVektor;

namespace gravimund::colour {

// The factor on the inverse's tolerance that the largest entry of A⁻¹ · A − I may reach.
inline constexpr double kInverseCheckFactor = 10.0;

// inverse = MInvers(A, tolerance, 1000 iterations) when A is square, the largest entry of
// A⁻¹ · A − I is at most kInverseCheckFactor · tolerance and every entry is finite; false
// (inverse unchanged) otherwise.
bool InvertChecked(const DMatrix& a, double tolerance, DMatrix& inverse);

// x = A⁻¹ · b with A⁻¹ from InvertChecked. False (x unchanged) when A
// is not square or b does not fit, when a diagonal entry of A is not positive (a normal matrix
// with such an entry is singular: a component without weighted patches), when the largest entry
// of A⁻¹ · A − I exceeds kInverseCheckFactor · tolerance, or when a solution entry is not finite.
bool SolveChecked(const DMatrix& a, const DVektor& b, double tolerance, DVektor& x);

} // namespace gravimund::colour
