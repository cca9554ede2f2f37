#include "imaging/algorithms/GrauwertAddition.h"

#include <algorithm>

namespace gravimund {
namespace {

using AdditionFn = void (*)(int, uint16_t*, int64_t);

// A positive a never gives a sum of zero or less, so its sums wrap in 16 bits; for a ≤ 0 the
// sum is positive exactly when the sample exceeds −a, and then it is the sample less −a: a
// saturating subtraction, all zeros once −a reaches 65535. Both loops are 16-bit lane operations.
[[gnu::always_inline]] inline void Addieren(int a, uint16_t* __restrict data, int64_t count)
{
    if (a > 0) {
        const uint16_t k = static_cast<uint16_t>(a);
        for (int64_t i = 0; i < count; ++i)
            data[i] = static_cast<uint16_t>(data[i] + k);
        return;
    }
    const uint16_t t = static_cast<uint16_t>(std::min<int64_t>(-int64_t{a}, 65535));
    for (int64_t i = 0; i < count; ++i)
        data[i] = data[i] > t ? static_cast<uint16_t>(data[i] - t) : uint16_t{0};
}

void AdditionPlain(int a, uint16_t* data, int64_t count) { Addieren(a, data, count); }

[[gnu::target("avx2")]] void AdditionAvx2(int a, uint16_t* data, int64_t count) { Addieren(a, data, count); }

}  // namespace

void GrauwertAdditionOderNull(simd::Form form, int a, uint16_t* data, int64_t count)
{
    simd::Choose<AdditionFn>(form, AdditionPlain, AdditionAvx2)(a, data, count);
}

}  // namespace gravimund
