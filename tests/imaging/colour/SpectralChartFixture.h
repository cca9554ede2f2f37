#pragma once
// Spectral charts for the colour-management facade: a reflectance table whose patches each have
// a hue of their own (a broad bump at a random wavelength) with a rough pseudo-random texture
// over it, so that neither the spectra nor the colours repeat each other; and sensor
// sensitivities as three Gaussians.
#include <cmath>
#include <cstdint>
#include <random>

#include "imaging/base/CI2Matrix.h"
#include "imaging/colour/FarbTripelVektor.h"

namespace spectral_chart_fixture {

// `patches` patches at first, first + step, … nm: row 0 the wavelengths × 10, the others
// reflectances × 10000.
struct Table {
    Table(int patches, int wavelengths, int first = 400, int step = 10)
    {
        m.Create(patches + 1, wavelengths);
        std::mt19937 random(3);
        std::uniform_real_distribution<double> texture(0.3, 1.0), centre(first, first + step * (wavelengths - 1)),
            width(40, 150);
        for (int w = 0; w < wavelengths; ++w)
            m.data[w] = static_cast<uint16_t>((first + step * w) * 10);
        for (int p = 1; p <= patches; ++p) {
            const double c = centre(random), h = width(random);
            for (int w = 0; w < wavelengths; ++w) {
                const double bump = std::exp(-std::pow((first + step * w - c) / h, 2));
                m.data[p * wavelengths + w] = static_cast<uint16_t>(9000 * texture(random) * (0.1 + 0.9 * bump) + 100);
            }
        }
    }
    ~Table() { m.Clear(); }
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;
    CI2Matrix m;
};

inline Sensor_RGBVektor Gaussians(int wavelengths, int first = 400, int step = 10)
{
    Sensor_RGBVektor v(wavelengths);
    for (int w = 0; w < wavelengths; ++w) {
        const double lambda = first + step * w;
        const auto g = [&](double centre) { return std::exp(-std::pow((lambda - centre) / 40, 2)); };
        v.AddRGB(g(600), g(540), g(460));
    }
    return v;
}

} // namespace spectral_chart_fixture
