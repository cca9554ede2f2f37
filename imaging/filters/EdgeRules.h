#pragma once
// The per-pixel rules of the edge-smoothing filters, formed in 64 bits, and the walk over planes
// of one size that applies them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "imaging/base/CI2Matrix.h"
#include "imaging/filters/FilterSteps.h"

namespace gravimund::filters {

// (wx·x + ws·xs) / (wx + ws), truncating; x when both weights are 0.
inline int64_t EdgeMix(int64_t x, int64_t xs, int64_t wx, int64_t ws)
{
    return wx + ws == 0 ? x : (wx * x + ws * xs) / (wx + ws);
}

// m + f·e / (detail + f) with e = x − m, f = |e|: x shrunk towards m; x when detail + f is 0.
inline int64_t TowardsGrey(int64_t x, int64_t m, int64_t detail)
{
    const int64_t e = x - m;
    const int64_t f = std::llabs(e);
    return detail + f == 0 ? x : m + f * e / (detail + f);
}

// rule(a, b, c, d) of each pixel into the third plane; nothing when the four differ in size.
template <class Rule>
void EdgePixels(const CI2Matrix* a, const CI2Matrix* b, CI2Matrix* target, const CI2Matrix* d, Rule rule)
{
    if (!AllSameSize({a, b, target, d}))
        return;
    const size_t n = static_cast<size_t>(a->rows) * static_cast<size_t>(a->cols);
    for (size_t i = 0; i < n; ++i)
        target->data[i] = static_cast<uint16_t>(rule(a->data[i], b->data[i], target->data[i], d->data[i]));
}

}  // namespace gravimund::filters
