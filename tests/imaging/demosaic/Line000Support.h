#pragma once
// Makers and run helpers for the 000 demosaicing line's tests.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "imaging/demosaic/BMFarbinterpolation014.h"
#include "imaging/demosaic/BMFarbinterpolation017.h"
#include "imaging/demosaic/BMFarbinterpolation026.h"
#include "imaging/demosaic/BMFarbinterpolation031.h"
#include "imaging/demosaic/BMFarbinterpolation033.h"
#include "imaging/demosaic/BMFarbinterpolation034.h"
#include "imaging/demosaic/BMFarbinterpolation035.h"
#include "imaging/demosaic/BMFarbinterpolation036.h"
#include "imaging/demosaic/BMFarbinterpolation037.h"
#include "imaging/demosaic/BMFarbinterpolation040.h"
#include "imaging/demosaic/BMFarbinterpolation041.h"
#include "imaging/demosaic/BMFarbinterpolation042.h"
#include "imaging/demosaic/BMFarbinterpolation043.h"
#include "tests/imaging/demosaic/MosaicFixture.h"

namespace demosaic_test {

inline std::unique_ptr<BMFarbinterpolation000> MakeLine000(int number)
{
    switch (number) {
    case 14:
        return std::make_unique<BMFarbinterpolation014>();
    case 26:
        return std::make_unique<BMFarbinterpolation026>();
    case 31:
        return std::make_unique<BMFarbinterpolation031>();
    case 33:
        return std::make_unique<BMFarbinterpolation033>();
    case 34:
        return std::make_unique<BMFarbinterpolation034>();
    case 35:
        return std::make_unique<BMFarbinterpolation035>();
    case 36:
        return std::make_unique<BMFarbinterpolation036>();
    case 37:
        return std::make_unique<BMFarbinterpolation037>();
    case 40:
        return std::make_unique<BMFarbinterpolation040>();
    case 41:
        return std::make_unique<BMFarbinterpolation041>();
    case 42:
        return std::make_unique<BMFarbinterpolation042>();
    case 43:
        return std::make_unique<BMFarbinterpolation043>();
    default:
        return std::make_unique<BMFarbinterpolation017>();
    }
}

// The chromaticity variants leave the border as their passes left it.
inline bool Mirrors(int number)
{
    return number != 36 && number != 37 && number != 40;
}

// How far the working area shrinks on each side: the pass borders plus the ring the final
// mirroring recomputes.
inline int Shrink(int number)
{
    switch (number) {
    case 14:
        return 11;
    case 26:
    case 33:
    case 34:
    case 35:
        return 17;
    case 31:
        return 15;
    case 36:
    case 37:
    case 40:
        return 36;
    case 41:
    case 42:
        return 7;
    default:
        return 3;
    }
}

inline std::string VariantName(int number)
{
    return "V0" + std::to_string(number);
}

// A zone plate with noise and isolated extremes, so that the peak corrections, the change
// tests and the flat-area means all take both of their branches.
inline Plane NoisyMosaic(int rows, int cols, int bayerOffset)
{
    RgbScene scene = ZonePlate(rows, cols, 16383);
    std::mt19937 random(static_cast<unsigned>(rows * 1000 + cols));
    std::uniform_int_distribution<int> noise(-1500, 1500), spike(0, 40);
    const auto disturb = [&](uint16_t& v) {
        const int s = spike(random);
        v = static_cast<uint16_t>(s == 0 ? 16383 : s == 1 ? 0 : std::clamp(v + noise(random), 0, 16383));
    };
    scene.Fill([&](int, int, uint16_t& r, uint16_t& g, uint16_t& b) {
        disturb(r);
        disturb(g);
        disturb(b);
    });
    return Mosaic(scene, bayerOffset);
}

// A mosaic of rows x cols and the region of it a run works on.
struct MosaicRegion {
    const char* name;
    int rows, cols;
    int firstRow, firstCol, lastRow, lastCol;
    int bayerOffset;

    CBereich_Offset region() const { return Region(firstRow, firstCol, lastRow, lastCol, bayerOffset); }
};

inline int RunLine000(BMFarbinterpolation000& algorithm, CBereich_Offset region, Plane& mosaic, RgbPlanes& planes)
{
    return algorithm.Interpolate(&region, &mosaic.matrix, &planes.red.matrix, &planes.green.matrix,
                                 &planes.blue.matrix);
}

// The largest difference between the planes and the scene over the square [first, last).
inline int WorstError(const RgbScene& scene, const RgbPlanes& planes, int first, int last)
{
    int worst = 0;
    for (int r = first; r < last; ++r)
        for (int c = first; c < last; ++c)
            for (const auto& [out, in] : {std::pair{&planes.red, &scene.red}, {&planes.green, &scene.green},
                                          {&planes.blue, &scene.blue}})
                worst = std::max(worst, std::abs(out->at(r, c) - in->at(r, c)));
    return worst;
}

} // namespace demosaic_test
