#pragma once
// Test images for the filter classes: a CI2Matrix over an owned sample vector, filled with a
// constant or seeded random samples.
#include <cstdint>
#include <random>
#include <vector>

#include "imaging/base/CI2Matrix.h"

namespace gravimund::test {

struct FilterImage {
    FilterImage(int rows, int cols, uint16_t fill = 0)
        : samples(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols), fill)
    {
        matrix.Init(rows, cols, samples.data());
    }
    FilterImage(const FilterImage& other) : samples(other.samples)
    {
        matrix.Init(other.matrix.rows, other.matrix.cols, samples.data());
    }
    FilterImage& operator=(const FilterImage&) = delete;

    static FilterImage Random(int rows, int cols, unsigned seed, int maxValue = 16383)
    {
        FilterImage image(rows, cols);
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> value(0, maxValue);
        for (uint16_t& s : image.samples) {
            s = static_cast<uint16_t>(value(random));
        }
        return image;
    }

    uint16_t& at(int row, int col) { return samples[static_cast<std::size_t>(row) * matrix.cols + col]; }
    uint16_t at(int row, int col) const { return samples[static_cast<std::size_t>(row) * matrix.cols + col]; }
    CI2Matrix* get() { return &matrix; }

    std::vector<uint16_t> samples;
    CI2Matrix matrix;
};

// The index of a mirrored line position (the edge sample not repeated).
inline int Mirror(int i, int length)
{
    if (i < 0) {
        return -i;
    }
    return i > length - 1 ? 2 * (length - 1) - i : i;
}

}  // namespace gravimund::test
