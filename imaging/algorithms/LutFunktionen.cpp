/*
 * Builds 16-bit lookup tables in memory the caller supplies and maps image samples through them.
 * The formula tables run one lambda per index through Fill, while the two-piece curves go through
 * TwoPieces, which hands each part to a piece builder. LutMischung, LutMonoton and LutStreckung
 * rework a finished table in place, and LutInvers searches one table for the values of another. No
 * state is kept between calls, so the caller alone decides in which order a table is built,
 * reshaped and applied.
 */
#include "imaging/algorithms/LutFunktionen.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "imaging/algorithms/LogTableKernel.h"
#include "imaging/base/KurvenLut.h"
#include "imaging/base/TableKernel.h"
#include "imaging/base/TableValue.h"

namespace {

constexpr std::size_t kFullTable = 65536;

// A table of every 16-bit value needs no limit and runs in the table kernel's fastest form; over
// a large image a shorter one is first widened to it (entries above n repeat entry n).
void Apply(std::size_t count, uint16_t* samples, int n, const uint16_t* lut)
{
    // Samples have 16 bits, so no entry above 65535 can be reached and a larger n is cut to that.
    const auto last = static_cast<uint16_t>(std::clamp(n, 0, 65535));
    if (last == kFullTable - 1) {
        gravimund::ApplyTable16(gravimund::simd::BestForm(), lut, samples, static_cast<int64_t>(count));
        return;
    }
    // Widening costs 65536 writes, so it starts at 262144 samples: 512 × 512 takes the kernel, 511
    // × 512 the plain loop.
    if (count < 4 * kFullTable) {
        for (std::size_t i = 0; i < count; ++i)
            samples[i] = lut[std::min(samples[i], last)];
        return;
    }
    std::vector<uint16_t> full(kFullTable, lut[last]);
    std::copy(lut, lut + last + 1, full.begin());
    gravimund::ApplyTable16(gravimund::simd::BestForm(), full.data(), samples, static_cast<int64_t>(count));
}

std::size_t SampleCount(int rows, int cols)
{
    // Both factors are widened before the multiplication, so a large image does not overflow int.
    return rows > 0 && cols > 0 ? static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols) : 0;
}

template <typename Value>
void Fill(int n, uint16_t* values, Value value)
{
    for (int i = 0; i <= n; ++i)
        values[i] = gravimund::Low16(value(i));
}

using Piece = int (*)(int, int, float, float, int, uint16_t*);

void TwoPieces(Piece piece, int n, int k, float s0, float s1, float s2, uint16_t* values)
{
    // Returning first also keeps the bounds of std::clamp in order, which 0 and a negative n would
    // not be.
    if (n < 0)
        return;
    k = std::clamp(k, 0, n);
    piece(0, k, s0, s1, k + 1, values);
    // Both pieces cover entry k, with s1 as their common slope: n = 10 and k = 4 give 5 entries
    // from 0 and 7 entries from 4.
    piece(k, n, s1, s2, n - k + 1, values + k);
}

}  // namespace

int LutAnwendung(int rows, int cols, uint16_t* img, int n, const uint16_t* lut)
{
    if (n >= 0)
        Apply(SampleCount(rows, cols), img, n, lut);
    return 0;
}

int LookUpTransformation(int rows, int cols, uint16_t* first, uint16_t* second, uint16_t* third, int n,
                         const uint16_t* lut)
{
    LutAnwendung(rows, cols, first, n, lut);
    LutAnwendung(rows, cols, second, n, lut);
    LutAnwendung(rows, cols, third, n, lut);
    return 0;
}

int LutIdentitaet(int n, uint16_t* values)
{
    Fill(n, values, [](int i) { return i; });
    return 0;
}

int LutGamma(int n, uint16_t* values, double g)
{
    const double top = n;
    // No half is added here, unlike in the exponential and Gauss tables: n = 255, g = 0.5, i = 64
    // gives 127.75 and so 127.
    Fill(n, values, [&](int i) { return std::pow(i / top, g) * top; });
    return 0;
}

int LutExponentiell(int n, uint16_t* values)
{
    const double top = n;
    const double logTop = std::log(top);
    // Entry 0 is exp(0) + 0.5 = 1.5 and so 1, not 0; entry n comes back to n.
    Fill(n, values, [&](int i) { return std::exp(i * logTop / top) + 0.5; });
    return 0;
}

int LutLogarithmisch(int n, uint16_t* values)
{
    if (n >= 0)
        gravimund::lut::ChooseLogTable(gravimund::simd::BestForm(), n)(n, values);
    return 0;
}

