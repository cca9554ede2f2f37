#pragma once
// A smooth synthetic scene (random blobs and straight soft-edged bands in many directions) and
// Bayer exposures of it, each pixel the area mean of the scene over the pixel, with the content
// moved by a known sub-pixel amount. Grey: every Bayer colour sees the same value.
#include <cstdint>
#include <vector>

#include "imaging/base/CI2Matrix.h"

namespace scan_test {

struct Scene {
    enum class Edges { All, VerticalOnly };

    explicit Scene(Edges edges = Edges::All, double gain = 1.0);
    // The scene value at (x, y) in pixel units.
    double Value(double x, double y) const;

    struct Blob {
        double x, y, sigma, amplitude;
    };
    struct Band {
        double cx, cy, nx, ny, width, amplitude;
    };
    std::vector<Blob> blobs;
    std::vector<Band> bands;
    double base = 5000.0;
    double gain;
};

// An exposure's samples, kept alive with the plane that views them.
struct Exposure {
    Exposure() = default;
    Exposure(Exposure&&) = default;
    Exposure& operator=(Exposure&&) = default;
    Exposure(const Exposure&) = delete;
    std::vector<uint16_t> samples;
    CI2Matrix plane;
};

// width × height samples of the scene, scaled up by scale, with its content moved by (dx, dy)
// pixels; each sample the mean of sub × sub points over its pixel.
Exposure Render(const Scene& scene, int width, int height, double dx, double dy, double scale = 1.0, int sub = 4);

// A region-sized or any other plane that owns its samples.
struct OwnedPlane {
    OwnedPlane(int rows, int cols, uint16_t value = 0);
    OwnedPlane(const OwnedPlane&) = delete;
    std::vector<uint16_t> samples;
    CI2Matrix plane;
};

} // namespace scan_test
