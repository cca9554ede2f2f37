/*
 * Runs a piezo calibration step or an image distance measurement on plain arrays. CalibrationStep
 * packs the parallel input arrays into one view and two position records per exposure, lets the
 * facade work on them and unpacks the results. Both operations push the public parameter fields
 * into the facade first, so edits to them count from the next call.
 */
#include "imaging/scan/CCSC_Piezo.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>
#include <vector>

#include "imaging/base/CI2Matrix.h"
#include "imaging/scan/PiezoPxlPos.h"
#include "imaging/scan/ZaleqPiezoScanKalibrierungsInterface.h"

namespace {

constexpr int kKalibSet = 11001;
constexpr int kMode = 11004;
constexpr int kSetSize = 20;

// trunc(v + 0.5) as an int; a value beyond the int range takes the nearer end, a NaN 0.
int Rounded(double v)
{
    const double r = std::trunc(v + 0.5);
    // NaN is caught before the clamp, which would let it through to the cast. Converting a NaN or
    // an out-of-range double to int is undefined. In range, 2.4 gives 2 and 2.5 gives 3.
    if (std::isnan(r))
        return 0;
    return static_cast<int>(std::clamp(r, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

} // namespace

CCSC_Piezo::CCSC_Piezo(ZaleqInterpolationsInterface* raw) : CCSC_Interface(raw) {}

CCSC_Piezo::~CCSC_Piezo() = default;

int CCSC_Piezo::UpdateParameterFromInterface()
{
    if (Facade() == nullptr)
        return -1;
    CCSC_Interface::UpdateParameterFromInterface();
    int set[kSetSize] = {};
    double setDoubles[kSetSize] = {};
    Facade()->GetParameter(kKalibSet, set, setDoubles);
    // kIntCount and kDoubleCount must not exceed kSetSize, or the copies run past the local
    // arrays.
    std::copy_n(set, kIntCount, ints);
    std::copy_n(setDoubles, kDoubleCount, doubles);
    return 1;
}

int CCSC_Piezo::UpdateParameterToInterface()
{
    if (Facade() == nullptr)
        return -1;
    int set[kSetSize] = {};
    double setDoubles[kSetSize] = {};
    // Entries beyond the copied counts are sent back as they were read.
    Facade()->GetParameter(kKalibSet, set, setDoubles);
    std::copy_n(ints, kIntCount, set);
    std::copy_n(doubles, kDoubleCount, setDoubles);
    Facade()->SetParameter(kKalibSet, set, setDoubles);
    return CCSC_Interface::UpdateParameterToInterface();
}

int CCSC_Piezo::CalibrationStep(CBereich_Offset* region, int nx, int ny, int width, int height,
                                unsigned short** exposures, int* piezoX, int* piezoY, double* targetX, double* targetY,
                                int* newPiezoX, int* newPiezoY, double* measuredX, double* measuredY)
{
    if (Facade() == nullptr)
        return -1;
    // Sized from the grid; a grid without exposures reaches the measurement, which refuses it.
    const int64_t product = static_cast<int64_t>(nx) * ny;
    // The product is 64-bit, so 70000 by 70000 does not overflow here. Every input array must hold
    // nx * ny entries.
    bool grid = product > 0 && exposures != nullptr && piezoX != nullptr && piezoY != nullptr && targetX != nullptr &&
                targetY != nullptr;
    // Stops at the first null exposure; one missing image in a 3 by 3 grid drops all nine, and n
    // becomes 0.
    for (int64_t i = 0; grid && i < product; ++i)
        grid = exposures[i] != nullptr;
    const size_t n = grid ? static_cast<size_t>(product) : 0;
    try {
        std::vector<CI2Matrix> views(n);
        std::vector<PiezoPxlPos> positions(n);
        std::vector<PiezoPxlPos> measured(n);
        std::vector<double> work(n, 0.0);
        for (size_t i = 0; i < n; ++i) {
            views[i].Init(height, width, exposures[i]);
            positions[i].Init(piezoX[i], piezoY[i], targetX[i], targetY[i]);
            // Both lists start equal, so an entry the facade does not rewrite comes back with its
            // starting values.
            measured[i] = positions[i];
        }
        UpdateParameterToInterface();
        const int result = Facade()->KalibrierungsSchritt(kMode, region, grid ? nx : 0, grid ? ny : 0, views.data(),
                                                          positions.data(), measured.data(), work.data());
        // The four output arrays are written together or not at all, whatever the result is. New
        // piezo values come from positions, measured pixels from measured.
        const bool outputs =
            newPiezoX != nullptr && newPiezoY != nullptr && measuredX != nullptr && measuredY != nullptr;
        for (size_t i = 0; outputs && i < n; ++i) {
            newPiezoX[i] = Rounded(positions[i].piezoX);
            newPiezoY[i] = Rounded(positions[i].piezoY);
            measuredX[i] = measured[i].pixelX;
            measuredY[i] = measured[i].pixelY;
        }
        return result;
    } catch (const std::bad_alloc&) {
        // Running out of memory becomes the result 2, and the output arrays are then untouched.
        return 2;
    }
}

// Both images share one size. Without a facade dx and dy keep their old values.
int CCSC_Piezo::MeasureImageDistance(CBereich_Offset* region, int width, int height, unsigned short* first,
                                     unsigned short* second, double& dx, double& dy)
{
    if (Facade() == nullptr)
        return -1;
    CI2Matrix a;
    CI2Matrix b;
    a.Init(height, width, first);
    b.Init(height, width, second);
    UpdateParameterToInterface();
    return Facade()->BildAbstandMessen(kMode, region, &a, &b, &dx, &dy);
}
