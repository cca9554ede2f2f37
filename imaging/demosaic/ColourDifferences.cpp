#include "imaging/demosaic/ColourDifferences.h"

#include "imaging/demosaic/RowClones.h"

namespace gravimund::demosaic {

// Each row is computed into a buffer first, so the reads cannot alias the writes and the
// compiler forms several sites at a time (with wider vectors where the processor has them;
// IEEE arithmetic without contraction gives the same results in every clone).
namespace {

constexpr int kChunk = 128;

// Inlined into each clone, so that its loops take the clone's vectors.
template <class Value> [[gnu::always_inline]] inline void StoreRow(int count, uint16_t* out, Value value)
{
    int values[kChunk];
    for (int start = 0; start < count; start += kChunk) {
        const int n = count - start < kChunk ? count - start : kChunk;
        for (int i = 0; i < n; ++i)
            values[i] = value(start + i);
        uint16_t* to = out + 2 * static_cast<std::ptrdiff_t>(start);
        for (int i = 0; i < n; ++i)
            to[2 * i] = static_cast<uint16_t>(values[i] + kStoredZero);
    }
}

} // namespace

VYK_ROW_CLONES void AdaptedDifferenceRow(const uint16_t* m, std::ptrdiff_t ms,
                                                                            const uint16_t* g, std::ptrdiff_t gs,
                                                                            int count, uint16_t* out)
{
    StoreRow(count, out, [=](int i) { return AdaptedDifference(m + 2 * i, ms, g + 2 * i, gs); });
}

VYK_ROW_CLONES void ReducedDifferenceRow(const uint16_t* p, std::ptrdiff_t d2,
                                                                            int count, uint16_t* out)
{
    StoreRow(count, out, [=](int i) { return ReducedDifference(p + 2 * i, 2, d2); });
}

VYK_ROW_CLONES void InterpolatedDifferenceRow(uint16_t* p, const uint16_t* g,
                                                                                 int count, std::ptrdiff_t o1,
                                                                                 std::ptrdiff_t o2)
{
    StoreRow(count, p, [=](int i) { return InterpolatedDifference(p + 2 * i, g + 2 * i, o1, o2); });
}

VYK_ROW_CLONES void AddedColourRow(uint16_t* p, const uint16_t* g, int count,
                                                                      int maximum)
{
    for (int i = 0; i < count; ++i)
        p[i] = static_cast<uint16_t>(AddedColour(p[i], g[i], maximum));
}

} // namespace gravimund::demosaic
