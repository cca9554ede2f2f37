#pragma once

// The brightness statistics of one plane over a region, for the automatic exposure of both
// camera families: the level that the brightest fraction of the region's samples reaches
// (mode 0), the rounded mean (mode 1) or, for 8-bit planes, the highest level present (mode 2).

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vyk::driver {

// Columns left to right - 1, rows top to bottom - 1.
struct HistogramRegion {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

class HistogramStats {
public:
    // The plane's bytes (width x height samples; a DIB's rows of its own stride), the region
    // and the fraction of samples whose level is looked for.
    void Init(std::span<const uint8_t> samples, uint32_t width, uint32_t height, HistogramRegion region,
              double fraction);

    // Nothing for a mode the table lacks, a region outside the plane or a plane shorter than
    // its size. Samples above the last bin count in the last bin.
    std::optional<uint32_t> Level8(int mode);
    std::optional<uint32_t> Level16With256Bins(int mode);
    std::optional<uint32_t> Level1024(int mode);
    std::optional<uint32_t> Level4096(int mode);
    std::optional<uint32_t> Level16384(int mode);
    // One byte channel (0-2) of a bottom-up 24-bit DIB, 256 bins.
    std::optional<uint32_t> LevelDibChannel(int mode, int channel);

private:
    template <class Sample>
    std::optional<uint32_t> Run(int mode, uint32_t bins, size_t rowBytes, bool bottomUp, Sample sample);

    std::span<const uint8_t> samples_;
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    HistogramRegion region_{};
    double fraction_ = 0.01;
    std::vector<uint32_t> table_;
};

}  // namespace vyk::driver
