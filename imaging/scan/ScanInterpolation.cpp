/*
 * Refines red or blue samples with the help of green, judging horizontal and vertical neighbours
 * two pixels away. The exported functions pick a weighting and limit the shift; a loop then
 * gathers ten samples per pixel, and one shared function computes the new value from them. The
 * region-sized loop reads the colour at an offset into its plane, while the in-place loop uses the
 * same coordinates for both planes.
 */
#include "imaging/scan/ScanInterpolation.h"

#include <algorithm>
#include <cstdlib>

#include "imaging/scan/ScanPlanes.h"

using namespace gravimund::scan;

namespace {

enum class Weight { Green, Difference, Threshold };

// One pixel: C and G at the centre and at distance 2 in both directions (colour at cx, cy
// stride cs; green likewise).
struct Sample {
    int c, cl, cr, cu, cd;
    int g, gl, gr, gu, gd;
};

// Magnitude of the second difference: 0 on an even ramp such as 10, 20, 30, but 40 on the peak 10,
// 30, 10.
int Curvature(int centre, int a, int b)
{
    return std::abs(2 * centre - a - b);
}

int Interpolated(const Sample& s, Weight weight, int shift, int maxGrey)
{
    const int cH = Curvature(s.c, s.cl, s.cr);
    const int cV = Curvature(s.c, s.cu, s.cd);
    // The comparison is strict, so equal curvatures choose horizontal.
    const bool vertical = cV < cH;
    const int c = vertical ? cV : cH;
    const int g = vertical ? Curvature(s.g, s.gu, s.gd) : Curvature(s.g, s.gl, s.gr);
    // Green 150 with green neighbours 140 and 140 and colour neighbours 110 and 130 gives 150 +
    // (-40 >> 1) = 130.
    const int e = vertical ? s.g + ((s.cu + s.cd - s.gu - s.gd) >> 1) : s.g + ((s.cl + s.cr - s.gl - s.gr) >> 1);
    int64_t other = g;
    if (weight == Weight::Difference)
        other =
            vertical ? Curvature(s.c - s.g, s.cu - s.gu, s.cd - s.gd) : Curvature(s.c - s.g, s.cl - s.gl, s.cr - s.gr);
    // This also guards the division below: where both curvatures are 0 the sample stays as it is.
    // At shift 1 and c = 40, a green curvature of 19 passes the threshold and 20 does not. The
    // widening to 64 bits leaves room for a shift of 31.
    const bool apply =
        weight == Weight::Threshold ? (static_cast<int64_t>(g) << shift) < c && c + g > 0 : c + other > 0;
    // Continuing the numbers above with colour 100: c is 40 and green's curvature 20, so the
    // result is (40 × 130 + 20 × 100) / 60 = 120.
    const int64_t value = apply ? (static_cast<int64_t>(c) * e + other * s.c) / (c + other) : s.c;
    // The estimate e can fall below 0 or rise above maxGrey. The inner max keeps the clamp's
    // bounds in order when maxGrey is negative.
    return static_cast<int>(std::clamp<int64_t>(value, 0, std::max(maxGrey, 0)));
}

int ClampShift(int shift)
{
    return std::clamp(shift, 0, 31);
}

// The output must not be the green plane itself: green is still read two rows up and two columns
// left of the current pixel, where the output has already been written.
int RegionSizedForm(const CBereich* region, int maxGrey, int shift, const CI2Matrix* colour, const CI2Matrix* green,
                    CI2Matrix* out, Weight weight)
{
    if (!Inside(region, colour) || !RegionSized(region, out) || !SameSize(green, out))
        return 1;
    const int rows = out->rows;
    const int cols = out->cols;
    const int r0 = region->firstRow;
    const int c0 = region->firstCol;
    for (int v = 0; v < rows; ++v)
        for (int u = 0; u < cols; ++u) {
            const int c = At(*colour, r0 + v, c0 + u);
            // Green has no neighbour at distance 2 here. An output with at most four rows or
            // columns is therefore a plain copy of the colour.
            if (v < 2 || v >= rows - 2 || u < 2 || u >= cols - 2) {
                At(*out, v, u) = static_cast<uint16_t>(c);
                continue;
            }
            const Sample s{c,
                           At(*colour, r0 + v, c0 + u - 2),
                           At(*colour, r0 + v, c0 + u + 2),
                           At(*colour, r0 + v - 2, c0 + u),
                           At(*colour, r0 + v + 2, c0 + u),
                           At(*green, v, u),
                           At(*green, v, u - 2),
                           At(*green, v, u + 2),
                           At(*green, v - 2, u),
                           At(*green, v + 2, u)};
            At(*out, v, u) = static_cast<uint16_t>(Interpolated(s, weight, shift, maxGrey));
        }
    return 0;
}

} // namespace

int ScanInterpolationHV(const CBereich* region, int maxGrey, const CI2Matrix* colour, const CI2Matrix* green,
                        CI2Matrix* out)
{
    return RegionSizedForm(region, maxGrey, 0, colour, green, out, Weight::Green);
}

int ScanInterpolationHVGewichtet(const CBereich* region, int maxGrey, const CI2Matrix* colour, const CI2Matrix* green,
                                 CI2Matrix* out)
{
    return RegionSizedForm(region, maxGrey, 0, colour, green, out, Weight::Difference);
}

int ScanInterpolationSchwelle(const CBereich* region, int maxGrey, int shift, const CI2Matrix* colour,
                              const CI2Matrix* green, CI2Matrix* out)
{
    return RegionSizedForm(region, maxGrey, ClampShift(shift), colour, green, out, Weight::Threshold);
}

int ScanInterpolationSchwelleDirekt(const CBereich* region, int maxGrey, int shift, CI2Matrix* colour,
                                    const CI2Matrix* green)
{
    if (region == nullptr || !SameSize(colour, green))
        return 1;
    shift = ClampShift(shift);
    // The region without its two-pixel border, which also keeps every neighbour on the plane.
    const int firstRow = std::max(region->firstRow, 0) + 2;
    const int firstCol = std::max(region->firstCol, 0) + 2;
    const int lastRow = std::min(region->lastRow, colour->rows - 1) - 2;
    const int lastCol = std::min(region->lastCol, colour->cols - 1) - 2;
    for (int y = firstRow; y <= lastRow; ++y)
        for (int x = firstCol; x <= lastCol; ++x) {
            const Sample s{At(*colour, y, x),     At(*colour, y, x - 2), At(*colour, y, x + 2), At(*colour, y - 2, x),
                           At(*colour, y + 2, x), At(*green, y, x),      At(*green, y, x - 2),  At(*green, y, x + 2),
                           At(*green, y - 2, x),  At(*green, y + 2, x)};
            // Later pixels read this new value as their left or upper neighbour, so changing the
            // loop order changes the result.
            At(*colour, y, x) = static_cast<uint16_t>(Interpolated(s, Weight::Threshold, shift, maxGrey));
        }
    return 0;
}
