#include "imaging/facade/ZaleqDesmear.h"

#include <cstddef>
#include <vector>

#include "imaging/base/CI2Matrix.h"

namespace gravimund {

namespace {

constexpr float kRepairLimit = 8000.0f;

// The recursive forms round by adding 0.5 and cutting towards zero, then limit to 0 … M.
template <class T>
uint16_t Rounded(T v, int maximum)
{
    const T t = v + T(0.5);
    if (!(t > T(0)))
        return 0;
    if (t >= static_cast<T>(maximum))
        return static_cast<uint16_t>(maximum);
    return static_cast<uint16_t>(static_cast<int>(t));
}

// The column sums cut towards zero, then limit to 0 … M.
uint16_t Truncated(double v, int maximum)
{
    if (!(v > 0.0))
        return 0;
    if (v >= static_cast<double>(maximum))
        return static_cast<uint16_t>(maximum);
    return static_cast<uint16_t>(static_cast<int>(v));
}

struct Plane {
    uint16_t* data;
    std::size_t rows;
    std::size_t cols;
    uint16_t* Row(std::size_t r) const { return data + r * cols; }
};

void RecursiveDouble(const Plane& p, double k, int maximum)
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

void RecursiveFloat(const Plane& p, float k, int maximum)
{
    std::vector<float> corrected(p.Row(0), p.Row(0) + p.cols);
    std::vector<float> previous(corrected);
    const float keep = 1.0f - k;
    for (std::size_t r = 1; r < p.rows; ++r) {
        uint16_t* row = p.Row(r);
        for (std::size_t x = 0; x < p.cols; ++x) {
            const float o = static_cast<float>(row[x]);
            const float u = o - previous[x] + keep * corrected[x];
            row[x] = Rounded(u, maximum);
            previous[x] = o;
            corrected[x] = u;
        }
    }
}

// A saturated pixel from row 4 on is replaced by the corrected pixel two rows above (same
// colour) plus that pixel's step from four rows above; rows 1-3 have no such pixels and run
// without repair.
void RecursiveFloatSaturation(const Plane& p, float k, int maximum)
{
    std::vector<float> corrected(p.Row(0), p.Row(0) + p.cols);
    std::vector<float> previous(corrected);
    const float keep = 1.0f - k;
    const float back = k - 1.0f;
    const float saturated = static_cast<float>(maximum);
    for (std::size_t r = 1; r < p.rows; ++r) {
        uint16_t* row = p.Row(r);
        const uint16_t* two = r >= 4 ? p.Row(r - 2) : nullptr;
        const uint16_t* four = r >= 4 ? p.Row(r - 4) : nullptr;
        for (std::size_t x = 0; x < p.cols; ++x) {
            const float o = static_cast<float>(row[x]);
            float v = o - previous[x] + keep * corrected[x];
            if (two != nullptr && o >= saturated && v - static_cast<float>(two[x]) < kRepairLimit) {
                const float a = static_cast<float>(two[x]);
                const float d = a - static_cast<float>(four[x]);
                v = d < kRepairLimit ? a + d : a;
                row[x] = Rounded(v, maximum);
                previous[x] = back * corrected[x] + v + previous[x];
            } else {
                row[x] = Rounded(v, maximum);
                previous[x] = o;
            }
            corrected[x] = v;
        }
    }
}

// Row 0 is scaled by w and rounded without the limit (only held to the sample range).
void RecursiveCounts(const Plane& p, double u, double w, int maximum)
{
    std::vector<double> sum(p.cols);
    uint16_t* first = p.Row(0);
    for (std::size_t x = 0; x < p.cols; ++x) {
        sum[x] = w * static_cast<double>(first[x]);
        first[x] = Rounded(sum[x], 65535);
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
std::vector<int64_t> ScaledColumnSums(const Plane& p, double factor)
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

void ColumnSumExposure(const Plane& p, double m, double f, int maximum)
{
    const std::vector<int64_t> sums = ScaledColumnSums(p, f);
    for (std::size_t r = 0; r < p.rows; ++r) {
        uint16_t* row = p.Row(r);
        for (std::size_t x = 0; x < p.cols; ++x)
            row[x] = Truncated(m * static_cast<double>(row[x]) - static_cast<double>(sums[x]), maximum);
    }
}

void ColumnSumCounts(const Plane& p, double g, int maximum)
{
    const std::vector<int64_t> sums = ScaledColumnSums(p, g);
    for (std::size_t r = 0; r < p.rows; ++r) {
        uint16_t* row = p.Row(r);
        for (std::size_t x = 0; x < p.cols; ++x) {
            const int64_t v = static_cast<int64_t>(row[x]) - sums[x];
            row[x] = static_cast<uint16_t>(v < 0 ? 0 : v > maximum ? maximum : v);
        }
    }
}

}  // namespace

void Desmear(DesmearForm form, const DesmearCoefficients& k, CI2Matrix& plane)
{
    if (plane.data == nullptr || plane.rows <= 0 || plane.cols <= 0 || k.a == 0.0)
        return;
    const Plane p{plane.data, static_cast<std::size_t>(plane.rows), static_cast<std::size_t>(plane.cols)};
    const double rows = static_cast<double>(plane.rows);
    const double counts = (k.n - 1) * k.c + k.b;
    switch (form) {
    case DesmearForm::RecursiveDouble:
        RecursiveDouble(p, k.b / k.a, k.maximum);
        return;
    case DesmearForm::RecursiveFloat:
        RecursiveFloat(p, static_cast<float>(k.b / k.a), k.maximum);
        return;
    case DesmearForm::RecursiveFloatSaturation:
        RecursiveFloatSaturation(p, static_cast<float>(k.b / k.a), k.maximum);
        return;
    case DesmearForm::RecursiveCounts: {
        const double t = (k.n - 1) * 0.5 * k.c + k.a;
        if (t != 0.0)
            RecursiveCounts(p, counts / t, k.a / t, k.maximum);
        return;
    }
    case DesmearForm::ColumnSumExposure: {
        const double step = k.a - k.b;
        const double denominator = step + k.b * rows;
        if (step == 0.0 || denominator == 0.0)
            return;
        const double m = k.a / step;
        ColumnSumExposure(p, m, (k.b * m) / denominator, k.maximum);
        return;
    }
    case DesmearForm::ColumnSumCounts: {
        if (counts == 0.0)
            return;
        const double denominator = k.a / counts + rows;
        if (denominator != 0.0)
            ColumnSumCounts(p, 1.0 / denominator, k.maximum);
        return;
    }
    }
}

}  // namespace gravimund
