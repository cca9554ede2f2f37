/*
 * Supplies the calculations of an exposure search; taking the images is left to the caller.
 * SearchExposures gives the trial times, MeasureSearchImage reduces each image to one brightness
 * level, and SelectSearchExposure draws a line through two of those levels to find the exposure
 * for full scale. Levels and exposures are matched by index, and SearchFullScale gives the target
 * that belongs to the images' bit mask.
 */
#include "driver/cameras/UsbExposureSearch.h"

#include <algorithm>

namespace vyk::driver {

namespace {

constexpr double kFraction = 0.01;

std::optional<uint32_t> measurePlane(const puxImg& image, const void* plane, HistogramRegion region)
{
    if (!plane || image.dimX <= 0 || image.dimY <= 0) {
        return std::nullopt;
    }
    const auto width = static_cast<uint32_t>(image.dimX);
    const auto height = static_cast<uint32_t>(image.dimY);
    HistogramStats stats;
    stats.Init({static_cast<const uint8_t*>(plane), image.channelBytes}, width, height, region, kFraction);
    switch (image.bitmask) {
    case 255:
        // The mask alone does not tell the sample size: 8 valid bits can also come in two-byte
        // samples, which need their own reader.
        return image.bytesperPixel == 2 ? stats.Level16With256Bins(0) : stats.Level8(0);
    case 1023:
        return stats.Level1024(0);
    case 4095:
        return stats.Level4096(0);
    case 16383:
        return stats.Level16384(0);
    default:
        return std::nullopt;
    }
}

}  // namespace

std::optional<uint32_t> MeasureSearchImage(const puxImg& image, HistogramRegion region)
{
    std::optional<uint32_t> highest;
    const auto note = [&](std::optional<uint32_t> level) {
        // An unmeasurable plane is passed over, so the others still give a result; only when none
        // can be measured is the result empty.
        if (level && (!highest || *level > *highest)) {
            highest = level;
        }
    };
    if (image.channels == PUX_CHANNELS_DIB) {
        if (!image.pBw || image.dimX <= 0 || image.dimY <= 0) {
            return std::nullopt;
        }
        HistogramStats stats;
        stats.Init({static_cast<const uint8_t*>(image.pBw), image.channelBytes}, uint32_t(image.dimX),
                   uint32_t(image.dimY), region, kFraction);
        for (int channel = 0; channel < 3; ++channel) {
            note(stats.LevelDibChannel(0, channel));
        }
    } else if (image.channels == 1) {
        note(measurePlane(image, image.pBw, region));
    } else {
        for (const void* plane : {image.pBlue, image.pGreen, image.pRed}) {
            note(measurePlane(image, plane, region));
        }
    }
    return highest;
}

std::array<uint32_t, kSearchImages> SearchExposures(uint32_t smallest, uint32_t factor)
{
    const uint64_t f = factor == 0 ? 1 : factor;
    std::array<uint32_t, kSearchImages> e{smallest};
    constexpr uint64_t kTrials[] = {1000, 10000, 50000, 100000, 1000000};
    for (size_t i = 0; i < 5; ++i) {
        // Half the factor is added to round to the nearest: 50000 with factor 3 gives 50001 / 3 =
        // 16667.
        e[i + 1] = static_cast<uint32_t>((kTrials[i] + f / 2) / f);
    }
    return e;
}

uint32_t SelectSearchExposure(const std::array<uint32_t, kSearchImages>& levels,
                              const std::array<uint32_t, kSearchImages>& exposures, uint32_t fullScale,
                              uint32_t smallest, uint32_t largest)
{
    const int64_t m0 = levels[0];
    const int64_t l = fullScale;
    uint64_t chosen = kSearchFallback;
    for (size_t i = 1; i < kSearchImages; ++i) {
        const int64_t mi = levels[i];
        // An image no brighter than the first gives no slope. It is still used when it reaches
        // full scale, and the candidate is then the smallest exposure.
        if (mi <= m0 && mi < l) {
            continue;
        }
        // With smallest 100, first level 95, level 495 at exposure 1000 and full scale 4095, the
        // result is 100 + 900 * 4000 / 400 = 9100. The case split also keeps the divisor above 0.
        const int64_t candidate =
            mi <= m0 ? int64_t{smallest}
                     : int64_t{smallest} + (int64_t{exposures[i]} - int64_t{smallest}) * (l - m0) / (mi - m0);
        // The 9100 above stays below 1.1 * 10000 and is taken. A level of 295 would give 18100,
        // too far beyond the next trial, so the search moves on to that image.
        const double limit = i + 1 < kSearchImages ? 1.1 * exposures[i + 1] : double(largest);
        if (double(candidate) > limit) {
            continue;
        }
        chosen = static_cast<uint64_t>(std::max<int64_t>(candidate, 0));
        break;
    }
    // The cap also applies to the fallback, so a camera with a shorter largest exposure gets that
    // one.
    return static_cast<uint32_t>(std::min<uint64_t>(chosen, largest));
}

uint32_t SearchFullScale(uint32_t bitmask)
{
    // A mask between two steps takes the lower one: 2047 gives 1023, and anything below 1023 gives
    // 255.
    if (bitmask >= 16383) {
        return 16383;
    }
    if (bitmask >= 4095) {
        return 4095;
    }
    return bitmask >= 1023 ? 1023 : 255;
}

}  // namespace vyk::driver
