#include "imaging/base/TableKernel.h"

#include <cstring>

namespace gravimund {
namespace {

using ApplyTableFn = void (*)(const uint16_t*, uint16_t*, int64_t);

void ApplyTablePlain(const uint16_t* __restrict table, uint16_t* __restrict data, int64_t count)
{
    for (int64_t i = 0; i < count; ++i)
        data[i] = table[data[i]];
}

// Eight look-ups issued before their stores, so that they overlap (the gathers of AVX2 are
// slower than this on the processors at hand).
[[gnu::target("avx2")]] void ApplyTableAvx2(const uint16_t* __restrict table, uint16_t* __restrict data, int64_t count)
{
    constexpr int kLanes = 8;
    int64_t i = 0;
    for (; i + kLanes <= count; i += kLanes) {
        uint16_t looked[kLanes];
        for (int k = 0; k < kLanes; ++k)
            looked[k] = table[data[i + k]];
        std::memcpy(data + i, looked, sizeof looked);
    }
    ApplyTablePlain(table, data + i, count - i);
}

} // namespace

void ApplyTable16(simd::Form form, const uint16_t* table, uint16_t* data, int64_t count)
{
    simd::Choose<ApplyTableFn>(form, ApplyTablePlain, ApplyTableAvx2)(table, data, count);
}

} // namespace gravimund