int LutGauss(int n, uint16_t* values, double a, double b)
{
    const double spread = 2.0 * b * b;
    Fill(n, values, [&](int i) {
        // Squared as a double, since i × i leaves the int range from 46341 on.
        const double x = i;
        return a * std::exp(-(x * x) / spread) + 0.5;
    });
    return 0;
}

int LutZweiSegmente(int n, int k, float s0, float s1, float s2, uint16_t* values)
{
    TwoPieces(KurvenLutKubisch2, n, k, s0, s1, s2, values);
    return 0;
}

int LutZweiSegmente2(int n, int k, float s0, float s1, float s2, uint16_t* values)
{
    TwoPieces(KurvenLutLinear, n, k, s0, s1, s2, values);
    return 0;
}

int LutMischung(int n, uint16_t* values, const uint16_t* target, float x)
{
    x = std::clamp(x, -1.0f, 1.0f);
    for (int i = 0; i <= n; ++i) {
        const float own = values[i];
        const float to = target[i];
        const auto mixed = gravimund::TruncToInt64(x * (to - own) + own);
        // Example with i = 100, target 80 and x = 0.5: an entry of 90 moves to 85 and stays there,
        // while 60 moves to 70 and is raised to the bound 80.
        const int64_t bound = target[i];
        values[i] = static_cast<uint16_t>(target[i] < i ? std::max(mixed, bound) : std::min(mixed, bound));
    }
    return 0;
}

int LutMonoton(int n, int k, uint16_t* values)
{
    if (n < 0)
        return 0;
    k = std::clamp(k, 0, n);
    const int top = std::min(n, 65535);
    // Working outward from k lets each correction carry on to the next entry, and entry k itself
    // stays. With n = 10 and k = 2 the start 0 5 3 2 12 becomes 0 3 3 3 10.
    for (int i = k + 1; i <= n; ++i)
        values[i] = static_cast<uint16_t>(std::max<int>(values[i - 1], std::min<int>(values[i], top)));
    for (int i = k - 1; i >= 0; --i)
        values[i] = std::min(values[i], values[i + 1]);
    return 0;
}

int LutInvers(int n, const uint16_t* lut, const uint16_t* target, uint16_t* out)
{
    if (n < 0)
        return 0;
    // The smallest j with lut[j] ≥ t is the smallest j whose running maximum reaches t; the
    // running maxima rise, so a binary search finds it. While the targets rise (the identity of
    // the tone functions does) the answer can only move on, so it is walked to from the last one.
    std::vector<uint16_t> rising(static_cast<std::size_t>(n));
    // The maxima are a copy, so writing out cannot disturb the search even where out is lut. With
    // n = 4 and lut 0 3 2 5 they are 0 3 3 5: target 3 finds 1, 4 finds 3, and 6 finds none and
    // gives 4, which is n.
    uint16_t highest = 0;
    for (int j = 0; j < n; ++j)
        rising[j] = highest = std::max(highest, lut[j]);
    auto found = rising.begin();
    uint16_t previous = 0;
    for (int i = 0; i <= n; ++i) {
        // Read before out[i] is written: out may be the target.
        const uint16_t t = target[i];
        if (i > 0 && t >= previous) {
            while (found != rising.end() && *found < t)
                ++found;
        } else {
            found = std::lower_bound(rising.begin(), rising.end(), t);
        }
        previous = t;
        out[i] = static_cast<uint16_t>(found - rising.begin());
    }
    return 0;
}

int LutStreckung(int start, int end, int n, uint16_t* values)
{
    if (start < 0 || start >= end || end > n)
        return 1;
    // The copy is needed because resampling reads entries already overwritten: n = 10, start 4,
    // end 8 has step 2.5, so entry 5 is the mean of old entries 2 and 3, and entry 2 is 0 by then.
    const std::vector<uint16_t> old(values, values + n + 1);
    const double step = static_cast<double>(n) / (end - start);
    for (int i = 0; i < start; ++i)
        values[i] = 0;
    for (int i = start; i < end; ++i) {
        // The last x is n − step and step is at least 1, so j + 1 stays within the old table.
        const double x = step * (i - start);
        const auto j = static_cast<int>(x);
        const double t = x - j;
        values[i] = gravimund::Low16(old[j] * (1.0 - t) + old[j + 1] * t + 0.5);
    }
    for (int i = end; i <= n; ++i)
        values[i] = static_cast<uint16_t>(n);
    return 0;
}
