/*
 * Serves fixed colour reference data through two lookups that hand out pointers or references to
 * static constants, so callers own nothing and the results stay valid.
 */
#include "camaccess/processing/ColourReferences.h"

namespace vyk::lumbrix {
namespace {

// Each entry is X, Y, Z. Every fourth entry from index 3 is neutral (X/Y about 0.981), with Y
// falling from 90 to 3.1; the white index below depends on this order.
constexpr std::array<double, 3> kChart24[] = {
    {11.5429, 10.1, 7.21429},   {37.4216, 30.1, 6.43415},   {8.84264, 6.1, 32.3442},   {88.2911, 90, 106.519},
    {38.3942, 35.8, 29.5739},   {14.4686, 12, 42.1029},     {14.931, 23.4, 10.623},    {57.9778, 59.1, 69.9475},
    {18.9924, 19.3, 38.6},      {29.3118, 19.8, 15.5941},   {20.6645, 12, 5.67412},    {35.5127, 36.2, 42.8443},
    {11.0204, 13.8, 7.88104},   {9.31188, 6.6, 16.7614},    {56.3336, 59.1, 10.3111},  {19.4241, 19.8, 23.4342},
    {26.8313, 24.3, 50.1187},   {34.4254, 44.3, 11.8677},   {30.9322, 19.8, 34.2464},  {8.82911, 9, 10.6519},
    {32.7962, 43.1, 49.7598},   {46.5441, 43.1, 8.75776},   {15.4, 19.8, 43.3714},     {3.04114, 3.1, 3.66899},
};

constexpr ChartReference kChartType1{kChart24, 3};

// Values follow the field order of OutputPrimaries; the three sets differ only in the green
// primary.
constexpr OutputPrimaries kBt709{0.64, 0.33, 0.30, 0.60, 0.15, 0.06, 0.3127, 0.3297};
constexpr OutputPrimaries kWideGamut{0.64, 0.33, 0.21, 0.71, 0.15, 0.06, 0.3127, 0.3297};
constexpr OutputPrimaries kEbu{0.64, 0.33, 0.29, 0.60, 0.15, 0.06, 0.3127, 0.3297};

}  // namespace

const ChartReference* StandardXyzMatrixByType(std::int32_t chartType)
{
    return chartType == 1 ? &kChartType1 : nullptr;
}

const OutputPrimaries& OutputPrimariesByType(std::int32_t type)
{
    switch (type) {
    case 1:
        return kBt709;
    case 2:
        return kWideGamut;
    default:
        return kEbu;
    }
}

}  // namespace vyk::lumbrix
