#pragma once
// A 16-bit plane over a vector of exactly rows × cols samples, so AddressSanitizer sees any
// access beyond it. Numbered planes hold row × 1000 + column: each sample tells where it came
// from.
#include <cstdint>
#include <vector>

#include "imaging/base/CI2Matrix.h"

struct TestPlane {
    TestPlane(int rows, int cols, uint16_t fill = 0)
        : samples(static_cast<size_t>(rows) * static_cast<size_t>(cols), fill)
    {
        matrix.Init(rows, cols, samples.data());
    }
    TestPlane(const TestPlane&) = delete;
    TestPlane& operator=(const TestPlane&) = delete;

    uint16_t& at(int row, int col) { return samples[static_cast<size_t>(row) * matrix.cols + col]; }

    TestPlane& Numbered()
    {
        for (int r = 0; r < matrix.rows; ++r)
            for (int c = 0; c < matrix.cols; ++c)
                at(r, c) = static_cast<uint16_t>(r * 1000 + c);
        return *this;
    }

    std::vector<uint16_t> samples;
    CI2Matrix matrix;
};
