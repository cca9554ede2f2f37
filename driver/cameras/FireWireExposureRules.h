#pragma once

// The rules of a FireWire camera's automatic exposure that need no camera: the tick offsets by
// type, the brightness of a processed frame, the exposure history
// and the spike filter of type 4.

#include "camaccess/api/Lumbrix.h"
#include "driver/cameras/HistogramStats.h"

#include <array>
#include <cstdint>
#include <optional>

namespace vyk::driver {

// Added to a frame's ticks before they are scaled; types 0-20, 0 for others.
double ExposureOffset(int32_t type);

// The mean brightness (0-255 for the formats a type delivers) of a processed frame over the
// region, from every fourth sample of every row (every fourth pixel of every fourth row of a
// DIB). Nothing for a region outside the frame or narrower than four samples, a missing plane
// or a frame of a DIB region without pixels.
std::optional<uint32_t> MeasureFrameBrightness(const LUMX_IMAGE& frame, HistogramRegion region, int32_t type,
                                               int32_t transferCode);

// The last 32 exposures the continuous control started from.
class ExposureHistory {
public:
    static constexpr uint32_t kResetTicks = 500;

    void Reset();
    void Push(uint32_t ticks);
    uint32_t Min() const;

private:
    std::array<uint32_t, 32> ticks_{};
    size_t next_ = 0;
};

// Type 4's filter against single frames whose brightness per tick jumps: such a frame is
// replaced by the measurement before it.
class Type4SpikeFilter {
public:
    void Reset() { count_ = 0; }
    // x the brightness (0-1), t the frame's ticks; dark tells a frame the filter leaves alone.
    void Stabilise(double& x, uint32_t& t, bool dark);

private:
    struct Measurement {
        uint32_t ticks = 0;
        double brightness = 0;
        double perTick = 0;
    };
    int count_ = 0;
    Measurement previous_;
    Measurement older_;
};

}  // namespace vyk::driver
