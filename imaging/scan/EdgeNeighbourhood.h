#pragma once
// The four-neighbourhood that the shift measurements' edge tests read, and the walk over a
// plane's interior (every pixel but the first and last row and column).
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "imaging/base/CI2Matrix.h"

namespace gravimund::scan {

struct Neighbourhood {
    int p;
    int left;
    int right;
    int above;
    int below;

    // The integer gradient halves, truncated toward zero.
    int Gx() const { return (right - left) / 2; }
    int Gy() const { return (below - above) / 2; }
    // The real gradient halves.
    double RealGx() const { return 0.5 * (right - left); }
    double RealGy() const { return 0.5 * (below - above); }
    // Both second differences (integer half sums) below the tolerance.
    template <class T> bool Straight(T tol) const
    {
        return std::abs((left + right) / 2 - p) < tol && std::abs((above + below) / 2 - p) < tol;
    }
};

// trunc(sqrt(s)) for a non-negative sum of squares.
inline int Magnitude(double s)
{
    return static_cast<int>(std::sqrt(s));
}

// m × tolerance / 1000 in integer arithmetic, formed wide so that a large tolerance cannot wrap.
inline int64_t IntegerTolerance(int m, int tolerance)
{
    return static_cast<int64_t>(m) * tolerance / 1000;
}

// Calls f(index, neighbourhood) for each interior pixel of the plane, row by row.
template <class F> void ForInterior(const CI2Matrix& plane, F&& f)
{
    const int cols = plane.cols;
    for (int r = 1; r < plane.rows - 1; ++r) {
        const uint16_t* row = plane.data + static_cast<int64_t>(r) * cols;
        for (int c = 1; c < cols - 1; ++c) {
            const Neighbourhood n{row[c], row[c - 1], row[c + 1], row[c - cols], row[c + cols]};
            f(static_cast<int64_t>(r) * cols + c, n);
        }
    }
}

// Calls f(index, neighbourhood, normalised) for each interior pixel of the reference plane, with
// normalised = the current plane's sample there × meanRef / meanCur (the means checked positive
// by the caller); both planes have one size.
template <class F>
void ForPair(const CI2Matrix& reference, const CI2Matrix& current, double meanRef, double meanCur, F&& f)
{
    ForInterior(reference,
                [&](int64_t index, const Neighbourhood& n) { f(n, current.data[index] * meanRef / meanCur); });
}

// The direction bin n + trunc(n × c / 0.707107) of a cosine c, limited to 0..last; compared
// before the conversion, so that no value (a NaN neither) reaches it out of range.
inline int DirectionBin(double c, int n, int last)
{
    const double index = n + std::trunc(n * c / 0.707107);
    if (!(index > 0.0))
        return 0;
    if (index >= last)
        return last;
    return static_cast<int>(index);
}

// The threshold calibration's downward walk through a histogram of gradient values from the
// largest counted one until at least goal pixels lie above the value where it stops, which it
// returns (it may end at 0 or −1). Raises 9 when the histogram holds fewer than goal pixels.
inline int WalkDown(const int* histogram, int largest, int goal)
{
    int sum = histogram[largest];
    int i = largest - 1;
    while (i > 0 && sum < goal) {
        sum += histogram[i];
        --i;
    }
    if (sum < goal)
        throw 9;
    return i;
}

} // namespace gravimund::scan
