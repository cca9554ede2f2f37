#include "camaccess/processing/ReferenceArithmetic.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vyk::lumbrix {

namespace {

// Runs f on the buffers as 16-bit samples for two bytes per sample, else as 8-bit ones.
template <typename F>
void OnSamples(std::int32_t bytesPerSample, F&& f)
{
    if (bytesPerSample == 2) {
        f(std::uint16_t{});
    } else {
        f(std::uint8_t{});
    }
}

}  // namespace

void SubtractDark(void* image, const void* dark, std::size_t count, std::int32_t bytesPerSample)
{
    if (!image || !dark) {
        return;
    }
    OnSamples(bytesPerSample, [&](auto sample) {
        using Sample = decltype(sample);
        auto* in = static_cast<Sample*>(image);
        const auto* d = static_cast<const Sample*>(dark);
        for (std::size_t i = 0; i < count; ++i) {
            in[i] = in[i] > d[i] ? static_cast<Sample>(in[i] - d[i]) : Sample{1};
        }
    });
}

void SubtractScaledDark(void* image, const void* second, const void* line, std::int32_t width, std::int32_t rows,
                        std::int32_t value, std::int32_t upper, std::int32_t lower, std::int32_t bits)
{
    if (!image || !second || !line || width <= 0 || rows <= 0) {
        return;
    }
    value = std::max(std::min(value, upper), lower);
    // The exposures come from stored blocks: their differences are formed in 64 bits.
    const double f = upper == lower ? 1.0
                                    : static_cast<double>(std::int64_t{value} - lower) /
                                          static_cast<double>(std::int64_t{upper} - lower);
    const std::int32_t top = (std::int32_t{1} << std::clamp(bits, 1, 16)) - 1;
    std::vector<std::int32_t> table(static_cast<std::size_t>(top) + 1);
    for (std::int32_t i = 0; i <= top; ++i) {
        table[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(f * i + 0.5);
    }
    OnSamples(bits > 8 ? 2 : 1, [&](auto sample) {
        using Sample = decltype(sample);
        auto* in = static_cast<Sample*>(image);
        const auto* frame = static_cast<const Sample*>(second);
        const auto* black = static_cast<const Sample*>(line);
        for (std::int32_t y = 0; y < rows; ++y) {
            const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
            for (std::int32_t x = 0; x < width; ++x) {
                const std::int32_t d = std::clamp<std::int32_t>(frame[row + x] - black[x], 0, top);
                const std::int32_t v = in[row + x] - table[static_cast<std::size_t>(d)] - black[x];
                in[row + x] = v > 0 ? static_cast<Sample>(v) : Sample{1};
            }
        }
    });
}

void ComputeWhiteGains(const std::uint16_t* white, std::int32_t width, std::int32_t height,
                       const std::array<std::int32_t, 4>& levels, const std::array<double, 4>& factors,
                       std::uint16_t* gains)
{
    if (!white || !gains || width <= 0 || height <= 0) {
        return;
    }
    std::array<double, 4> numerators{};
    for (std::size_t c = 0; c < 4; ++c) {
        numerators[c] = levels[c] * 4096.0 * factors[c];
    }
    for (std::int32_t y = 0; y < height; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        const double* k = numerators.data() + 2 * (y & 1);
        for (std::int32_t x = 0; x < width; ++x) {
            const std::uint16_t v = white[row + x];
            const double g = v != 0 ? k[x & 1] / v : k[x & 1];
            gains[row + x] = static_cast<std::uint16_t>(std::clamp(g, 4096.01, 65535.99));
        }
    }
}

double ComputeBlackOffsets(bool lineFlag, const std::uint16_t* dark1, const std::uint16_t* dark2, std::int32_t width,
                           std::int32_t height, double t1, double t2, double s1, double s2, double t,
                           std::int16_t* offsets)
{
    if (!dark1 || !dark2 || !offsets || width <= 0 || height <= 0) {
        return 1.0;
    }
    const double f = t2 != t1 ? (t - t1) / (t2 - t1) : 0.0;
    // Beyond the two exposures the interpolated noise can fall below 0.
    const double n = std::sqrt(std::max(s1 + f * (s2 - s1), 0.0));
    for (std::int32_t y = 0; y < height; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        const std::uint16_t* first = dark1 + (lineFlag ? 0 : row);
        for (std::int32_t x = 0; x < width; ++x) {
            const double d = first[x] + f * (static_cast<double>(dark2[row + x]) - first[x]);
            offsets[row + x] = static_cast<std::int16_t>(std::clamp(n + 8.0 - d, -32768.0, 32767.0));
        }
    }
    return 1.0;
}

void AverageLines(const void* lines, std::int32_t count, std::int32_t n, std::int32_t bytesPerSample, void* out)
{
    if (!lines || !out || count <= 0 || n <= 0) {
        return;
    }
    std::vector<std::uint64_t> sums(static_cast<std::size_t>(count), static_cast<std::uint64_t>(n / 2));
    OnSamples(bytesPerSample, [&](auto sample) {
        using Sample = decltype(sample);
        const auto* in = static_cast<const Sample*>(lines);
        for (std::size_t k = 0; k < static_cast<std::size_t>(n); ++k) {
            const Sample* line = in + k * static_cast<std::size_t>(count);
            for (std::size_t i = 0; i < sums.size(); ++i) {
                sums[i] += line[i];
            }
        }
        auto* target = static_cast<Sample*>(out);
        for (std::size_t i = 0; i < sums.size(); ++i) {
            target[i] = static_cast<Sample>(sums[i] / static_cast<std::uint64_t>(n));
        }
    });
}

}  // namespace vyk::lumbrix
