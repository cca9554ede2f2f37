/*
 * Turns the synthetic scene into raw sensor samples for one frame. For each delivered pixel
 * RenderScene finds its place in the scene, asks SceneRadiance for the light, picks the colour the
 * mosaic lets through, and converts light to electrons, noise, gain and finally a clipped integer.
 * Nothing is kept between calls: drift comes from the readout's time and noise from its seed and
 * the sample's index, so equal readouts give equal frames.
 */
#include "platform/simulation/SceneRenderer.h"

#include "platform/simulation/SyntheticScene.h"

#include <algorithm>
#include <cmath>

namespace vyk::simulation {

namespace {

constexpr double kFullWellElectrons = 20000;  // at full scale and gain 1
constexpr double kReadNoiseElectrons = 6;
constexpr double kDarkOffset = 0.01;          // of full scale
constexpr double kDriftPixels = 6;            // amplitude of the slow drift
constexpr double kDriftRate = 0.5;            // radians per second: at most 3 pixels a second

// Scrambles all 64 bits so that neighbouring inputs give unrelated words; unsigned overflow simply
// wraps, as the steps need.
std::uint64_t mix(std::uint64_t z)
{
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// A standard normal value from one random word: the sum of four 16-bit uniforms is close
// enough to a bell for sensor noise, and it needs no state.
double normal(std::uint64_t word)
{
    const double sum = double(word & 0xFFFF) + double((word >> 16) & 0xFFFF) + double((word >> 32) & 0xFFFF) +
                       double(word >> 48);
    // Each uniform averages 65535 / 2, so four sum to 131070 on average. The result stays within
    // about 3.46 deviations either way.
    constexpr double kMean = 2 * 65535.0;
    constexpr double kDeviation = 37837.2;  // 65536 / sqrt(3)
    return (sum - kMean) / kDeviation;
}

// Which of red, green and blue a delivered pixel sees.
int channelAt(Mosaic mosaic, int x, int y)
{
    // Numbers the 2 x 2 tile 0 and 1 in the even row, 2 and 3 in the odd row. For RGGB, cell 0 is
    // red, 3 is blue and the other two are green.
    const int cell = (y & 1) * 2 + (x & 1);
    switch (mosaic) {
    case Mosaic::RGGB:
        return cell == 0 ? 0 : cell == 3 ? 2 : 1;
    case Mosaic::GRBG:
        return cell == 1 ? 0 : cell == 2 ? 2 : 1;
    case Mosaic::GBRG:
        return cell == 2 ? 0 : cell == 1 ? 2 : 1;
    case Mosaic::BGGR:
        return cell == 3 ? 0 : cell == 0 ? 2 : 1;
    default:
        // Mono lands here and so takes the green gain.
        return 1;
    }
}

}  // namespace

std::size_t SampleCount(const Readout& r)
{
    if (r.width <= 0 || r.height <= 0) {
        return 0;
    }
    const std::size_t plane = std::size_t(r.width) * std::size_t(r.height);
    return r.mosaic == Mosaic::Rgb ? 3 * plane : plane;
}

void RenderScene(const Readout& r, std::span<std::uint16_t> samples)
{
    const std::size_t count = SampleCount(r);
    // An unusable readout or a short span leaves the samples untouched.
    if (count == 0 || samples.size() < count || r.sensorWidth <= 0 || r.bits < 1 || r.bits > 16) {
        return;
    }
    const double fullScale = double((1u << r.bits) - 1);
    const double exposure = std::max(r.exposureMs, 0.0) / kSaturationExposureMs;
    const double driftX = kDriftPixels * std::sin(kDriftRate * r.seconds);
    // Subtracting the sine of the starting phase makes the vertical drift 0 at second 0, like the
    // horizontal one.
    const double driftY = kDriftPixels * std::sin(kDriftRate * 0.8 * r.seconds + 1.0) - kDriftPixels * std::sin(1.0);
    const std::size_t plane = std::size_t(r.width) * std::size_t(r.height);
    const int planes = r.mosaic == Mosaic::Rgb ? 3 : 1;
    const int stepX = std::max(r.stepX, 1);
    const int stepY = std::max(r.stepY, 1);
    for (int y = 0; y < r.height; ++y) {
        // The centre of the sensor pixels a delivered pixel covers, in scene coordinates.
        const double sy = (r.top + y * stepY + 0.5 * stepY + driftY) / r.sensorWidth;
        for (int x = 0; x < r.width; ++x) {
            const double sx = (r.left + x * stepX + 0.5 * stepX + driftX) / r.sensorWidth;
            const Rgb light = SceneRadiance(sx, sy);
            const std::size_t at = std::size_t(y) * std::size_t(r.width) + std::size_t(x);
            for (int p = 0; p < planes; ++p) {
                const int c = r.mosaic == Mosaic::Rgb ? p : channelAt(r.mosaic, x, y);
                const double level = r.mosaic == Mosaic::Mono
                                         ? 0.2126 * light[0] + 0.7152 * light[1] + 0.0722 * light[2]
                                         : light[static_cast<std::size_t>(c)] * kChannelSensitivity[c];
                const double gain = std::max(r.gain[static_cast<std::size_t>(c)], 0.0);
                const double electrons = level * exposure * kFullWellElectrons;
                // The index counts through all planes, so the three colours of one Rgb pixel get
                // different noise.
                const std::uint64_t word = mix(r.seed ^ mix(std::uint64_t(p) * plane + at));
                // Photon noise has a variance equal to the electron count; read noise adds its
                // square. At 2500 electrons the deviation is sqrt(2536), about 50.
                const double noise = normal(word) * std::sqrt(electrons + kReadNoiseElectrons * kReadNoiseElectrons);
                // Gain also amplifies the noise but not the offset. Level 0.5 at 10 ms and gain 1
                // gives 2500 electrons, so 0.125 + 0.01 = 0.135 before noise, which is 553 of 4095
                // at 12 bits.
                const double value = (electrons + noise) * gain / kFullWellElectrons + kDarkOffset;
                samples[std::size_t(p) * plane + at] =
                    static_cast<std::uint16_t>(std::lround(std::clamp(value, 0.0, 1.0) * fullScale));
            }
        }
    }
}

}  // namespace vyk::simulation
