/*
 * Turns a colour matrix of doubles into the integers that the camera's record carries, and holds
 * the fixed matrices per camera type. A final matrix passes row by row through UsbCameraRow, and
 * SetUsbColorMatrixRows stores the results behind the two enable bytes. The functions keep no
 * state, so they can be called in any order.
 */
#include "driver/cameras/UsbColorMatrixRows.h"

#include "driver/cameras/LittleEndian.h"

#include <cmath>

namespace vyk::driver {

namespace {

struct BuiltIn {
    int32_t type;
    std::array<ColorMatrix, 3> matrices;
};

// Each matrix is stored row by row, and every row sums to 1 within 0.0001, so equal red, green and
// blue inputs stay practically equal. A new entry should keep that property.
constexpr BuiltIn kBuiltIn[] = {
    {6,
     {{{1.39789, 0.105897, -0.503842, -0.0858489, 1.16028, -0.0744785, 0.0528947, -0.557357, 1.50443},
       {1.43026, 0.0904332, -0.520747, -0.0581447, 1.11218, -0.0540792, 0.0550807, -0.575735, 1.52062},
       {1.3227, -0.120251, -0.2025, -0.149496, 1.40289, -0.253439, 0.0584337, -0.551636, 1.49317}}}},
    {8,
     {{{2.14002, -0.186712, -0.953352, -0.35139, 1.73098, -0.379636, -0.550709, -1.72725, 3.27792},
       {2.21207, -0.088691, -1.12343, -0.31908, 1.67047, -0.35143, -0.732098, -2.00702, 3.73908},
       {2.23255, -1.06737, -0.165235, -0.341281, 1.92948, -0.588228, -0.0927401, -1.03089, 2.12357}}}},
    {10,
     {{{1.76258, 0.183724, -0.946356, -0.36748, 1.50204, -0.134606, -0.392515, -1.37524, 2.76771},
       {1.84349, 0.246892, -1.09044, -0.345302, 1.46677, -0.121517, -0.539406, -1.5912, 3.13057},
       {1.76546, -0.435043, -0.330467, -0.323469, 1.57768, -0.254246, -0.0378177, -0.821142, 1.85891}}}},
    {11,
     {{{1.37137, 0.201662, -0.573082, -0.208671, 1.26378, -0.0551498, 0.0759721, -0.803223, 1.72722},
       {1.40955, 0.208522, -0.618121, -0.18368, 1.2256, -0.0419631, 0.0672387, -0.8842, 1.81693},
       {1.27884, -0.0515013, -0.227386, -0.193313, 1.368, -0.174724, 0.0456142, -0.569913, 1.52425}}}},
    {13,
     {{{1.49606, 0.0633849, -0.559498, -0.147754, 1.28054, -0.132832, -0.0664215, -0.630865, 1.69725},
       {1.53925, 0.0516386, -0.590938, -0.116813, 1.22417, -0.107403, -0.0978389, -0.657952, 1.75576},
       {1.4323, -0.226384, -0.205967, -0.171235, 1.49933, -0.328135, 0.0334944, -0.589883, 1.55635}}}},
    {15,
     {{{1.43806, 0.0565781, -0.494686, -0.0673275, 1.20756, -0.140279, 0.0310763, -0.60709, 1.57598},
       {1.47139, 0.044968, -0.516411, -0.0393763, 1.15177, -0.112444, 0.0291941, -0.632943, 1.60372},
       {1.339, -0.17215, -0.166902, -0.125072, 1.48721, -0.362183, 0.0397999, -0.578134, 1.53829}}}},
    {16,
     {{{1.45318, 0.0481732, -0.501403, -0.0810738, 1.22913, -0.148103, 0.0567743, -0.647409, 1.5906},
       {1.48304, 0.0390791, -0.522176, -0.053217, 1.17114, -0.117966, 0.0606376, -0.674798, 1.61413},
       {1.38889, -0.228022, -0.160911, -0.140916, 1.53035, -0.389473, 0.0539335, -0.622716, 1.56874}}}},
};

// With the factor 1000 this turns the row 1, 0, 0 into 1002, 0, 0.
constexpr double kScale = 1.002;

}  // namespace

std::optional<std::array<ColorMatrix, 3>> UsbBuiltInMatrices(int32_t type)
{
    for (const BuiltIn& row : kBuiltIn) {
        if (row.type == type) {
            return row.matrices;
        }
    }
    return std::nullopt;
}

std::array<int16_t, 3> UsbCameraRow(double r0, double r1, double r2)
{
    const double x = r0 * kScale * 1000;
    const double y = r1 * kScale * 1000;
    const double total = std::round((r0 + r1 + r2) * kScale * 1000);
    const double a = std::floor(x);
    const double b = std::floor(y);
    const double dx = x - a;
    const double dy = y - b;
    double first = a;
    double second = b;
    // The fractions decide together: 0.7 and 0.7 give 2.1 in both sums, so both values go up; 0.3
    // and 0.3 give 0.9, so neither does. In between only the value with the larger fraction goes
    // up, the first one on a tie.
    if (dx + 2 * dy > 2 && dy + 2 * dx > 2) {
        first = a + 1;
        second = b + 1;
    } else if (!(dx + 2 * dy <= 1 && dy + 2 * dx <= 1)) {
        (dx >= dy ? first : second) += 1;
    }
    const auto value = [](double v) { return static_cast<int16_t>(v); };
    return {value(first), value(second), value(total - first - second)};
}

void SetUsbColorMatrixRows(UsbColorMatrixRecord& record, const ColorMatrix& final)
{
    record[0] = 1;
    record[1] = 1;
    for (size_t r = 0; r < 3; ++r) {
        const auto row = UsbCameraRow(final[3 * r], final[3 * r + 1], final[3 * r + 2]);
        for (size_t c = 0; c < 3; ++c) {
            // Element 5 (row 1, column 2) lands at byte 12 and the last one at 18, which fills the
            // 20 bytes exactly. The cast keeps the two's complement bits of negative values.
            le::Put16(record.data() + 2 + 2 * (3 * r + c), static_cast<uint16_t>(row[c]));
        }
    }
}

int32_t UsbAcquisitionMatrixIndex(uint32_t correctColors, bool needsCorrection)
{
    // The upper 16 bits are ignored: 0x10002 gives index 1. A low half of 0 gives -1 and one of 5
    // gives 4, and both fall through to the fallback below.
    const int32_t c = static_cast<int32_t>(correctColors & 0xFFFF) - 1;
    if (c >= 0 && c <= 3) {
        return c;
    }
    return needsCorrection ? 4 : -1;
}

}  // namespace vyk::driver
