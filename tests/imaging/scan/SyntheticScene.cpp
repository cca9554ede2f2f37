/*
 * Builds a repeatable scene from a fixed number sequence and samples it into 16-bit planes. The
 * constructor stores blobs and bands, Value adds them to the base level and applies the gain, and
 * Render averages Value over each pixel. Planes only view the sample vectors, so a vector must
 * have its final size before Init and must not be resized afterwards.
 */
#include "tests/imaging/scan/SyntheticScene.h"

#include <algorithm>
#include <cmath>

namespace scan_test {

namespace {

// A fixed sequence, the same on every platform.
class Sequence {
public:
    double Next(double low, double high)
    {
        // The upper 53 bits divided by 2^53 give a value from 0 up to but not including 1. Each
        // call advances the state, so an added or removed draw changes all that follow.
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        const double unit = static_cast<double>(state_ >> 11) / 9007199254740992.0;
        return low + (high - low) * unit;
    }

private:
    uint64_t state_ = 0x5eed;
};

// A smooth step: near 0 far below, 0.5 at d = 0, 0.88 at 2.5 and near 1 far above.
double Soft(double d)
{
    return 0.5 * (1.0 + std::tanh(d / 2.5));
}

} // namespace

// Each blob and band comes with its mirror images about the scene's centre lines, so that edge
// directions are balanced: the per-axis estimates see no cross-axis bias from the scene.
Scene::Scene(Edges edges, double gain_) : gain(gain_)
{
    constexpr double kCentre = 128.0;
    Sequence random;
    // The point (20, 50) yields (20, 50), (20, 206), (236, 50) and (236, 206).
    const auto mirrored = [&](double x, double y, auto add) {
        for (const double mx : {1.0, -1.0})
            for (const double my : {1.0, -1.0})
                add(kCentre + mx * (x - kCentre), kCentre + my * (y - kCentre), mx, my);
    };
    if (edges == Edges::All) {
        for (int i = 0; i < 5; ++i) {
            // Braces evaluate their entries from left to right, which fixes the order of the
            // draws; function arguments would not.
            const Blob b{random.Next(20, 128), random.Next(20, 128), random.Next(6, 18), random.Next(-1500, 1500)};
            mirrored(b.x, b.y, [&](double x, double y, double, double) {
                blobs.push_back({x, y, b.sigma, b.amplitude});
            });
        }
    }
    constexpr int kBands = 6;
    for (int i = 0; i < kBands; ++i) {
        // Each band gets its own sixth of the quarter turn; i = 0 lies between 1.5 and 13.5
        // degrees. Angle 0 makes the normal horizontal and the edges vertical.
        const double angle =
            edges == Edges::VerticalOnly ? 0.0 : 1.5707963267949 * (i + random.Next(0.1, 0.9)) / kBands;
        const Band b{random.Next(30, 120), random.Next(30, 120), std::cos(angle),
                     std::sin(angle),      random.Next(8, 24),   random.Next(-2500, 2500)};
        // The normal is mirrored along with the centre. Vertical bands coincide in pairs, whose
        // halved amplitudes add up to the full one.
        mirrored(b.cx, b.cy, [&](double x, double y, double mx, double my) {
            bands.push_back({x, y, mx * b.nx, my * b.ny, b.width, b.amplitude / 2});
        });
    }
}

double Scene::Value(double x, double y) const
{
    double v = base;
    for (const Blob& b : blobs) {
        const double dx = x - b.x;
        const double dy = y - b.y;
        v += b.amplitude * std::exp(-(dx * dx + dy * dy) / (2 * b.sigma * b.sigma));
    }
    // The difference of two steps is near 1 inside the band and near 0 outside; width 8 reaches
    // 0.92 in the middle.
    for (const Band& b : bands) {
        const double d = (x - b.cx) * b.nx + (y - b.cy) * b.ny;
        v += b.amplitude * (Soft(d + b.width / 2) - Soft(d - b.width / 2));
    }
    return v * gain;
}

Exposure Render(const Scene& scene, int width, int height, double dx, double dy, double scale, int sub)
{
    Exposure e;
    e.samples.resize(static_cast<size_t>(width) * height);
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            double sum = 0.0;
            // Here pixel c covers c to c + 1. Subtracting dx moves the content towards higher
            // columns, and dividing by scale enlarges it.
            for (int j = 0; j < sub; ++j)
                for (int i = 0; i < sub; ++i)
                    sum += scene.Value((c - dx + (i + 0.5) / sub) / scale, (r - dy + (j + 0.5) / sub) / scale);
            e.samples[static_cast<size_t>(r) * width + c] =
                static_cast<uint16_t>(std::clamp(std::lround(sum / (sub * sub)), 0L, 16383L));
        }
    }
    e.plane.Init(height, width, e.samples.data());
    return e;
}

OwnedPlane::OwnedPlane(int rows, int cols, uint16_t value) : samples(static_cast<size_t>(rows) * cols, value)
{
    plane.Init(rows, cols, samples.data());
}

} // namespace scan_test
