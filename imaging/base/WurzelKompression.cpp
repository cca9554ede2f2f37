#include "imaging/base/WurzelKompression.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "imaging/base/CI2Matrix.h"
#include "imaging/base/PlaneStorage.h"
#include "imaging/base/TableValue.h"

namespace {

constexpr int kMaxSample = 65535;

int64_t Top(int bits)
{
    return (int64_t{1} << (bits & 31)) - 1;
}

// root(i) for every 16-bit value; entries above count stay 0. Count 0 gives root(0) = 0.
std::vector<int64_t> RootTable(int count, int64_t top)
{
    std::vector<int64_t> root(kMaxSample + 1, 0);
    const int last = std::min(count, kMaxSample);
    for (int i = 1; i <= last; ++i)
        root[i] = gravimund::TruncToInt64(static_cast<double>(top) * std::sqrt(static_cast<double>(i) / count) + 0.5);
    return root;
}

// p × p × count can leave 64 bits (a root near 2^31 squared, times the count), so the products
// are formed in 128 bits; results that fit 32 bits are those of 32-bit arithmetic.
using Wide = __int128;

template <class Map>
void MapPlane(CI2Matrix* plane, Map map)
{
    if (!plane || !plane->data)
        return;
    const int64_t samples = gravimund::BlockBytes(plane->rows, plane->cols, 1);
    for (int64_t i = 0; i < samples; ++i)
        plane->data[i] = static_cast<uint16_t>(map(plane->data[i]));
}

}  // namespace

int WurzelKompression(CI2Matrix* plane, int count, int bits)
{
    if (count < 0)
        return 0;
    const std::vector<int64_t> root = RootTable(count, Top(bits));
    MapPlane(plane, [&root](uint16_t p) { return root[p]; });
    return 0;
}

int QuadratExpansion(CI2Matrix* plane, int count, int bits)
{
    const int64_t top = Top(bits);
    if (bits < 1 || top == 0)
        return 0;
    const int64_t divisor = top * top;
    MapPlane(plane, [count, divisor](uint16_t p) { return Wide{p} * p * count / divisor; });
    return 0;
}

int WurzelQuantisierung(CI2Matrix* plane, int count, int bits)
{
    const int64_t top = Top(bits);
    if (count < 0 || top == 0)
        return 0;
    const std::vector<int64_t> root = RootTable(count, top);
    const int64_t divisor = top * top;
    MapPlane(plane, [&root, count, divisor](uint16_t p) { return Wide{root[p]} * root[p] * count / divisor; });
    return 0;
}
