/*
 * Supplies the steps from which a filter run is put together: zeroed work planes, size checks, a
 * choice of smoothing, and the mixing that brings original detail back into a smoothed plane. The
 * mixers take the smoothed plane as input and overwrite it with the result, so smoothing has to
 * come first. Size errors come back as codes, whereas a failed work plane throws an int that
 * GuardedRun turns into a return value.
 */
#include "imaging/filters/FilterSteps.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "imaging/algorithms/KastenFilter000.h"
#include "imaging/base/BildCopy.h"
#include "imaging/base/CBereich.h"
#include "imaging/base/CTimeTable.h"
#include "imaging/base/GaussFilter000.h"

namespace gravimund::filters {

void WorkPlane::Make(int newRows, int newCols)
{
    if (Create(newRows, newCols) != 0)
        throw 2;
    std::memset(data, 0, static_cast<size_t>(rows) * static_cast<size_t>(cols) * sizeof(uint16_t));
}

bool SameSize(const CI2Matrix* a, const CI2Matrix* b)
{
    return a != nullptr && b != nullptr && a->data != nullptr && b->data != nullptr && a->rows == b->rows &&
           a->cols == b->cols;
}

// Comparing the first plane with itself too makes a null or dataless first entry fail; an empty
// list gives true.
bool AllSameSize(std::initializer_list<const CI2Matrix*> planes)
{
    for (const CI2Matrix* plane : planes) {
        if (!SameSize(*planes.begin(), plane))
            return false;
    }
    return true;
}

// Null planes are skipped and at most six are recorded. The planes must outlive the keeper, since
// its destructor writes through the stored pointers.
ShapeKeeper::ShapeKeeper(std::initializer_list<CI2Matrix*> planes)
{
    for (CI2Matrix* plane : planes) {
        if (plane != nullptr && count_ < 6)
            shapes_[count_++] = {plane, plane->rows, plane->cols};
    }
}

ShapeKeeper::~ShapeKeeper()
{
    for (int i = 0; i < count_; ++i) {
        shapes_[i].plane->rows = shapes_[i].rows;
        shapes_[i].plane->cols = shapes_[i].cols;
    }
}

void SetRegion(CBereich_Offset& region, const CI2Matrix* plane)
{
    // The bounds are inclusive, hence the - 1: a plane of 80 rows ends at row 79.
    if (plane != nullptr)
        region.Init2(0, 0, plane->cols - 1, plane->rows - 1, region.bayerOffset);
}

void Mean(bool gauss, int n, CI2Matrix* src, CI2Matrix* dst)
{
    if (gauss) {
        GaussFilter000 filter;
        filter.GaussMittelung(n, src, dst);
    } else {
        KastenFilter000 filter;
        filter.KastenMittelung(n, src, dst);
    }
}

void LowPass(int type, int size, CI2Matrix* src, CI2Matrix* dst)
{
    if (size <= 0)
        SchnelleBildCopy(src, dst);
    else
        Mean(type == 1, size, src, dst);
}

int MixAPixel(int o, int s, int d, int t)
{
    // As d is a sample and not negative, this also catches every t <= 0, so the division below has
    // a positive divisor. For o = 100, s = 60, d = 25, t = 100 the result is (2500 + 4500) / 100 =
    // 70.
    if (d >= t)
        return o;
    return static_cast<int>((static_cast<int64_t>(d) * o + (static_cast<int64_t>(t) - d) * s) / t);
}

int MixBPixel(int o, int s, int da, int ta, int db, int tb)
{
    if (da > ta || db > tb)
        return o;
    // Compares da / ta with db / tb by cross-multiplying, which needs no division and no rounding.
    // With 10 of 40 against 30 of 60, 600 < 1200 picks A; a tie picks B. If da and ta are both 0
    // the products are equal, so B decides.
    const bool byA = static_cast<int64_t>(da) * tb < static_cast<int64_t>(db) * ta;
    const int d = byA ? da : db;
    const int t = byA ? ta : tb;
    if (t == 0)
        return o;
    return static_cast<int>((static_cast<int64_t>(d) * o + (static_cast<int64_t>(t) - d) * s) / t);
}

namespace {

size_t Pixels(const CI2Matrix* plane)
{
    return static_cast<size_t>(plane->rows) * static_cast<size_t>(plane->cols);
}

}  // namespace

int MixA(const CI2Matrix* orig, CI2Matrix* smooth, const CI2Matrix* structure, int threshold)
{
    if (!SameSize(orig, smooth))
        return 1;
    if (!SameSize(orig, structure))
        return 2;
    const uint16_t* o = orig->data;
    const uint16_t* d = structure->data;
    uint16_t* s = smooth->data;
    const size_t n = Pixels(orig);
    // The weights di and t - di add up to t, so the sum is at most 32768 * 65535 = 2147450880,
    // below 2^32.
    if (threshold > 0 && threshold <= 32768) {
        // The sums fit 32 unsigned bits here: the same results as the 64-bit rule, faster.
        const uint32_t t = static_cast<uint32_t>(threshold);
        for (size_t i = 0; i < n; ++i) {
            const uint32_t di = d[i];
            s[i] = di < t ? static_cast<uint16_t>((di * o[i] + (t - di) * s[i]) / t) : o[i];
        }
        return 0;
    }
    // Reached for thresholds above 32768, which need the wider sums, and for those of 0 or less,
    // where every pixel takes the original value.
    for (size_t i = 0; i < n; ++i)
        s[i] = static_cast<uint16_t>(MixAPixel(o[i], s[i], d[i], threshold));
    return 0;
}

int MixB(const CI2Matrix* orig, CI2Matrix* smooth, const CI2Matrix* structureA, int thresholdA,
         const CI2Matrix* structureB, int thresholdB)
{
    if (!SameSize(orig, smooth))
        return 1;
    if (!SameSize(orig, structureA) || !SameSize(orig, structureB))
        return 2;
    const uint16_t* o = orig->data;
    const uint16_t* da = structureA->data;
    const uint16_t* db = structureB->data;
    uint16_t* s = smooth->data;
    const size_t n = Pixels(orig);
    for (size_t i = 0; i < n; ++i)
        s[i] = static_cast<uint16_t>(MixBPixel(o[i], s[i], da[i], thresholdA, db[i], thresholdB));
    return 0;
}

int CombinedThreshold(int colour, int green)
{
    // Widening before taking the absolute value keeps INT_MIN valid, and the sum of squares is at
    // most 2^63, which fits 64 unsigned bits.
    const uint64_t c = static_cast<uint64_t>(std::llabs(colour));
    const uint64_t g = static_cast<uint64_t>(std::llabs(green));
    const uint64_t sum = c * c + g * g;
    uint64_t root = static_cast<uint64_t>(std::sqrt(static_cast<long double>(sum)));
    // The floating-point root may be off by rounding, so both loops move it to the exact floor: a
    // sum of 25 gives 5, a sum of 8 gives 2.
    while (root * root > sum)
        --root;
    while ((root + 1) * (root + 1) <= sum)
        ++root;
    return root > static_cast<uint64_t>(INT32_MAX) ? INT32_MAX : static_cast<int>(root);
}

int RegionRows(const CBereich& region)
{
    // The last row is included, hence + 1; the 64-bit difference cannot overflow on extreme
    // bounds.
    return static_cast<int>(static_cast<int64_t>(region.lastRow) - region.firstRow + 1);
}

void AddStep(CTimeTable* table, int& step, const char* text, int rows)
{
    if (table == nullptr)
        return;
    // snprintf cuts a text that is too long for the entry instead of writing past it. Without a
    // table, step does not move either.
    char entry[CTimeTable::kNameLength];
    std::snprintf(entry, sizeof entry, "%s : %d %d %d %d ", text, rows, rows, 0, 0);
    table->AddEintrag(step, entry);
    ++step;
}

int PowerOfTwo(int shift)
{
    // 1 << 30 is the largest power of two an int holds.
    return shift >= 0 && shift < 31 ? 1 << shift : INT32_MAX;
}

}  // namespace gravimund::filters
