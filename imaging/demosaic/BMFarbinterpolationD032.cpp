#include "imaging/demosaic/BMFarbinterpolationD032.h"

#include <cstddef>
#include <typeinfo>

#include "imaging/demosaic/DemosaicArithmetic.h"
#include "imaging/demosaic/DirectionalGreen.h"

using gravimund::demosaic::Select;

namespace {

constexpr int kZero = BMFarbinterpolationD030::kZeroDifference;

// Integer division truncating toward zero, carried out in double precision: every value here is
// an integer of magnitude below 2^53 (products of 16-bit samples and their sums), so the rounded
// quotient cannot reach another integer (any other integer lies at least 1/d away from n/d, more
// than half its ulp) and its truncation is the integer quotient, which fits 32 bits. Doubles
// divide faster than 64-bit integers, several at a time, and need no overflow care. A divisor
// of 0 (a branch that is not taken) is replaced by 1.
inline int Quotient(double n, int d)
{
    return static_cast<int>(n / static_cast<double>(d > 0 ? d : 1));
}

inline int AbsInt(int v)
{
    return v < 0 ? -v : v;
}

// The difference at p from its neighbours along o1 and o2: each neighbour weighed by the green
// step to the opposite one (neighbour greens of 0 count as 1), each axis by the other's activity;
// halvings by arithmetic shift.
inline int InterpolatedDifference(const uint16_t* p, const uint16_t* g, std::ptrdiff_t o1, std::ptrdiff_t o2)
{
    const int g0 = g[0];
    auto along = [p, g, g0](std::ptrdiff_t o, int& activity) {
        const int greenPlus = g[o] > 0 ? g[o] : 1, greenMinus = g[-o] > 0 ? g[-o] : 1;
        const int plus = p[o] - kZero, minus = p[-o] - kZero;
        const int stepPlus = AbsInt(greenPlus - g0), stepMinus = AbsInt(greenMinus - g0);
        activity = AbsInt(greenPlus - greenMinus) + (AbsInt(greenMinus + greenPlus - 2 * g0) >> 1);
        const int steps = stepPlus + stepMinus;
        const int mean = Quotient(double(minus) * stepPlus + double(plus) * stepMinus, steps);
        return Select(steps > 0, mean, (plus + minus) >> 1);
    };
    int activity1 = 0, activity2 = 0;
    const int h1 = along(o1, activity1), h2 = along(o2, activity2);
    const int activities = activity1 + activity2;
    const int mean = Quotient(double(h1) * activity2 + double(activity1) * h2, activities);
    return Select(activities >= 1, mean, (h1 + h2) >> 1);
}

// The targets of a row are computed into a buffer first: the reads then cannot alias the writes
// and the compiler computes several targets at a time, with wider vectors where the processor
// has them (IEEE division and no contraction: the same results in every clone).
__attribute__((target_clones("avx2", "default"))) void InterpolateRow(uint16_t* p, const uint16_t* g, int count, std::ptrdiff_t o1, std::ptrdiff_t o2)
{
    constexpr int kChunk = 128;
    int values[kChunk];
    for (int start = 0; start < count; start += kChunk) {
        const int n = count - start < kChunk ? count - start : kChunk;
        const uint16_t* from = p + 2 * static_cast<std::ptrdiff_t>(start);
        const uint16_t* green = g + 2 * static_cast<std::ptrdiff_t>(start);
        for (int i = 0; i < n; ++i)
            values[i] = InterpolatedDifference(from + 2 * i, green + 2 * i, o1, o2);
        uint16_t* to = p + 2 * static_cast<std::ptrdiff_t>(start);
        for (int i = 0; i < n; ++i)
            to[2 * i] = static_cast<uint16_t>(values[i] + kZero);
    }
}

} // namespace

BMFarbinterpolationD032::BMFarbinterpolationD032()
{
    // The green part is that of the paired-correlation line with the extended-precision
    // curvature, unchanged.
    RowForms forms;
    forms.directionalGreen = &gravimund::demosaic::DirectionalGreenRow;
    forms.refinedGreen = &gravimund::demosaic::RefinedGreenRow;
    forms.differenceInterpolation = &InterpolateRow;
    TakeRowForms(forms, typeid(BMFarbinterpolationD032));
}

int BMFarbinterpolationD032::FarbDifferenzInterpolation(uint16_t* p, const uint16_t* g, int o1, int o2)
{
    *p = static_cast<uint16_t>(InterpolatedDifference(p, g, o1, o2) + kZero);
    return 1;
}
