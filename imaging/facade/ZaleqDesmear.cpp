#include "imaging/facade/ZaleqDesmear.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "imaging/base/CI2Matrix.h"
#include "imaging/base/SimdDispatch.h"

namespace gravimund {

namespace {

constexpr float kRepairLimit = 8000.0f;

// The recursive forms round by adding 0.5 and cutting towards zero, then limit to 0 … M; the
// limit is taken before the cut (same result, and a NaN becomes 0), without branches so that
// the row loops vectorise.
template <class T>
[[gnu::always_inline]] inline uint16_t Rounded(T v, T maximum)
{
    T t = v + T(0.5);
    t = t > T(0) ? t : T(0);
    t = t < maximum ? t : maximum;
    return static_cast<uint16_t>(static_cast<int>(t));
}

// The column sums cut towards zero, then limit to 0 … M.
[[gnu::always_inline]] inline uint16_t Truncated(double v, double maximum)
{
    v = v > 0.0 ? v : 0.0;
    v = v < maximum ? v : maximum;
    return static_cast<uint16_t>(static_cast<int>(v));
}

struct Plane {
    uint16_t* data;
    std::size_t rows;
    std::size_t cols;
    uint16_t* Row(std::size_t r) const { return data + r * cols; }
};

[[gnu::always_inline]] inline void RecursiveDouble(const Plane& p, double k, double maximum)
{
    std::vector<double> sum(p.Row(0), p.Row(0) + p.cols);
    for (std::size_t r = 1; r < p.rows; ++r) {
        uint16_t* row = p.Row(r);
        for (std::size_t x = 0; x < p.cols; ++x) {
            const double v = static_cast<double>(row[x]) - k * sum[x];
            row[x] = Rounded(v, maximum);
            sum[x] = sum[x] + v;
        }
    }
}

// One row of the float recursion: u = p - P + (1 - k) U, P the uncorrected value above.
[[gnu::always_inline]] inline void RecursiveFloatRow(uint16_t* row, std::size_t cols, float* previous, float* corrected,
                                                     float keep, float maximum)
{
    for (std::size_t x = 0; x < cols; ++x) {
        const float o = static_cast<float>(row[x]);
        const float u = o - previous[x] + keep * corrected[x];
        row[x] = Rounded(u, maximum);
        previous[x] = o;
        corrected[x] = u;
    }
}

[[gnu::always_inline]] inline void RecursiveFloat(const Plane& p, float k, float maximum)
{
    std::vector<float> corrected(p.Row(0), p.Row(0) + p.cols);
    std::vector<float> previous(corrected);
    for (std::size_t r = 1; r < p.rows; ++r)
        RecursiveFloatRow(p.Row(r), p.cols, previous.data(), corrected.data(), 1.0f - k, maximum);
}

// A saturated pixel from row 4 on is replaced by the corrected pixel two rows above (same
// colour) plus that pixel's step from four rows above; rows 1-3 have no such pixels and run
// without repair.
[[gnu::always_inline]] inline void RecursiveFloatSaturation(const Plane& p, float k, float maximum)
{
    std::vector<float> corrected(p.Row(0), p.Row(0) + p.cols);
    std::vector<float> previous(corrected);
    const float keep = 1.0f - k;
    const float back = k - 1.0f;
    for (std::size_t r = 1; r < p.rows; ++r) {
        uint16_t* row = p.Row(r);
        if (r < 4) {
            RecursiveFloatRow(row, p.cols, previous.data(), corrected.data(), keep, maximum);
            continue;
        }
        const uint16_t* two = p.Row(r - 2);
        const uint16_t* four = p.Row(r - 4);
        for (std::size_t x = 0; x < p.cols; ++x) {
            const float o = static_cast<float>(row[x]);
            const float v = o - previous[x] + keep * corrected[x];
            const float a = static_cast<float>(two[x]);
            const float d = a - static_cast<float>(four[x]);
            const bool repair = o >= maximum && v - a < kRepairLimit;
            const float out = repair ? (d < kRepairLimit ? a + d : a) : v;
            row[x] = Rounded(out, maximum);
            previous[x] = repair ? back * corrected[x] + out + previous[x] : o;
            corrected[x] = out;
        }
    }
}

// Row 0 is scaled by w and rounded without the limit (only held to the sample range).
[[gnu::always_inline]] inline void RecursiveCounts(const Plane& p, double u, double w, double maximum)
{
    std::vector<double> sum(p.cols);
    uint16_t* first = p.Row(0);
    for (std::size_t x = 0; x < p.cols; ++x) {
        sum[x] = w * static_cast<double>(first[x]);
        first[x] = Rounded(sum[x], 65535.0);
    }
    for (std::size_t r = 1; r < p.rows; ++r) {
        uint16_t* row = p.Row(r);
        for (std::size_t x = 0; x < p.cols; ++x) {
            const double v = w * static_cast<double>(row[x]) - u * sum[x];
            row[x] = Rounded(v, maximum);
            sum[x] = sum[x] + v;
        }
    }
}

// The 64-bit column sums (16-bit samples over more than 65537 rows exceed 32 bits), each scaled
// by factor and cut to an integer.
[[gnu::always_inline]] inline std::vector<int64_t> ScaledColumnSums(const Plane& p, double factor)
{
    std::vector<int64_t> sums(p.cols, 0);
    for (std::size_t r = 0; r < p.rows; ++r) {
        const uint16_t* row = p.Row(r);
        for (std::size_t x = 0; x < p.cols; ++x)
            sums[x] += row[x];
    }
    // Held inside the 64-bit range, which no column of 16-bit samples leaves with a sane factor.
    constexpr double kLimit = 4.0e18;
    for (int64_t& s : sums) {
        const double scaled = static_cast<double>(s) * factor;
        s = static_cast<int64_t>(scaled >= kLimit ? kLimit : scaled <= -kLimit ? -kLimit : scaled);
    }
    return sums;
}

[[gnu::always_inline]] inline void ColumnSumExposure(const Plane& p, double m, double f, double maximum)
{
    const std::vector<int64_t> sums = ScaledColumnSums(p, f);
    std::vector<double> subtracted(sums.begin(), sums.end());
    for (std::size_t r = 0; r < p.rows; ++r) {
        uint16_t* row = p.Row(r);
        for (std::size_t x = 0; x < p.cols; ++x)
            row[x] = Truncated(m * static_cast<double>(row[x]) - subtracted[x], maximum);
    }
}

// p - C limited to 0 … M: a C outside ±65536 gives the same results as ±65536, so the row loop
// runs in 32 bits.
[[gnu::always_inline]] inline void ColumnSumCounts(const Plane& p, double g, int maximum)
{
    const std::vector<int64_t> sums = ScaledColumnSums(p, g);
    std::vector<int32_t> subtracted(sums.size());
    for (std::size_t x = 0; x < sums.size(); ++x)
        subtracted[x] = static_cast<int32_t>(std::clamp<int64_t>(sums[x], -65536, 65536));
    for (std::size_t r = 0; r < p.rows; ++r) {
        uint16_t* row = p.Row(r);
        for (std::size_t x = 0; x < p.cols; ++x) {
            int32_t v = static_cast<int32_t>(row[x]) - subtracted[x];
            v = v > 0 ? v : 0;
            v = v < maximum ? v : maximum;
            row[x] = static_cast<uint16_t>(v);
        }
    }
}

[[gnu::always_inline]] inline void Run(DesmearForm form, const DesmearCoefficients& k, CI2Matrix& plane)
{
    if (plane.data == nullptr || plane.rows <= 0 || plane.cols <= 0 || k.a == 0.0)
        return;
    const Plane p{plane.data, static_cast<std::size_t>(plane.rows), static_cast<std::size_t>(plane.cols)};
    const int maximum = std::clamp(k.maximum, 0, 65535);
    const double rows = static_cast<double>(plane.rows);
    const double counts = (k.n - 1) * k.c + k.b;
    switch (form) {
    case DesmearForm::RecursiveDouble:
        RecursiveDouble(p, k.b / k.a, maximum);
        return;
    case DesmearForm::RecursiveFloat:
        RecursiveFloat(p, static_cast<float>(k.b / k.a), static_cast<float>(maximum));
        return;
    case DesmearForm::RecursiveFloatSaturation:
        RecursiveFloatSaturation(p, static_cast<float>(k.b / k.a), static_cast<float>(maximum));
        return;
    case DesmearForm::RecursiveCounts: {
        const double t = (k.n - 1) * 0.5 * k.c + k.a;
        if (t != 0.0)
            RecursiveCounts(p, counts / t, k.a / t, maximum);
        return;
    }
    case DesmearForm::ColumnSumExposure: {
        const double step = k.a - k.b;
        const double denominator = step + k.b * rows;
        if (step == 0.0 || denominator == 0.0)
            return;
        const double m = k.a / step;
        ColumnSumExposure(p, m, (k.b * m) / denominator, maximum);
        return;
    }
    case DesmearForm::ColumnSumCounts: {
        if (counts == 0.0)
            return;
        const double denominator = k.a / counts + rows;
        if (denominator != 0.0)
            ColumnSumCounts(p, 1.0 / denominator, maximum);
        return;
    }
    }
}

void RunPlain(DesmearForm form, const DesmearCoefficients& k, CI2Matrix& plane)
{
    Run(form, k, plane);
}

[[gnu::target("avx2")]] void RunAvx2(DesmearForm form, const DesmearCoefficients& k, CI2Matrix& plane)
{
    Run(form, k, plane);
}

}  // namespace

void Desmear(simd::Form simdForm, DesmearForm form, const DesmearCoefficients& k, CI2Matrix& plane)
{
    simd::Choose(simdForm, RunPlain, RunAvx2)(form, k, plane);
}

void Desmear(DesmearForm form, const DesmearCoefficients& k, CI2Matrix& plane)
{
    Desmear(simd::BestForm(), form, k, plane);
}

}  // namespace gravimund
