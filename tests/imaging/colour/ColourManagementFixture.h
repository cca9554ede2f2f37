#pragma once
// Synthetic colour charts for the colour-management facade: reference XYZ from a fixed
// pseudo-random sequence, one grey on every neutral support patch (and on the white patch), and
// measured camera RGB that is a known 3 × 3 linear image of the reference, so that a linear
// model fits exactly and the illumination correction of the chart changes nothing.
#include <memory>
#include <random>
#include <vector>

#include "imaging/base/DMatrix.h"
#include "imaging/base/IVektor.h"
#include "imaging/colour/FarbTripelVektor.h"
#include "imaging/colour/ZaleqFarbmanagementInterface.h"

#include "ChartSupports.h"

namespace colour_management_fixture {

// Camera RGB (grey values) from XYZ.
inline constexpr double kCamera[3][3] = {{9000, 3000, 1000}, {2000, 10000, 2000}, {500, 2500, 11000}};

struct ChartShape {
    int rows, cols, chartType, whiteIndex;
};
inline constexpr ChartShape k240{12, 20, 1, 113};
inline constexpr ChartShape k140{10, 14, 2, 44};
inline constexpr ChartShape k24{4, 6, 3, 3};

struct Chart {
    // scale multiplies the camera RGB: the many-term models need values near 1 to be solvable.
    explicit Chart(const ChartShape& shape, double scale = 1)
        : shape(shape), T(shape.rows * shape.cols), R(shape.rows * shape.cols)
    {
        std::vector<chart_supports::Cell> greys;
        if (shape.chartType == 1)
            greys = chart_supports::CC240Supports();
        else if (shape.chartType == 2)
            greys = chart_supports::CC140Supports();
        greys.emplace_back(shape.whiteIndex % shape.rows, shape.whiteIndex / shape.rows);
        std::mt19937 random(11);
        std::uniform_real_distribution<double> sample(0.05, 0.9);
        for (int k = 0; k < shape.rows * shape.cols; ++k) {
            double xyz[3] = {sample(random), sample(random), sample(random)};
            for (const chart_supports::Cell& g : greys)
                if (g == chart_supports::Cell{k % shape.rows, k / shape.rows}) {
                    xyz[0] = 0.9 * 0.9642;
                    xyz[1] = 0.9;
                    xyz[2] = 0.9 * 0.8249;
                }
            T.AddXYZ(xyz[0], xyz[1], xyz[2]);
            double rgb[3];
            for (int c = 0; c < 3; ++c)
                rgb[c] = scale * (kCamera[c][0] * xyz[0] + kCamera[c][1] * xyz[1] + kCamera[c][2] * xyz[2]);
            R.AddRGB(rgb[0], rgb[1], rgb[2]);
        }
    }

    int Patches() const { return shape.rows * shape.cols; }

    ChartShape shape;
    CIE_XYZVektor T;
    Sensor_RGBVektor R;
};

struct Deleter {
    void operator()(ZaleqFarbmanagementInterface* f) const { delete f; }
};
using Facade = std::unique_ptr<ZaleqFarbmanagementInterface, Deleter>;

// The camera library's preparation: primaries and white of the colour space, a D50 reference
// white, the chart's reference XYZ and a mask with patches 216 … 227 excluded where they exist.
inline Facade Prepared(const Chart& chart)
{
    Facade f(CreateZaleqFarbmanagementInterface(16383));
    CIE_XYZ red(0.64, 0.33, 0.03), green(0.30, 0.60, 0.10), blue(0.15, 0.06, 0.79), white(0.3127, 0.3290, 0.3583);
    f->SetFarbraumPrimaervalenzen(&red, &green, &blue, &white);
    CIE_XYZ d50(0.3457, 0.3586, 0.2957);
    f->SetReferenzWeiss(&d50);
    CIE_XYZVektor T = chart.T;
    f->SetReferenzXYZ(&T, chart.shape.chartType, chart.shape.whiteIndex);
    IVektor mask(chart.Patches());
    for (int k = 0; k < mask.size; ++k)
        mask.data[k] = k >= 216 && k < 228 ? 1 : 0;
    f->SetPatchMaske(&mask);
    return f;
}

// Prepared and calibrated with the model; the fit must go through.
inline Facade Calibrated(const Chart& chart, unsigned model = 1)
{
    Facade f = Prepared(chart);
    Sensor_RGBVektor R = chart.R;
    CIE_LabVektor errors;
    return f->Kalibrierung(model, &R, &errors, nullptr) == 0 ? std::move(f) : nullptr;
}

inline double At(const DMatrix& m, int r, int c)
{
    return m.data[r * m.cols + c];
}

} // namespace colour_management_fixture
