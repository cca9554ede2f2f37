#pragma once
// Synthetic focus series: a textured scene, each image sharp in its own vertical band of the
// scene and blurred elsewhere, each shifted by a known integer offset against the first.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace deptaris_test {

// Fixed pseudo-random detail of one pixel, in [-0.5, 0.5].
inline double Grain(int x, int y, int plane)
{
    uint32_t h = static_cast<uint32_t>(x) * 0x9E3779B1u ^ static_cast<uint32_t>(y) * 0x85EBCA77u ^ static_cast<uint32_t>(plane) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return static_cast<double>(h & 0xFFFF) / 65535.0 - 0.5;
}

// Structure at several scales and fine grain, in [0, 1]; plane p has its own phases.
inline double Texture(int x, int y, int plane)
{
    const double p = 1.7 * plane;
    const double v = std::sin(x / 6.3 + p) * std::cos(y / 4.1 - p) + 0.6 * std::sin((x + 2 * y) / 9.7 + 0.3 * p) +
                     0.5 * std::cos((3 * x - y) / 5.3 + p) + 0.4 * std::sin(std::hypot(x - 40, y - 30) / 3.1);
    return 0.5 + v / 8.0 + 0.4 * Grain(x, y, plane);
}

template <class T>
struct FocusSeries {
    int width = 0;
    int height = 0;
    int planes = 0;
    std::vector<std::pair<int, int>> shifts;  // image k's (dx, dy) against image 0
    std::vector<std::vector<T>> images;       // planes one after another
    std::vector<T> allSharp;                  // the scene in image 0's frame, sharp everywhere
};

// count images of width × height × planes with values up to maximum. Image k shows scene point
// (x - dx, y - dy) at (x, y), sharp where that point lies in band k of count vertical bands.
template <class T>
FocusSeries<T> MakeSeries(int width, int height, int planes, const std::vector<std::pair<int, int>>& shifts,
                          double maximum)
{
    const int count = static_cast<int>(shifts.size());
    int margin = 8;
    for (const auto& [dx, dy] : shifts) {
        margin = std::max({margin, std::abs(dx) + 8, std::abs(dy) + 8});
    }
    const int sw = width + 2 * margin;
    const int sh = height + 2 * margin;
    FocusSeries<T> series{width, height, planes, shifts, {}, {}};
    series.images.assign(static_cast<size_t>(count), std::vector<T>(static_cast<size_t>(width) * height * planes));
    series.allSharp.resize(static_cast<size_t>(width) * height * planes);
    std::vector<double> sharp(static_cast<size_t>(sw) * sh);
    std::vector<double> blurred(sharp.size());
    std::vector<double> pass(sharp.size());
    const auto at = [sw](int x, int y) { return static_cast<size_t>(y) * sw + x; };
    for (int p = 0; p < planes; ++p) {
        for (int y = 0; y < sh; ++y) {
            for (int x = 0; x < sw; ++x) {
                sharp[at(x, y)] = Texture(x - margin, y - margin, p);
            }
        }
        // Two passes of a 7 × 7 mean make the blurred scene.
        blurred = sharp;
        for (int round = 0; round < 2; ++round) {
            for (int y = 0; y < sh; ++y) {
                for (int x = 0; x < sw; ++x) {
                    double s = 0;
                    for (int i = -3; i <= 3; ++i) {
                        s += blurred[at(std::clamp(x + i, 0, sw - 1), y)];
                    }
                    pass[at(x, y)] = s / 7;
                }
            }
            for (int y = 0; y < sh; ++y) {
                for (int x = 0; x < sw; ++x) {
                    double s = 0;
                    for (int j = -3; j <= 3; ++j) {
                        s += pass[at(x, std::clamp(y + j, 0, sh - 1))];
                    }
                    blurred[at(x, y)] = s / 7;
                }
            }
        }
        const auto value = [maximum](double v) { return static_cast<T>(std::lround(std::clamp(v, 0.0, 1.0) * maximum)); };
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const size_t out = (static_cast<size_t>(p) * height + y) * width + x;
                series.allSharp[out] = value(sharp[at(x + margin, y + margin)]);
                for (int k = 0; k < count; ++k) {
                    const int sceneX = x - shifts[k].first + margin;
                    const int sceneY = y - shifts[k].second + margin;
                    const int band = std::clamp((sceneX - margin) * count / width, 0, count - 1);
                    series.images[k][out] = value(band == k ? sharp[at(sceneX, sceneY)] : blurred[at(sceneX, sceneY)]);
                }
            }
        }
    }
    return series;
}

// Sum of squared neighbour differences inside [inset, size - inset) of plane 0.
template <class T>
double GradientEnergy(const std::vector<T>& image, int width, int height, int inset)
{
    double energy = 0;
    for (int y = inset; y < height - inset - 1; ++y) {
        for (int x = inset; x < width - inset - 1; ++x) {
            const double v = image[static_cast<size_t>(y) * width + x];
            const double right = image[static_cast<size_t>(y) * width + x + 1] - v;
            const double down = image[static_cast<size_t>(y + 1) * width + x] - v;
            energy += right * right + down * down;
        }
    }
    return energy;
}

} // namespace deptaris_test
