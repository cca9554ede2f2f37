#include "imaging/base/LutTransformation.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "imaging/base/CI2Matrix.h"
#include "imaging/base/PlaneStorage.h"
#include "imaging/base/TableKernel.h"
#include "imaging/base/TableValue.h"

namespace {

constexpr int kTableSize = 65536;

// The thresholds and the exponent are the decimals this curve has always used, not the
// textbook sRGB constants.
double SrgbForward(double x)
{
    return x < 0.00304 ? 12.92 * x : 1.055 * std::pow(x, 0.416666666667) - 0.055;
}

double SrgbInverse(double x)
{
    return x < 0.03928 ? x * 0.077399380805 : std::pow((x + 0.055) / 1.055, 2.4);
}

// Entries 0..count hold trunc(curve(i / count) × count + 0.5); count 0 gives the one entry 0.
template <class Curve>
void FillCurve(int count, uint16_t* table, Curve curve)
{
    if (count == 0) {
        table[0] = 0;
        return;
    }
    for (int i = 0; i <= count; ++i) {
        const double x = static_cast<double>(i) / count;
        table[i] = gravimund::Low16(curve(x) * count + 0.5);
    }
}

void ApplyTable(const uint16_t* table, CI2Matrix* first, CI2Matrix* second, CI2Matrix* third)
{
    const int64_t samples = gravimund::BlockBytes(first->rows, first->cols, 1);
    if (samples <= 0)
        return;
    for (CI2Matrix* plane : {first, second, third}) {
        if (!plane || !plane->data)
            continue;
        gravimund::ApplyTable16(gravimund::simd::BestForm(), table, plane->data, samples);
    }
}

enum class CurveKind { Power, SrgbForward, SrgbInverse };

// What decides a table's entries.
struct TableKey {
    CurveKind curve = CurveKind::Power;
    double exponent = 0.0;
    int count = -1;
    bool zeroReadsAsOne = false;
    bool operator==(const TableKey&) const = default;
};

// The table of the last call on this thread: a live display applies the same curve to every
// frame, and building the table costs a tenth of applying it.
struct LastTable {
    TableKey key;
    std::vector<uint16_t> entries;
};

// Builds the table over 0..count in a 65536-entry block cleared to 0, so pixels above count
// become 0, and applies it.
template <class Curve>
int TransformPlanes(const TableKey& key, CI2Matrix* first, CI2Matrix* second, CI2Matrix* third, Curve curve)
{
    if (key.count < 0)
        return 1;
    if (key.count >= kTableSize)
        return 2;
    if (!first)
        return 1;
    thread_local LastTable last;
    if (last.entries.empty() || !(last.key == key)) {
        last.entries.assign(kTableSize, 0);
        FillCurve(key.count, last.entries.data(), curve);
        if (key.zeroReadsAsOne)
            last.entries[0] = last.entries[1];
        last.key = key;
    }
    ApplyTable(last.entries.data(), first, second, third);
    return 1;
}

double UsableGamma(double g)
{
    return g <= 0.0 ? 1.0 : g;
}

}  // namespace

int GammaLutTransformation(double g, int count, CI2Matrix* first, CI2Matrix* second, CI2Matrix* third)
{
    const double exponent = 1.0 / UsableGamma(g);
    return TransformPlanes({CurveKind::Power, exponent, count, true}, first, second, third,
                           [exponent](double x) { return std::pow(x, exponent); });
}

int GammaLutTransformationInvers(double g, int count, CI2Matrix* first, CI2Matrix* second, CI2Matrix* third)
{
    const double exponent = UsableGamma(g);
    return TransformPlanes({CurveKind::Power, exponent, count, true}, first, second, third,
                           [exponent](double x) { return std::pow(x, exponent); });
}

int SRGBLutTransformation(int count, CI2Matrix* first, CI2Matrix* second, CI2Matrix* third)
{
    return TransformPlanes({CurveKind::SrgbForward, 0.0, count, true}, first, second, third, SrgbForward);
}

int SRGBLutTransformation2(int count, CI2Matrix* first, CI2Matrix* second, CI2Matrix* third)
{
    return TransformPlanes({CurveKind::SrgbForward, 0.0, count, false}, first, second, third, SrgbForward);
}

int SRGBInversLutTransformation(int count, CI2Matrix* first, CI2Matrix* second, CI2Matrix* third)
{
    return TransformPlanes({CurveKind::SrgbInverse, 0.0, count, true}, first, second, third, SrgbInverse);
}

int SRGBInversLutTransformation2(int count, CI2Matrix* first, CI2Matrix* second, CI2Matrix* third)
{
    return TransformPlanes({CurveKind::SrgbInverse, 0.0, count, false}, first, second, third, SrgbInverse);
}

int SRGBLut(int count, uint16_t* table)
{
    if (count < 0 || !table)
        return 1;
    if (count >= kTableSize)
        return 2;
    std::memset(table, 0, (static_cast<size_t>(count) + 1) * sizeof(uint16_t));
    FillCurve(count, table, SrgbForward);
    return 0;
}
