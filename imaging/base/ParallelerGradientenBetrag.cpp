/*
 * Computes three gradient images through one template. MeanDifference has Check reject unusable
 * input before anything is written, then averages each sample's absolute differences and passes
 * mean and sample to a scale function. The entry points differ only in that function.
 */
#include "imaging/base/ParallelerGradientenBetrag.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "imaging/base/CI2Matrix.h"

namespace {

int Check(int d, const CI2Matrix* src, const CI2Matrix* dst)
{
    if (src == nullptr || dst == nullptr || src->data == nullptr || dst->data == nullptr || src->rows != dst->rows ||
        src->cols != dst->cols)
        return -1;
    if (d < 1)
        return -2;
    // Widened so that doubling d cannot overflow. With d = 3 and 6 columns, x = 2 still has its
    // right neighbour 5 and x = 3 its left neighbour 0.
    if (2 * static_cast<int64_t>(d) > src->cols)
        return -3;
    if (2 * static_cast<int64_t>(d) > src->rows)
        return -4;
    return 0;
}

// Writes scale(g, p) for every sample.
template <class Scale>
int MeanDifference(int d, const CI2Matrix* src, CI2Matrix* dst, Scale scale)
{
    if (const int result = Check(d, src, dst); result != 0)
        return result;
    const ptrdiff_t cols = src->cols;
    const ptrdiff_t up = d * cols;
    for (int y = 0; y < src->rows; ++y) {
        const uint16_t* s = src->data + y * cols;
        uint16_t* out = dst->data + y * cols;
        for (ptrdiff_t x = 0; x < cols; ++x) {
            const int p = s[x];
            int sum = 0;
            int count = 0;
            const auto add = [&](bool inside, ptrdiff_t offset) {
                if (inside) {
                    sum += std::abs(s[x + offset] - p);
                    ++count;
                }
            };
            add(x >= d, -d);
            add(x + d < cols, d);
            add(y >= d, -up);
            add(y + d < src->rows, up);
            // Check guarantees one neighbour per axis, so count is at least 2. A corner sample 10
            // with neighbours 13 and 18 gives 11 / 2 = 5.
            out[x] = static_cast<uint16_t>(scale(sum / count, p));
        }
    }
    return 0;
}

}  // namespace

int ParallelerGradientenBetrag(int d, const CI2Matrix* src, CI2Matrix* dst)
{
    return MeanDifference(d, src, dst, [](int g, int) { return g; });
}

int ParallelerGradientenBetragRelativ(int d, const CI2Matrix* src, CI2Matrix* dst)
{
    // The remainder is taken before the division: g = 700, p = 9 gives 70000 → 4464 → 446.
    return MeanDifference(d, src, dst, [](int g, int p) { return (g * 100) % 65536 / (p + 1); });
}

int ParallelerGradientenBetragRelativ1(int d, const CI2Matrix* src, CI2Matrix* dst)
{
    return MeanDifference(d, src, dst, [](int g, int p) { return p >= 100 ? g : g * 100 / (p + 1); });
}
