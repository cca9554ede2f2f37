#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace vyk::simulation {

// The colour filter layout of a sensor, named by the colours of its first two rows' first two
// pixels; Mono has none, Rgb delivers three planes (red, green, blue) as a camera that
// interpolates on board does.
enum class Mosaic { Mono, RGGB, GRBG, GBRG, BGGR, Rgb };

// What one frame reads of the sensor and how it was exposed.
struct Readout {
    int sensorWidth = 0;  // the whole sensor, which sees the whole scene
    int sensorHeight = 0;
    int left = 0;         // the window on the sensor, in sensor pixels
    int top = 0;
    int width = 0;        // pixels delivered per row, and rows
    int height = 0;
    int stepX = 1;        // sensor pixels per delivered pixel (binning or sub-sampling)
    int stepY = 1;
    int bits = 12;        // of a sample; full scale is 2^bits - 1
    Mosaic mosaic = Mosaic::RGGB;  // of the delivered pixels, from the window's first pixel
    double exposureMs = 10;
    std::array<double, 3> gain{1, 1, 1};  // of the red, green and blue pixels (mono: green)
    double seconds = 0;   // since the camera started: the scene drifts slowly
    std::uint64_t seed = 0;  // of the noise; the same seed gives the same frame
};

// Exposure at gain 1 that takes the brightest light of the scene to full scale in the most
// sensitive (green) channel.
inline constexpr double kSaturationExposureMs = 40.0;
// Sensitivity of the red, green and blue pixels relative to green, so that white balance has
// something to correct.
inline constexpr double kChannelSensitivity[3] = {0.85, 1.0, 0.72};

// Samples of one frame: width x height, or three planes of them for Rgb.
std::size_t SampleCount(const Readout& readout);

// Renders the scene as the sensor reads it: scaled by exposure and gain, clipped at full scale,
// with a small dark offset, photon and read noise. Writes SampleCount samples; a smaller span
// gets nothing.
void RenderScene(const Readout& readout, std::span<std::uint16_t> samples);

}  // namespace vyk::simulation
