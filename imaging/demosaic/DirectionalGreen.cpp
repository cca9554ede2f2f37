#include "imaging/demosaic/DirectionalGreen.h"

#include "imaging/demosaic/DemosaicArithmetic.h"
#include "imaging/demosaic/RowClones.h"

namespace gravimund::demosaic {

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

// The estimates are computed into a buffer first, so the compiler forms several at a time (with
// wider vectors where the processor has them; IEEE arithmetic without contraction gives the same
// results in every clone).
VYK_ROW_CLONES void DirectionalGreenRow(const uint16_t* site, int count,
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


// The curvature sum stays below 2^24, so 1/sum in single precision is the reciprocal table's
// entry; the weighted sum is exact in double precision and rounded once, as through 64 bits.
VYK_ROW_CLONES void WeighedGreenRow(const uint16_t* a, const uint16_t* b,
                                                                       const uint16_t* c, int count,
                                                                       std::ptrdiff_t stride, uint16_t* target,
                                                                       const uint16_t* copyFrom, std::ptrdiff_t copyAt)
{
    constexpr int kChunk = 128;
    int values[kChunk];
    auto curvature = [](const uint16_t* p, std::ptrdiff_t d) {
        return Distance(p[d], p[-d]) + Distance(p[d] + p[-d], 2 * p[0]);
    };
    for (int start = 0; start < count; start += kChunk) {
        const int n = count - start < kChunk ? count - start : kChunk;
        const std::ptrdiff_t first = 2 * static_cast<std::ptrdiff_t>(start);
        for (int i = 0; i < n; ++i) {
            const std::ptrdiff_t h = first + 2 * i, v = h + 1;
            const int alongRow = curvature(b + h, 2) + curvature(c + h, 2);
            const int alongColumn = curvature(b + v, 2 * stride) + curvature(c + v, 2 * stride);
            const int sum = alongRow + alongColumn;
            const float weighted = static_cast<float>(double(a[h]) * alongColumn + double(a[v]) * alongRow);
            const int mixed = static_cast<int>(weighted * (1.0f / static_cast<float>(sum > 0 ? sum : 1)));
            values[i] = Select(sum >= 1, mixed, (a[h] + a[v]) / 2);
        }
        if (copyFrom != nullptr)
            for (int i = 0; i < n; ++i)
                target[first + 2 * i + copyAt] = copyFrom[first + 2 * i];
        for (int i = 0; i < n; ++i)
            target[first + 2 * i] = static_cast<uint16_t>(values[i]);
    }
}

// The weighted sum is exact in double precision and rounded to single precision once, as the
// per-cell form does through 64-bit integers; the reliability sum stays below 2^24, so
// 1/sum in single precision is the reciprocal table's entry.
VYK_ROW_CLONES void RefinedGreenRow(const uint16_t* site, int count,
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
