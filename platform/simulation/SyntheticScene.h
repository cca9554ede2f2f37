#pragma once

#include <array>
#include <span>

namespace vyk::simulation {

// Linear red, green and blue of the scene as the light reaches the sensor: 1 is the brightest
// light the scene holds.
using Rgb = std::array<double, 3>;

// One field of the colour chart, in scene coordinates.
struct ChartPatch {
    double left, top, right, bottom;
    Rgb colour;
};

// The fixed microscope-like scene the simulated cameras look at: a bright-field background,
// a 24-field colour chart (6 x 4, read row by row), a sector star, a stage micrometer scale
// and a few round cells with coloured nuclei. Scene coordinates are in sensor widths from the
// top-left corner: x runs 0..1, y 0..0.75 on a 4:3 sensor (a wider sensor sees less of the
// bottom, where only cells lie).
Rgb SceneRadiance(double x, double y);

std::span<const ChartPatch> ChartPatches();

}  // namespace vyk::simulation
