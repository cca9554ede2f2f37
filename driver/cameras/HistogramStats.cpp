/*
 * Counts the samples of a region into a histogram and derives one brightness level from it. Init
 * only stores a view of the plane, so the samples must stay alive until the last level call. The
 * public methods choose the bin count, row size and sample reader, and Run does the checking,
 * counting and evaluation, refilling the shared table each time it passes the checks.
 */
#include "driver/cameras/HistogramStats.h"

#include <algorithm>
#include <cmath>

namespace vyk::driver {

void HistogramStats::Init(std::span<const uint8_t> samples, uint32_t width, uint32_t height, HistogramRegion region,
                          double fraction)
{
    samples_ = samples;
    width_ = width;
    height_ = height;
    region_ = region;
    fraction_ = fraction;
}

template <class Sample>
std::optional<uint32_t> HistogramStats::Run(int mode, uint32_t bins, size_t rowBytes, bool bottomUp, Sample sample)
{
    const HistogramRegion& r = region_;
    // The negative checks come first because the casts to unsigned would turn a negative edge into
    // a huge one. Right and bottom are exclusive, so they may equal the width and height.
    if (r.left < 0 || r.top < 0 || r.right < r.left || r.bottom < r.top || uint32_t(r.right) > width_ ||
        uint32_t(r.bottom) > height_ || samples_.size() < rowBytes * height_) {
        return std::nullopt;
    }
    table_.assign(bins, 0);
    for (int32_t y = r.top; y < r.bottom; ++y) {
        // Region rows count from the top of the image: in a bottom-up plane of 480 rows, y = 0
        // reads stored row 479.
        const size_t row = bottomUp ? height_ - 1 - uint32_t(y) : uint32_t(y);
        const uint8_t* line = samples_.data() + row * rowBytes;
        for (int32_t x = r.left; x < r.right; ++x) {
            ++table_[std::min<uint32_t>(sample(line, uint32_t(x)), bins - 1)];
        }
    }
    const uint64_t area = uint64_t(r.right - r.left) * uint64_t(r.bottom - r.top);
    if (mode == 0) {
        // A 10 x 10 region with fraction 0.25 wants 25 samples; with 10 in bin 255 and 20 in bin
        // 254, the running sum reaches 30 at 254, which is returned.
        const auto wanted = static_cast<uint64_t>(double(r.right - r.left) * fraction_ * double(r.bottom - r.top));
        if (wanted == 0) {
            // An empty region or a share below one sample gives the bin count itself, one past the
            // last real level.
            return bins;
        }
        uint64_t sum = 0;
        for (uint32_t bin = bins; bin-- > 0;) {
            sum += table_[bin];
            if (sum >= wanted) {
                return bin;
            }
        }
        return 0;
    }
    if (mode == 1) {
        if (area == 0) {
            return 0;
        }
        uint64_t total = 0;
        for (uint32_t bin = 0; bin < bins; ++bin) {
            total += uint64_t{bin} * table_[bin];
        }
        // Rounds half up, so two samples of 10 and 11 give 11. Samples clamped into the last bin
        // enter the mean with that bin's level.
        return static_cast<uint32_t>(std::floor(double(total) / double(area) + 0.5));
    }
    return std::nullopt;
}

std::optional<uint32_t> HistogramStats::Level8(int mode)
{
    const auto byte = [](const uint8_t* line, uint32_t x) { return uint32_t{line[x]}; };
    if (mode == 2) {
        // Mode 0 is run only to check the region and fill the table; its level is ignored.
        if (!Run(0, 256, width_, false, byte)) {
            return std::nullopt;
        }
        for (uint32_t bin = 256; bin-- > 0;) {
            if (table_[bin] != 0) {
                return bin;
            }
        }
        return 0;
    }
    return Run(mode, 256, width_, false, byte);
}

namespace {

uint32_t word(const uint8_t* line, uint32_t x)
{
    // Joining the bytes low first reads little-endian words at any alignment.
    return uint32_t{line[2 * x]} | uint32_t{line[2 * x + 1]} << 8;
}

}  // namespace

std::optional<uint32_t> HistogramStats::Level16With256Bins(int mode)
{
    return Run(mode, 256, 2 * size_t{width_}, false, word);
}

std::optional<uint32_t> HistogramStats::Level1024(int mode)
{
    return Run(mode, 1024, 2 * size_t{width_}, false, word);
}

std::optional<uint32_t> HistogramStats::Level4096(int mode)
{
    return Run(mode, 4096, 2 * size_t{width_}, false, word);
}

std::optional<uint32_t> HistogramStats::Level16384(int mode)
{
    return Run(mode, 16384, 2 * size_t{width_}, false, word);
}

std::optional<uint32_t> HistogramStats::LevelDibChannel(int mode, int channel)
{
    if (channel < 0 || channel > 2) {
        return std::nullopt;
    }
    // Pads the row to a multiple of 4 bytes: 5 pixels take 15 bytes and a stride of 16.
    const size_t stride = (3 * size_t{width_} + 3) & ~size_t{3};
    const auto byte = [channel](const uint8_t* line, uint32_t x) { return uint32_t{line[3 * x + uint32_t(channel)]}; };
    return Run(mode, 256, stride, true, byte);
}

}  // namespace vyk::driver
