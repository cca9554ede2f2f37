/*
 * Evens out brightness differences between the sub-positions of an assembled scan in three calls.
 * ScanStatistik averages each plane per sub-position, ScanAbgleichFaktoren turns the means into
 * gains above the black level, and ScanAbgleichAnwenden applies them to the pixels in place. The
 * caller carries the mean and factor arrays, each with room for count values, from one call to the
 * next. Both pixel passes need the same period, since it maps a pixel to its array index.
 */
#include "imaging/scan/ScanAbgleich.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "imaging/base/CBereich.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/base/GeometryRecords.h"

using gravimund::scan::kMaxSubPositions;

namespace {

constexpr int kPlanes = 4;

bool ValidPeriod(const RGBScanPosition* pos)
{
    if (pos == nullptr)
        return false;
    // Widened to 64 bits so that the product of two large periods cannot wrap and slip under the
    // limit.
    const int64_t px = pos->values[2];
    const int64_t py = pos->values[3];
    return px >= 1 && py >= 1 && px * py <= kMaxSubPositions;
}

bool ValidCount(int count)
{
    return count >= 0 && count <= kMaxSubPositions;
}

// Four planes with samples, all of the first one's size.
bool SameSize(const CI2Matrix* const (&planes)[kPlanes])
{
    // planes[0] is the first p tested, so it is known not to be null before its size is read.
    for (const CI2Matrix* p : planes)
        if (p == nullptr || p->data == nullptr || p->rows != planes[0]->rows || p->cols != planes[0]->cols)
            return false;
    return true;
}

} // namespace

int ScanStatistik(const RGBScanPosition* pos, const CBereich* region, const CI2Matrix* p1, const CI2Matrix* p2,
                  const CI2Matrix* p3, const CI2Matrix* p4, int low, int high, int count, double* m1, double* m2,
                  double* m3, double* m4)
{
    const CI2Matrix* const planes[kPlanes] = {p1, p2, p3, p4};
    double* const means[kPlanes] = {m1, m2, m3, m4};
    if (!ValidPeriod(pos) || !ValidCount(count) || region == nullptr || !SameSize(planes) ||
        std::any_of(means, means + kPlanes, [](const double* m) { return m == nullptr; }))
        return 1;
    const int px = pos->values[2];
    const int py = pos->values[3];
    double sums[kPlanes][kMaxSubPositions] = {};
    int counted[kMaxSubPositions] = {};
    // The region's limits are inclusive; a region that misses the planes leaves the loops empty
    // and the means at 0.
    const int firstRow = std::max(region->firstRow, 0);
    const int lastRow = std::min(region->lastRow, p1->rows - 1);
    const int firstCol = std::max(region->firstCol, 0);
    const int lastCol = std::min(region->lastCol, p1->cols - 1);
    for (int y = firstRow; y <= lastRow; ++y) {
        const int64_t row = static_cast<int64_t>(y) * p1->cols;
        for (int x = firstCol; x <= lastCol; ++x) {
            int v[kPlanes];
            bool inside = true;
            // A pixel counts for all four planes or for none, which is why one counter per
            // sub-position serves them all.
            for (int k = 0; k < kPlanes; ++k) {
                v[k] = planes[k]->data[row + x];
                inside = inside && v[k] >= low && v[k] <= high;
            }
            if (!inside)
                continue;
            // With px 4 and py 2, the pixel x 5, y 3 falls into 1 × 4 + 1 = 5. The result stays
            // below px × py and so within the arrays.
            const int sub = (y % py) * px + x % px;
            ++counted[sub];
            for (int k = 0; k < kPlanes; ++k)
                sums[k][sub] += v[k];
        }
    }
    for (int k = 0; k < kPlanes; ++k)
        for (int i = 0; i < count; ++i)
            means[k][i] = counted[i] > 0 ? sums[k][i] / counted[i] : 0.0;
    return 0;
}

int ScanAbgleichFaktoren(int count, int black, const double* m1, const double* m2, const double* m3, const double* m4,
                         double* f1, double* f2, double* f3, double* f4)
{
    const double* const means[kPlanes] = {m1, m2, m3, m4};
    double* const factors[kPlanes] = {f1, f2, f3, f4};
    if (!ValidCount(count))
        return 1;
    for (int k = 0; k < kPlanes; ++k)
        if (means[k] == nullptr || factors[k] == nullptr)
            return 1;
    for (int k = 0; k < kPlanes; ++k) {
        // A count of 0 is kept from max_element, whose result would then point past the values.
        // With black 100, means of 1100 and 600 get the factors 1 and 2.
        const double top = count > 0 ? *std::max_element(means[k], means[k] + count) : 0.0;
        for (int i = 0; i < count; ++i)
            factors[k][i] = means[k][i] > black ? (top - black) / (means[k][i] - black) : 1.0;
    }
    return 0;
}

int ScanAbgleichAnwenden(const RGBScanPosition* pos, int black, int maxGrey, int count, const double* f1,
                         const double* f2, const double* f3, const double* f4, CI2Matrix* p1, CI2Matrix* p2,
                         CI2Matrix* p3, CI2Matrix* p4)
{
    const double* const factors[kPlanes] = {f1, f2, f3, f4};
    CI2Matrix* const planes[kPlanes] = {p1, p2, p3, p4};
    const CI2Matrix* const views[kPlanes] = {p1, p2, p3, p4};
    if (!ValidPeriod(pos) || !ValidCount(count) || !SameSize(views) ||
        std::any_of(factors, factors + kPlanes, [](const double* f) { return f == nullptr; }))
        return 1;
    const int px = pos->values[2];
    const int py = pos->values[3];
    // 13-bit fixed point, held wide and bounded so that no factor can overflow the product.
    constexpr double kLimit = 1e12;
    int64_t fixed[kPlanes][kMaxSubPositions];
    bool apply[kMaxSubPositions] = {};
    for (int i = 0; i < count; ++i)
        apply[i] = true;
    // std::clamp would hand a NaN on to the integer conversion, so a NaN is replaced by 8192,
    // which stands for a factor of 1.
    for (int k = 0; k < kPlanes; ++k)
        for (int i = 0; i < count; ++i)
            fixed[k][i] = std::isnan(factors[k][i])
                              ? 8192
                              : static_cast<int64_t>(std::clamp(std::trunc(factors[k][i] * 8192), -kLimit, kLimit));
    for (int y = 0; y < p1->rows; ++y) {
        const int64_t row = static_cast<int64_t>(y) * p1->cols;
        const int subRow = (y % py) * px;
        for (int x = 0; x < p1->cols; ++x) {
            const int sub = subRow + x % px;
            // Entries of fixed from count on were not filled; this test keeps them from being
            // read.
            if (!apply[sub])
                continue;
            for (int k = 0; k < kPlanes; ++k) {
                uint16_t& v = planes[k]->data[row + x];
                // A factor of 1.5 is 12288 in fixed point: value 300 with black 100 gives 200 ×
                // 12288 >> 13 = 300, and adding black makes 400.
                const int64_t scaled = ((static_cast<int64_t>(v) - black) * fixed[k][sub] >> 13) + black;
                // A negative maxGrey is raised to 0 because std::clamp needs its lower bound not
                // to exceed the upper.
                v = static_cast<uint16_t>(std::clamp<int64_t>(scaled, 0, std::max(maxGrey, 0)));
            }
        }
    }
    return 0;
}
