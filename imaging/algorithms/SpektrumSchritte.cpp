/*
 * Provides the reductions, polar conversion and scaling applied to double data. MinMax yields the
 * range, one of the three factory functions turns it into a Skalierung, and Schreiben applies that
 * to each value.
 */
#include "imaging/algorithms/SpektrumSchritte.h"

#include <cmath>
#include <numbers>

namespace gravimund::spektrum {

double Mittelwert(std::span<const double> values)
{
    double sum = 0.0;
    for (double v : values)
        sum += v;
    // An empty span gives 0 / 0, which is NaN.
    return sum / static_cast<double>(values.size());
}

double Mittelwert(const uint16_t* samples, std::size_t n)
{
    // Sums of 16-bit samples stay exact in 64 bits, and so in the double they become.
    uint64_t sum = 0;
    for (std::size_t i = 0; i < n; ++i)
        sum += samples[i];
    return static_cast<double>(sum) / static_cast<double>(n);
}

Extrema MinMax(std::span<const double> values)
{
    Extrema e{values[0], values[0]};
    for (double v : values) {
        if (v < e.minimum)
            e.minimum = v;
        if (v > e.maximum)
            e.maximum = v;
    }
    return e;
}

double Amplitude(double re, double im) { return std::sqrt(re * re + im * im); }

double Phase(double re, double im)
{
    if (re == 0.0 && im == 0.0)
        return 0.0;
    const double angle = std::atan2(im, re);
    // For re = 0 and im = -1 the angle -π/2 becomes 3π/2.
    return angle < 0.0 ? angle + 2.0 * std::numbers::pi : angle;
}

int64_t Skalierung::operator()(double v) const
{
    if (!(b != a))
        return 0;
    // With AufVierzehnBit and a maximum of 200, v = 50 gives 4095.75 + 0.5, truncated to 4096.
    const double scaled = c / (b - a) * (v - a) + 0.5;
    // Far outside the 16-bit range only the low bits survive anyway; keep the conversion defined.
    if (!(std::fabs(scaled) < 9.0e18))
        return 0;
    return static_cast<int64_t>(scaled);
}

Skalierung AufVierzehnBit(Extrema e) { return {0.0, e.maximum, 16383.0}; }

Skalierung EigenerMassstab(Extrema e) { return {0.0, e.maximum, std::trunc(e.maximum)}; }

// With minimum 100 and maximum 200, 150 becomes 100: the range is stretched down to 0.
Skalierung EigenerMassstabAbMinimum(Extrema e) { return {e.minimum, e.maximum, std::trunc(e.maximum)}; }

void Schreiben(std::span<const double> values, Skalierung s, uint16_t* out)
{
    for (std::size_t i = 0; i < values.size(); ++i)
        out[i] = static_cast<uint16_t>(s(values[i]));
}

void Schreiben(std::span<const double> values, Skalierung s, int* out)
{
    for (std::size_t i = 0; i < values.size(); ++i)
        out[i] = static_cast<int>(s(values[i]));
}

// Clearing the lowest set bit leaves 0 only for a power of two: 8 & 7 = 0, but 12 & 11 = 8.
bool ZweierPotenz(int n, int limit) { return n >= 2 && n <= limit && (n & (n - 1)) == 0; }

}  // namespace gravimund::spektrum
