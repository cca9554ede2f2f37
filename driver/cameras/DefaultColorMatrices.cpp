/*
 * Holds a constant table of colour matrices and offers two ways into it. A model index is looked
 * up by the key stored in the row and falls back to the identity, while a camera GUID is first
 * turned into an internal type, then into a row position, and fails when there is none. The GUID
 * path indexes by position and does not look at the key, so the table's order matters to it.
 */
#include "driver/cameras/DefaultColorMatrices.h"

#include "driver/api/CameraClassify.h"

#include <algorithm>
#include <cstring>

namespace vyk::driver {

namespace {

// Rows that share a constant change together: an edit here alters the matrix of both model 0 and
// model 20.
constexpr ColorMatrix kModels0And20{0.695150794, 0.347045485,  -0.174703954, 0.261291743, 0.668254138,
                                    -0.256601163, 0.00556059, -0.059190705, 0.59962065};
constexpr ColorMatrix kModels1And21{0.700240861, 0.347221515, -0.18453098, 0.257146022, 0.678117699,
                                    -0.268052693, 0.009217037, -0.06432138, 0.599849639};
constexpr ColorMatrix kModels5To8{0.666877168, 0.422339705,  -0.233893577, 0.239316506, 0.761191891,
                                  -0.275249131, 0.010210361, -0.061472589, 0.868545893};
constexpr ColorMatrix kModels9And15{0.686245912,  0.503578118,  -0.278285505, 0.119970617, 1.025057979,
                                    -0.320624177, -0.087424922, -0.226868993, 0.970395813};
constexpr ColorMatrix kModel10{0.645182635, 0.36063286,  -0.286011898, 0.150069364, 0.682095753,
                               -0.399304477, -0.01609602, -0.055233343, 0.691913492};
constexpr ColorMatrix kModel11{0.668197284, 0.417349714, -0.223708166, 0.24182228, 0.751140887,
                               -0.263757453, 0.008132699, -0.05854402, 0.804346032};
constexpr ColorMatrix kModel13{0.865639734,  0.258810868,  -0.268441501, 0.206446431, 0.839855639,
                               -0.470143963, -0.117340864, -0.230289419, 0.956641974};
constexpr ColorMatrix kModel16{0.614553846, 0.449714144, -0.196366421, 0.158394434, 0.797854825,
                               -0.228789239, 0.009512149, -0.102831616, 0.876270797};
constexpr ColorMatrix kModel18{0.678413968,  0.416444666,  -0.245662631, 0.21606821, 0.794452634,
                               -0.324271199, -0.017256588, -0.066090486, 0.765548611};
constexpr ColorMatrix kModel22{0.38571441, 0.69053315, -0.0348725,  0.10817811, 1.16812677,
                               -0.11720727, 0.02064404, -0.17590375, 1.2258066};

// Each row must stand at the position equal to its key, because DefaultColorMatrixForGuid uses the
// number from rowOfType directly as a subscript. Inserting or reordering rows would give cameras
// another model's matrix.
constexpr std::array<DefaultColorMatrixRow, 24> kTable{{
    {0, kModels0And20},   {1, kModels1And21},   {2, kIdentityMatrix}, {3, kIdentityMatrix},
    {4, kIdentityMatrix}, {5, kModels5To8},     {6, kModels5To8},     {7, kModels5To8},
    {8, kModels5To8},     {9, kModels9And15},   {10, kModel10},       {11, kModel11},
    {12, kIdentityMatrix}, {13, kModel13},      {14, kIdentityMatrix}, {15, kModels9And15},
    {16, kModel16},       {17, kIdentityMatrix}, {18, kModel18},      {19, kIdentityMatrix},
    {20, kModels0And20},  {21, kModels1And21},  {22, kModel22},       {23, kIdentityMatrix},
}};

// The table row of each internal type 0-16; 2, 19 and 20 share type 2's row.
int32_t rowOfType(int32_t type)
{
    // Types 6 to 16 follow a fixed offset of 5, so type 6 takes row 11 and type 16 takes row 21.
    // The lower types are irregular and listed singly; -1 tells the caller that there is no row.
    switch (type) {
    case 0: return 0;
    case 1: return 1;
    case 2:
    case 19:
    case 20: return 5;
    case 3: return 2;
    case 4: return 9;
    case 5: return 10;
    default: return type >= 6 && type <= 16 ? type + 5 : -1;
    }
}

}  // namespace

std::span<const DefaultColorMatrixRow> DefaultColorMatrixTable() { return kTable; }

ColorMatrix ColorMatrixOfModel(int32_t modelIndex)
{
    // A negative index is ruled out before the conversion to unsigned, so it matches no row and
    // gives the identity.
    const auto found = std::find_if(kTable.begin(), kTable.end(), [&](const DefaultColorMatrixRow& row) {
        return modelIndex >= 0 && row.modelIndex == uint32_t(modelIndex);
    });
    return found == kTable.end() ? kIdentityMatrix : found->matrix;
}

int32_t DefaultColorMatrixForGuid(uint32_t guidLow, uint32_t guidHigh, double* out)
{
    const int32_t row = rowOfType(CameraTypeFromGuid(guidLow, guidHigh));
    // The row must be tested before it is used as a subscript, since -1 would become a huge
    // size_t. A type whose row holds the identity, such as type 3 with row 2, still succeeds.
    if (row < 0 || !out) {
        return 3;
    }
    // Copies nine doubles, so out must have room for all of them.
    std::memcpy(out, kTable[size_t(row)].matrix.data(), sizeof(ColorMatrix));
    return 0;
}

}  // namespace vyk::driver
