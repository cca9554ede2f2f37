#include "imaging/demosaic/DirectionalGreen.h"

#include "imaging/demosaic/DemosaicArithmetic.h"

namespace gravimund::demosaic {

// The estimates are computed into a buffer first, so the compiler forms several at a time (with
// wider vectors where the processor has them; IEEE arithmetic without contraction gives the same
// results in every clone).
__attribute__((target_clones("avx2", "default"))) void DirectionalGreenRow(const uint16_t* site, int count,
                                                                           std::ptrdiff_t stride, uint16_t* slots,
                                                                           int minimum, int maximum)
{
    constexpr int kChunk = 128;
    int values[2 * kChunk];
    for (int start = 0; start < count; start += kChunk) {
        const int n = count - start < kChunk ? count - start : kChunk;
        const uint16_t* from = site + 2 * static_cast<std::ptrdiff_t>(start);
        for (int i = 0; i < n; ++i) {
            values[2 * i] = DirectionalGreenEstimate(from + 2 * i, 1);
            values[2 * i + 1] = DirectionalGreenEstimate(from + 2 * i, stride);
        }
        uint16_t* to = slots + 2 * static_cast<std::ptrdiff_t>(start);
        for (int i = 0; i < 2 * n; ++i) {
            const int v = values[i];
            to[i] = static_cast<uint16_t>(v < minimum ? minimum : v > maximum ? maximum : v);
        }
    }
}

namespace {

inline int Clamped(int v, int minimum, int maximum)
{
    return v < minimum ? minimum : v > maximum ? maximum : v;
}

inline int Distance(int a, int b)
{
    return a > b ? a - b : b - a;
}

} // namespace

// The weighted sum is exact in double precision and rounded to single precision once, as the
// per-cell form does through 64-bit integers; the reliability sum stays below 2^24, so
// 1/sum in single precision is the reciprocal table's entry.
__attribute__((target_clones("avx2", "default"))) void RefinedGreenRow(const uint16_t* site, int count,
                                                                       std::ptrdiff_t stride, uint16_t* target,
                                                                       std::ptrdiff_t copy, int minimum, int maximum)
{
    constexpr int kChunk = 128;
    int values[kChunk];
    for (int start = 0; start < count; start += kChunk) {
        const int n = count - start < kChunk ? count - start : kChunk;
        const uint16_t* from = site + 2 * static_cast<std::ptrdiff_t>(start);
        for (int i = 0; i < n; ++i) {
            const uint16_t* p = from + 2 * i;
            const int estimateH = DirectionalGreenEstimate(p, 1), estimateV = DirectionalGreenEstimate(p, stride);
            const int reliabilityH = Distance(p[0], estimateH) + Distance(p[-1], p[1]);
            const int reliabilityV = Distance(p[0], estimateV) + Distance(p[-stride], p[stride]);
            const int h = Clamped(estimateH, minimum, maximum), v = Clamped(estimateV, minimum, maximum);
            const int sum = reliabilityH + reliabilityV;
            const float weighted = static_cast<float>(double(v) * reliabilityH + double(h) * reliabilityV);
            const float reciprocal = 1.0f / static_cast<float>(sum > 0 ? sum : 1);
            const int mixed = static_cast<int>(weighted * reciprocal);
            values[i] = Select(sum >= 1, mixed, (h + v) / 2);
        }
        uint16_t* to = target + 2 * static_cast<std::ptrdiff_t>(start);
        for (int i = 0; i < n; ++i) {
            to[2 * i] = static_cast<uint16_t>(values[i]);
            to[2 * i + copy] = from[2 * i + copy];
        }
    }
}

} // namespace gravimund::demosaic
