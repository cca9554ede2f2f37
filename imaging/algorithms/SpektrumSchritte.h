#pragma once
// The element steps that the image FFT and wavelet objects share: means, extremes, amplitude and
// phase of complex values, and the scaling of doubles into 16-bit samples or ints.
#include <cstdint>
#include <span>

class CI2Matrix;

namespace gravimund::spektrum {

// The average of the values, in double.
double Mittelwert(std::span<const double> values);
double Mittelwert(const uint16_t* samples, std::size_t n);

struct Extrema {
    double minimum;
    double maximum;
};
// The first element starts both; values must not be empty.
Extrema MinMax(std::span<const double> values);

// √(re² + im²).
double Amplitude(double re, double im);
// atan2(im, re) moved into [0, 2π); 0 where both parts are 0.
double Phase(double re, double im);

// trunc(c / (b − a) · (v − a) + 0.5). An empty range (b = a, an all-zero spectrum for example)
// gives 0 instead of dividing by zero.
struct Skalierung {
    double a;
    double b;
    double c;

    int64_t operator()(double v) const;
};
// 0 … maximum → 0 … 16383.
Skalierung AufVierzehnBit(Extrema e);
// a = 0, b = maximum, c = the maximum truncated: the values keep their own scale.
Skalierung EigenerMassstab(Extrema e);
// As EigenerMassstab with a = the minimum.
Skalierung EigenerMassstabAbMinimum(Extrema e);

// The scaled values stored as the low 16 bits of each sample, or as ints.
void Schreiben(std::span<const double> values, Skalierung s, uint16_t* out);
void Schreiben(std::span<const double> values, Skalierung s, int* out);

// Whether n is a power of two from 2 up to limit.
bool ZweierPotenz(int n, int limit);

}  // namespace gravimund::spektrum
