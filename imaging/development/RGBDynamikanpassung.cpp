/*
 * Both Anpassen overrides end in Adapt, which checks the planes, lets Plan turn the level into an
 * offset, a stretch and a straight luminance line, and then runs one shared pixel loop. The
 * variants differ only in the gain function given to that loop: one divides, the other multiplies
 * by a table entry. Parameters and maximum are plain members read anew on each call, so they must
 * be set before the call they are meant for.
 */
#include "imaging/development/RGBDynamikanpassung.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "imaging/base/CI2Matrix.h"
#include "imaging/base/KehrwertTabelle.h"

namespace {

// Truncated towards zero and clipped to 0 … top (clipping first gives the same and keeps the
// conversion defined).
uint16_t Clip(float value, float top)
{
    return static_cast<uint16_t>(static_cast<int>(std::min(std::max(value, 0.0f), top)));
}

// The per-pixel loop shared by both variants; gain(Y) gives the factor of the three channels.
template <class Gain>
void AdaptPixels(long long count, uint16_t* red, uint16_t* green, uint16_t* blue, float stretch, int black, float wR,
           float wG, float wB, float top, Gain gain)
{
    // All three channels are read before one is written, because the luminance needs the old
    // values. A value below the black offset enters the sum as a negative number and is clipped
    // only at the end.
    for (long long i = 0; i < count; ++i) {
        const float r = stretch * static_cast<float>(red[i] - black);
        const float g = stretch * static_cast<float>(green[i] - black);
        const float b = stretch * static_cast<float>(blue[i] - black);
        const float factor = gain(wR * r + wG * g + wB * b);
        red[i] = Clip(r * factor, top);
        green[i] = Clip(g * factor, top);
        blue[i] = Clip(b * factor, top);
    }
}

}  // namespace

RGBDynamikanpassungIfc::~RGBDynamikanpassungIfc() = default;

// With level 1000 and the default members, black is 500, target 125, stretch 16383 / 15883 ≈
// 1.0315, the stretched level about 515.74 and the slope 16258 / 15867.26 ≈ 1.0246.
bool RGBDynamikanpassung000::Plan(int level, Map& map) const
{
    const int g = maximum;
    map.black = static_cast<int>(std::floor(level * p1 + 0.5));
    map.target = static_cast<int>(std::floor(level * p0 + 0.5));
    if (g - map.black <= 0)
        return false;
    map.stretch = static_cast<double>(g) / (g - map.black);
    map.level = map.stretch * (level - map.black);
    // Catches a level beyond the maximum whose black offset still lies below it: level 20000 gives
    // black 10000 and a stretched level near 25667, above 16383, which would make the divisor
    // below negative.
    if (g - map.level <= 0)
        return false;
    map.slope = (g - map.target) / (g - map.level);
    return true;
}

// Compares pixel counts and not shapes, since the loop walks each plane as one run. An empty red
// plane is accepted whatever the data pointers are, and the product is formed in 64 bits so that
// it cannot overflow int.
bool RGBDynamikanpassung000::Planes(CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue, long long& count)
{
    if (red == nullptr || green == nullptr || blue == nullptr)
        return false;
    const auto size = [](const CI2Matrix* plane) {
        return plane->rows > 0 && plane->cols > 0 ? static_cast<long long>(plane->rows) * plane->cols : 0LL;
    };
    count = size(red);
    return count == 0 ||
           (red->data != nullptr && green->data != nullptr && blue->data != nullptr && size(green) >= count &&
            size(blue) >= count);
}

int RGBDynamikanpassung000::Anpassen(int level, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue)
{
    return Adapt(level, red, green, blue, false);
}

int RGBDynamikanpassung001::Anpassen(int level, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue)
{
    return Adapt(level, red, green, blue, true);
}

int RGBDynamikanpassung000::Adapt(int level, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue, bool table) const
{
    long long count = 0;
    if (!Planes(red, green, blue, count))
        return -1;
    Map map{};
    if (!Plan(level, map))
        return 0;
    const float top = static_cast<float>(maximum);
    const float stretch = static_cast<float>(map.stretch);
    const float slope = static_cast<float>(map.slope);
    const auto run = [&](auto gain) {
        AdaptPixels(count, red->data, green->data, blue->data, stretch, map.black, static_cast<float>(wR),
                    static_cast<float>(wG), static_cast<float>(wB), top, gain);
    };
    if (table) {
        // The constant part of the same line as in the other branch, about −403.4 for level 1000.
        // The line gets the luminance as it is; only the table index is limited.
        const float offset = static_cast<float>(map.target - map.level * map.slope);
        const float* reciprocal = KehrwertTabelle();
        // The table ends at its last entry even for a maximum beyond it.
        const float last = static_cast<float>(std::max(std::min(maximum, kKehrwertTabelleLength - 1), 1));
        run([=](float y) {
            const float mapped = y * slope + offset;
            const int index = static_cast<int>(std::min(std::max(y, 1.0f), last));
            return mapped > 0 ? mapped * reciprocal[index] : 0.0f;
        });
    } else {
        const float levelAfter = static_cast<float>(map.level);
        const float target = static_cast<float>(map.target);
        run([=](float y) {
            y = std::max(y, 1.0f);
            // For level 1000 this line crosses zero near luminance 394, so darker pixels get the
            // factor 0 and turn black.
            const float mapped = (y - levelAfter) * slope + target;
            return mapped > 0 ? mapped / y : 0.0f;
        });
    }
    return 0;
}

int RGBDynamikanpassung000::AnpassenMitPegel(int* level, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue)
{
    if (level == nullptr)
        return -1;
    // The call is virtual, so the table variant keeps its own gain here. On failure the level
    // stays unchanged.
    const int result = Anpassen(*level, red, green, blue);
    if (result == 0)
        *level = static_cast<int>(std::floor(*level * p0 + 0.5));
    return result;
}

int RGBDynamikanpassung000::SetParameter(int*, const double* values)
{
    if (values == nullptr)
        return -1;
    p0 = values[0];
    p1 = values[1];
    wR = values[2];
    wG = values[3];
    wB = values[4];
    return 0;
}

int RGBDynamikanpassung000::GetParameter(int*, double* values)
{
    if (values == nullptr)
        return -1;
    values[0] = p0;
    values[1] = p1;
    values[2] = wR;
    values[3] = wG;
    values[4] = wB;
    return 0;
}

int RGBDynamikanpassung000::SetMaxWert(const int* value, double*)
{
    if (value == nullptr)
        return -1;
    maximum = *value;
    return 0;
}
