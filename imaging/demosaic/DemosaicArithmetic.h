#pragma once
// Arithmetic shared by the colour-tone line: sums are formed in 64 bits, so values that leave
// 32 bits for extreme samples never overflow; where 32 bits suffice the results are the same.
#include <cmath>
#include <cstdint>
#include <limits>

#include "imaging/base/KehrwertTabelle.h"

namespace gravimund::demosaic {

// 1/sum from the reciprocal table while the sum lies inside it, else divided directly.
inline float Reciprocal(const float* table, int64_t sum)
{
    return sum < kKehrwertTabelleLength ? table[sum] : 1.0f / static_cast<float>(sum);
}

// Truncation toward zero of a float or double that may lie beyond 32 bits; values beyond
// 64 bits saturate instead of being undefined.
template <class Real> int64_t Truncate(Real value)
{
    constexpr Real limit = static_cast<Real>(std::numeric_limits<int64_t>::max() / 2);
    if (!(value > -limit))
        return -static_cast<int64_t>(limit);
    if (value > limit)
        return static_cast<int64_t>(limit);
    return static_cast<int64_t>(value);
}

inline int Clamp(int64_t value, int minimum, int maximum)
{
    return value < minimum ? minimum : value > maximum ? maximum : static_cast<int>(value);
}

// An int member that receives a value beyond 32 bits keeps the nearest representable one.
inline int Saturate(int64_t value)
{
    return Clamp(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

inline int64_t Abs(int64_t value)
{
    return value < 0 ? -value : value;
}

// Integer division truncating toward zero, carried out in double precision, for integers n and
// d > 0 below 2^53: the rounded quotient cannot reach another integer (any other integer lies at
// least 1/d away from n/d, more than half its ulp), so its truncation is the integer quotient;
// the callers' quotients fit 32 bits. Doubles divide faster than 64-bit integers, several at a
// time, and need no overflow care. A divisor of 0 (a branch that is not taken) counts as 1.
inline int ExactQuotient(double n, int d)
{
    return static_cast<int>(n / static_cast<double>(d > 0 ? d : 1));
}

// a where the condition holds, else b, through masks: a is formed on every path, so a quotient
// passed as a stays out of a branch and the compiler can compute several at once.
inline int Select(bool condition, int a, int b)
{
    const int mask = -static_cast<int>(condition);
    return (a & mask) | (b & ~mask);
}

} // namespace gravimund::demosaic
