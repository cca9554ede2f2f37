#pragma once
// The HighFrame classes by name for table-driven tests, with output planes sized for a region.
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "MosaicFixture.h"
#include "imaging/demosaic/HFFarbinterpolation001.h"
#include "imaging/demosaic/HFFarbinterpolation007.h"
#include "imaging/demosaic/HFFarbinterpolationA003.h"
#include "imaging/demosaic/HFFarbinterpolationB002.h"
#include "imaging/demosaic/HFFarbinterpolationB006.h"
#include "imaging/demosaic/HFFarbinterpolationB007.h"
#include "imaging/demosaic/HFFarbinterpolationB008.h"

namespace highframe_test {

using demosaic_test::Plane;
using demosaic_test::Region;
using demosaic_test::RgbPlanes;

// A mosaic of random samples in 1 .. 16383.
inline Plane RandomMosaic(int rows, int cols, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> sample(1, 16383);
    Plane mosaic(rows, cols);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            mosaic.at(r, c) = static_cast<uint16_t>(sample(random));
    return mosaic;
}

// One HighFrame class behind a uniform call.
struct Variant {
    std::string name;
    bool doubledRows;
    bool fixedPeriod;
    std::function<std::unique_ptr<HighFrameBase>(int period)> make;
    std::function<void(HighFrameBase&, CBereich_Offset*, CI2Matrix*, RgbPlanes&)> run;
};

template <class T>
Variant Make(std::string name, bool doubled, bool fixed)
{
    return {name, doubled, fixed,
            [fixed](int period) -> std::unique_ptr<HighFrameBase> {
                const int chosen = fixed ? 12 : period;
                if constexpr (std::is_default_constructible_v<T> && !std::is_constructible_v<T, int>)
                    return std::make_unique<T>();
                else
                    return std::make_unique<T>(chosen);
            },
            [](HighFrameBase& object, CBereich_Offset* region, CI2Matrix* mosaic, RgbPlanes& out) {
                static_cast<T&>(object).Interpolate(region, mosaic, &out.red.matrix, &out.green.matrix,
                                                    &out.blue.matrix);
            }};
}

inline std::vector<Variant> AllVariants()
{
    return {Make<HFFarbinterpolation001>("001", false, true),   Make<HFFarbinterpolationA001>("A001", false, false),
            Make<HFFarbinterpolationA002>("A002", false, false), Make<HFFarbinterpolationA003>("A003", false, false),
            Make<HFFarbinterpolation007>("007", true, true),     Make<HFFarbinterpolationB001>("B001", true, false),
            Make<HFFarbinterpolationB002>("B002", true, false),  Make<HFFarbinterpolationB004>("B004", true, false),
            Make<HFFarbinterpolationB006>("B006", true, false),  Make<HFFarbinterpolationB007>("B007", true, false),
            Make<HFFarbinterpolationB008>("B008", true, false)};
}

// The periods a variant runs with (the facade's factors of its line).
inline std::vector<int> PeriodsOf(const Variant& variant)
{
    if (variant.fixedPeriod)
        return {12};
    if (variant.doubledRows)
        return {4, 8, 12, 16};
    return {4, 8, 10, 12, 16};
}

// Output planes for a mosaic of rows × cols: one output column per half period (single pass) or
// quarter period and twice the rows (row doubling).
inline RgbPlanes PlanesFor(const Variant& variant, int period, int rows, int cols, uint16_t fill = 0)
{
    if (variant.doubledRows)
        return RgbPlanes(2 * rows, cols / (period / 4), fill);
    return RgbPlanes(rows, cols / (period / 2), fill);
}

}  // namespace highframe_test
