/*
 * Corrects images for dark level and uneven brightness, and builds the gains this needs.
 * ShadingGainBild takes one reference level per Bayer site from BayerPerzentilWerteBerechnung and
 * divides it by each white sample less black; ShadingWeiss and ShadingSchwarzWeiss multiply by
 * such gains in place. The shift s must be the same on both sides.
 */
#include "imaging/algorithms/Shading.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "imaging/base/CI2Matrix.h"

namespace {

uint16_t Limit(int64_t value, int max)
{
    // max is brought into 16-bit range first, as std::clamp needs a lower bound no higher than the
    // upper one: a max of -5 turns every sample into 0.
    return static_cast<uint16_t>(std::clamp<int64_t>(value, 0, std::clamp(max, 0, 65535)));
}

}  // namespace

void ShadingSchwarz(int64_t count, int max, int offset, uint16_t* image, const uint16_t* black)
{
    for (int64_t i = 0; i < count; ++i)
        image[i] = Limit(int64_t{image[i]} + offset - black[i], max);
}

// The gain acts on the distance from offset, so before the clamp a sample equal to offset stays
// there.
void ShadingWeiss(int64_t count, int max, int offset, int s, uint16_t* image, const uint16_t* gain)
{
    for (int64_t i = 0; i < count; ++i)
        image[i] = Limit(offset + (((int64_t{image[i]} - offset) * gain[i]) >> s), max);
}

void ShadingSchwarzWeiss(int64_t count, int max, int offset, int s, uint16_t* image, const uint16_t* black,
                         const uint16_t* gain)
{
    for (int64_t i = 0; i < count; ++i)
        image[i] = Limit(offset + ((int64_t{gain[i]} * (int64_t{image[i]} - black[i])) >> s), max);
}

int64_t BayerPerzentilWerteBerechnung(const CI2Matrix* white, int limit, double percentile, int levels[4])
{
    limit = std::max(limit, 0);
    std::vector<int64_t> histograms[4];
    for (auto& histogram : histograms)
        histogram.assign(static_cast<std::size_t>(limit) + 1, 0);
    int64_t counts[4] = {};
    int64_t over = 0;
    for (int y = 0; y < white->rows; ++y) {
        const uint16_t* row = white->data + static_cast<std::size_t>(y) * static_cast<std::size_t>(white->cols);
        for (int x = 0; x < white->cols; ++x) {
            const int site = (y & 1) * 2 + (x & 1);
            int value = row[x];
            if (value > limit) {
                value = limit;
                ++over;
            }
            ++histograms[site][static_cast<std::size_t>(value)];
            ++counts[site];
        }
    }
    for (int site = 0; site < 4; ++site) {
        const auto x = static_cast<int64_t>(std::trunc(static_cast<double>(counts[site]) * percentile / 100.0));
        // d is the number of samples at or below level. With 100 samples, percentile 95, 3 samples
        // at 200 and 4 at 199, d falls from 100 to 97 to 93 and level stops at 198; percentile 100
        // stops at limit at once.
        int level = limit;
        for (int64_t d = counts[site]; level > 0 && x < d; --level)
            d -= histograms[site][static_cast<std::size_t>(level)];
        levels[site] = level;
    }
    return over;
}

int64_t ShadingGainBild(const CI2Matrix* white, CI2Matrix* gain, int s, int black, int limit, double percentile)
{
    if (white == nullptr || gain == nullptr || white->data == nullptr || gain->data == nullptr ||
        gain->rows != white->rows || gain->cols != white->cols)
        return 3;
    if (white->rows % 2 != 0 || white->cols % 2 != 0)
        return 2;
    int levels[4] = {};
    const int64_t over = BayerPerzentilWerteBerechnung(white, limit, percentile, levels);
    int flag = 0;
    for (int y = 0; y < white->rows; ++y) {
        const std::size_t start = static_cast<std::size_t>(y) * static_cast<std::size_t>(white->cols);
        for (int x = 0; x < white->cols; ++x) {
            const double level = std::ldexp(static_cast<double>(levels[(y & 1) * 2 + (x & 1)]), s);
            // Level 800, s = 12, white 420 and black 20 give 800 * 4096 / 400 = 8192, a gain of
            // 2.0.
            const double ratio = std::trunc(level / std::max(1, white->data[start + x] - black));
            if (ratio > 65535.0)
                flag = 1;
            gain->data[start + x] = static_cast<uint16_t>(std::min(ratio, 65535.0));
        }
    }
    // Bit 0 is the flag, the rest the count: 7 means a limited gain and 3 samples above limit.
    return flag + 2 * over;
}
