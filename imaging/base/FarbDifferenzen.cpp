/*
 * Rewrites three equally sized colour planes in place, pixel by pixel. Each exported function only
 * supplies a formula as a lambda; Transform checks the planes, clips the region, and hands the
 * formula a copy of the three old values together with max. Two of the difference forms have a
 * matching sum form, which must be called with the same max to bring the colours back.
 */
#include "imaging/base/FarbDifferenzen.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "imaging/base/CBereich.h"
#include "imaging/base/PlaneAccess.h"

using gravimund::HasSamples;

namespace {

struct Pixel {
    int first;
    int second;
    int third;
};

// Runs f(old values, max) → new values over the region clipped to the planes.
template <class F>
int Transform(const CBereich* region, CI2Matrix* first, CI2Matrix* second, CI2Matrix* third, int max, F f)
{
    if (region == nullptr || !HasSamples(first) || !HasSamples(second) || !HasSamples(third))
        return -1;
    // One index addresses all three planes below, so their rows and columns must agree.
    if (second->rows != first->rows || second->cols != first->cols || third->rows != first->rows ||
        third->cols != first->cols)
        return -1;
    // A region wholly outside the planes leaves the loops empty; nothing changes and the result is
    // still 1.
    const int rowBegin = std::max(region->firstRow, 0);
    const int rowEnd = std::min(region->lastRow, first->rows - 1);
    const int colBegin = std::max(region->firstCol, 0);
    const int colEnd = std::min(region->lastCol, first->cols - 1);
    for (int r = rowBegin; r <= rowEnd; ++r) {
        for (int c = colBegin; c <= colEnd; ++c) {
            const ptrdiff_t i = static_cast<ptrdiff_t>(r) * first->cols + c;
            // The formula gets all three old values before any plane is written, so no result
            // feeds into another.
            const Pixel p = f(Pixel{first->data[i], second->data[i], third->data[i]}, max);
            first->data[i] = static_cast<uint16_t>(p.first);
            second->data[i] = static_cast<uint16_t>(p.second);
            third->data[i] = static_cast<uint16_t>(p.third);
        }
    }
    return 1;
}

int Clamp(int value, int max)
{
    // std::clamp needs an upper bound not below the lower one; a negative max therefore counts as
    // 0.
    return std::clamp(value, 0, std::max(max, 0));
}

int Mid(int max)
{
    // For max = 255 this is 128.
    return (max + 1) / 2;
}

int Mean(const Pixel& p)
{
    return (p.first + p.second + p.third) / 3;
}

}  // namespace

int FarbDifferenzen(const CBereich* region, CI2Matrix* first, CI2Matrix* second, CI2Matrix* third, int max)
{
    return Transform(region, first, second, third, max, [](Pixel p, int top) {
        // The offset max + 1 keeps the difference positive for values within 0 … max: with max =
        // 255, first 100 and second 180 give 176, and FarbSummenMitGrenze returns 176 + 180 − 256
        // = 100.
        return Pixel{p.first + (top + 1) - p.second, p.second, p.third + (top + 1) - p.second};
    });
}

int FarbSummenMitGrenze(const CBereich* region, CI2Matrix* first, CI2Matrix* second, CI2Matrix* third, int max)
{
    return Transform(region, first, second, third, max, [](Pixel p, int top) {
        return Pixel{Clamp(p.first + p.second - top - 1, top), p.second, Clamp(p.third + p.second - top - 1, top)};
    });
}

int FarbDifferenzenHalbiert(const CBereich* region, CI2Matrix* first, CI2Matrix* second, CI2Matrix* third, int max)
{
    return Transform(region, first, second, third, max, [](Pixel p, int top) {
        // Halving keeps the result within 0 … max for such values but drops the lowest bit of the
        // difference: with max = 255, 100 and 181 give 128 − 40 = 88, which
        // FarbSummenHalbiertMitGrenze turns into 101.
        return Pixel{Mid(top) + (p.first - p.second) / 2, p.second, Mid(top) + (p.third - p.second) / 2};
    });
}

int FarbSummenHalbiertMitGrenze(const CBereich* region, CI2Matrix* first, CI2Matrix* second, CI2Matrix* third,
                                int max)
{
    return Transform(region, first, second, third, max, [](Pixel p, int top) {
        return Pixel{Clamp(p.second + 2 * (p.first - Mid(top)), top), p.second,
                     Clamp(p.second + 2 * (p.third - Mid(top)), top)};
    });
}

int FarbDifferenzenPaarweise(const CBereich* region, CI2Matrix* first, CI2Matrix* second, CI2Matrix* third,
                             int max)
{
    return Transform(region, first, second, third, max, [](Pixel p, int top) {
        // Only differences remain, so a shift common to all three planes is lost and the old
        // values can't be recovered from the result.
        return Pixel{Mid(top) + (p.first - p.second) / 2, Mid(top) + (p.first - p.third) / 2,
                     Mid(top) + (p.third - p.second) / 2};
    });
}

int FarbDifferenzenZumMittelwert(const CBereich* region, CI2Matrix* first, CI2Matrix* second, CI2Matrix* third,
                                 int max)
{
    return Transform(region, first, second, third, max, [](Pixel p, int top) {
        // Taken once from the old values: 10, 20, 40 have the mean 23 and, with max = 255, become
        // 122, 127, 136.
        const int m = Mean(p);
        return Pixel{Mid(top) + (p.first - m) / 2, Mid(top) + (p.second - m) / 2, Mid(top) + (p.third - m) / 2};
    });
}

int FarbAbweichungsBetraege(const CBereich* region, CI2Matrix* first, CI2Matrix* second, CI2Matrix* third, int)
{
    // The formula ignores the level, so 0 is passed; 10, 20, 40 become 13, 3, 17.
    return Transform(region, first, second, third, 0, [](Pixel p, int) {
        const int m = Mean(p);
        return Pixel{std::abs(p.first - m), std::abs(p.second - m), std::abs(p.third - m)};
    });
}
