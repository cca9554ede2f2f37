/*
 * Fits a colour matrix to measured chart patches and hands out the reference values of the
 * built-in charts. A fit first settles its chart, either from the built-in table or from values
 * the client supplies, then loads a colour facade with the output primaries, the white, the
 * reference patches and a mask before asking it to calibrate. The caller's outputs are written
 * after the calibration has succeeded, so a failed call leaves them as they were.
 */
#include "camaccess/api/ColourMatrixFit.h"

#include "camaccess/processing/ColourReferences.h"
#include "imaging/base/DMatrix.h"
#include "imaging/base/IVektor.h"
#include "imaging/colour/CIE_Lab.h"
#include "imaging/colour/FarbTripelVektor.h"
#include "imaging/colour/ZaleqFarbmanagementInterface.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace vyk::lumbrix {

namespace {

// A built-in chart: its patch count, the chart model the colour facade handles it as, and
// the patch its white reference is taken from.
struct BuiltInChart {
    std::int32_t patches;
    int model;
    std::int32_t referencePatch;
};

// Indexed by chart type minus one, so the rows must stay in the order of types 1, 2 and 3.
constexpr BuiltInChart kBuiltInCharts[] = {{24, 3, 3}, {140, 2, 44}, {240, 1, 113}};
// The model of a chart the client describes.
constexpr int kClientChartModel = 3;
// Patches of the 240-patch chart that the fit leaves out.
constexpr std::int32_t kExcludedFirst = 216;
// One past the last excluded patch: the range 216 to 227 takes out twelve patches.
constexpr std::int32_t kExcludedEnd = 228;
constexpr unsigned kFitMethod = 1;
constexpr int kMaxGrey = 16383;

const BuiltInChart* BuiltIn(std::int32_t chartType)
{
    return chartType >= 1 && chartType <= 3 ? &kBuiltInCharts[chartType - 1] : nullptr;
}

// The chart a fit runs on: its reference values (three doubles a patch), model and white.
struct FitChart {
    std::vector<double> reference;
    int model;
    std::int32_t referencePatch;
};

std::optional<FitChart> ChartOf(std::int32_t chartType, const double* clientXyz, std::int32_t patchCount,
                                std::int32_t clientPatch)
{
    if (const BuiltInChart* chart = BuiltIn(chartType)) {
        const ChartReference* values = StandardXyzMatrixByType(chartType);
        // The caller's count bounds the loops over the measured values, so a count that differs
        // from the chart's is refused here.
        if (patchCount != chart->patches || !values) {
            return std::nullopt;
        }
        FitChart fit{{}, chart->model, chart->referencePatch};
        for (const std::array<double, 3>& patch : values->patches) {
            fit.reference.insert(fit.reference.end(), patch.begin(), patch.end());
        }
        return fit;
    }
    // The mean difference divides by the patch count.
    if (!clientXyz || patchCount < 1) {
        return std::nullopt;
    }
    return FitChart{{clientXyz, clientXyz + 3 * static_cast<std::size_t>(patchCount)}, kClientChartModel, clientPatch};
}

struct FacadeDeleter {
    void operator()(ZaleqFarbmanagementInterface* facade) const { delete facade; }
};

CIE_XYZ Chromaticity(double x, double y) { return CIE_XYZ(x, y, 1.0 - x - y); }

}  // namespace

std::int32_t ComputeColorMatrix9(std::int32_t chartType, const double* referenceXyz, const double* measuredRgb,
                                 std::int32_t patchCount, std::int32_t referencePatch, std::int32_t colourSpace,
                                 double* matrix, double* statistics)
{
    const std::optional<FitChart> chart = ChartOf(chartType, referenceXyz, patchCount, referencePatch);
    if (!chart || !measuredRgb || !matrix || !statistics) {
        return 2;
    }
    std::unique_ptr<ZaleqFarbmanagementInterface, FacadeDeleter> facade(CreateZaleqFarbmanagementInterface(kMaxGrey));
    if (!facade) {
        return 2;
    }
    const OutputPrimaries& space = OutputPrimariesByType(colourSpace);
    CIE_XYZ red = Chromaticity(space.redX, space.redY);
    CIE_XYZ green = Chromaticity(space.greenX, space.greenY);
    CIE_XYZ blue = Chromaticity(space.blueX, space.blueY);
    CIE_XYZ white = Chromaticity(space.whiteX, space.whiteY);
    facade->SetFarbraumPrimaervalenzen(&red, &green, &blue, &white);
    CIE_XYZ d50(0.3457, 0.3586, 0.2957);
    facade->SetReferenzWeiss(&d50);

    Sensor_RGBVektor measured(patchCount);
    CIE_XYZVektor reference(patchCount);
    IVektor mask;
    mask.Create(patchCount, 0);
    for (std::int32_t i = 0; i < patchCount; ++i) {
        const double* rgb = measuredRgb + 3 * i;
        measured.AddRGB(rgb[0], rgb[1], rgb[2]);
        const double* xyz = chart->reference.data() + 3 * i;
        reference.AddXYZ(xyz[0], xyz[1], xyz[2]);
        if (chartType == 3 && i >= kExcludedFirst && i < kExcludedEnd) {
            // A set entry keeps the patch out of the statistics below as well as being passed to
            // the facade.
            mask.data[i] = 1;
        }
    }
    facade->SetReferenzXYZ(&reference, chart->model, chart->referencePatch);
    facade->SetPatchMaske(&mask);
    CIE_LabVektor differences(patchCount);
    if (facade->Kalibrierung(kFitMethod, &measured, &differences, nullptr) != 0) {
        return 2;
    }

    // The starting values lie beyond ordinary Lab lengths, so the first patch counted replaces
    // both.
    double smallest = 1e20;
    double largest = -1e20;
    double sum = 0;
    for (std::int32_t i = 0; i < patchCount; ++i) {
        if (mask.data[i] != 0) {
            continue;
        }
        const CIE_Lab& d = *differences.GetElement(i);
        // Euclidean length of the Lab difference: components 3, 4 and 0 give 5.
        const double length = std::sqrt(d.first * d.first + d.second * d.second + d.third * d.third);
        smallest = std::min(smallest, length);
        largest = std::max(largest, length);
        // For the 240-patch chart 228 lengths are summed but the divisor stays 240, so a length of
        // 2 throughout gives a mean of 1.9.
        sum += length;
    }
    DMatrix fitted(3, 3);
    facade->GetFarbMatrix(&fitted);
    std::copy_n(fitted.data, 9, matrix);
    statistics[0] = smallest;
    statistics[1] = largest;
    // Excluded patches count in the divisor: the figure clients log.
    statistics[2] = sum / patchCount;
    return 0;
}

// Missing reference values matter just when the caller asks for them, so a first call with a null
// referenceXyz can learn the count. The array for a second call must then hold three doubles a
// patch, 72 for the 24-patch chart.
std::int32_t GetStandardXyzMatrix(std::int32_t chartType, double* referenceXyz, std::int32_t* patchCount,
                                  std::int32_t* referencePatch)
{
    const BuiltInChart* chart = BuiltIn(chartType);
    const ChartReference* values = StandardXyzMatrixByType(chartType);
    if (!chart || !patchCount || !referencePatch || (referenceXyz && !values)) {
        return 2;
    }
    *patchCount = chart->patches;
    *referencePatch = chart->referencePatch;
    if (referenceXyz) {
        for (const std::array<double, 3>& patch : values->patches) {
            referenceXyz = std::copy(patch.begin(), patch.end(), referenceXyz);
        }
    }
    return 0;
}

}  // namespace vyk::lumbrix
