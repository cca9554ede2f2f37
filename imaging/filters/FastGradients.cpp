/*
 * Forms gradient images from absolute differences of samples on opposite sides of each pixel,
 * halving the vertical part where both directions are used. The functions share no state; each
 * checks the sizes first and returns -1 before anything is written.
 */
#include "imaging/filters/FastGradients.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "imaging/filters/FilterSteps.h"

namespace gravimund::filters {

int SchnellerGradient(const CI2Matrix* src, CI2Matrix* dst)
{
    if (!SameSize(src, dst))
        return -1;
    const ptrdiff_t cols = src->cols;
    // Leaving out the first and last row keeps s[x - 1] at column 0 and s[x + 1] at the last
    // column inside the block.
    for (int y = 1; y + 1 < src->rows; ++y) {
        const uint16_t* s = src->data + y * cols;
        uint16_t* d = dst->data + y * cols;
        for (ptrdiff_t x = 0; x < cols; ++x)
            d[x] = static_cast<uint16_t>(std::abs(s[x + 1] - s[x - 1]) + std::abs(s[x + cols] - s[x - cols]) / 2);
    }
    return 0;
}

int SchnellerGradientBM(const CI2Matrix* src, CI2Matrix* dst)
{
    if (!SameSize(src, dst))
        return -1;
    const ptrdiff_t cols = src->cols;
    for (int y = 2; y + 2 < src->rows; ++y) {
        const uint16_t* s = src->data + y * cols;
        uint16_t* d = dst->data + y * cols;
        // Steps of 2 compare samples of the same Bayer colour; the two-pixel frame of dst keeps
        // its old content, unlike in ZeilenGradientBM.
        for (ptrdiff_t x = 2; x + 2 < cols; ++x)
            d[x] = static_cast<uint16_t>(std::abs(s[x + 2 * cols] - s[x - 2 * cols]) / 2 + std::abs(s[x + 2] - s[x - 2]));
    }
    return 0;
}

int ZeilenGradientBM(const CI2Matrix* src, CI2Matrix* dst)
{
    if (!SameSize(src, dst))
        return -1;
    const int cols = src->cols;
    for (int y = 0; y < src->rows; ++y) {
        const uint16_t* s = src->data + static_cast<ptrdiff_t>(y) * cols;
        uint16_t* d = dst->data + static_cast<ptrdiff_t>(y) * cols;
        for (int x = 0; x < cols; ++x)
            d[x] = x >= 2 && x + 2 < cols ? static_cast<uint16_t>(std::abs(s[x + 2] - s[x - 2])) : 0;
    }
    return 0;
}

}  // namespace gravimund::filters
