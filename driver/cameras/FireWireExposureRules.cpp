#include "driver/cameras/FireWireExposureRules.h"

#include "driver/cameras/EveryFourthSum.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace vyk::driver {

namespace {

// Types 0-19 as the cameras were characterised; type 20 behaves like types 2 and 19.
constexpr std::array<double, 21> kExposureOffsets{1.46,   0.6, 0.7773, 0.7773, 0.5, 0.5, 1.0, 1.0, 1.0, 1.0, 1.0,
                                                  1.0,    1.0, 1.0,    1.0,    1.0, 1.0, 0.5, 0.5, 0.7773, 0.7773};

// What one sample of a plane is worth on the 0-255 scale: a divisor, 0 for a format the type
// does not measure.
uint32_t SampleDivisor(int32_t type, int32_t transferCode)
{
    if (transferCode == 2 || transferCode == 4) {
        return (type >= 6 && type <= 16) ? 0 : 1;
    }
    if (transferCode != 0 && transferCode != 1 && transferCode != 3) {
        return 0;
    }
    switch (type) {
    case 0:
    case 1:
    case 5:
        return 16;
    case 2:
    case 3:
    case 17:
    case 18:
    case 19:
    case 20:
        return 64;
    case 4:
        return 4;
    default:
        return 0;
    }
}

// The mean of one plane, 0 for a format the type does not measure.
uint32_t PlaneMean(const void* plane, const LUMX_IMAGE& frame, HistogramRegion r, uint32_t divisor)
{
    if (divisor == 0) {
        return 0;
    }
    // The sample width is the frame's own, so that a frame is never read past its plane.
    const uint64_t sum = frame.BitsPerSample > 8
                             ? SumEveryFourth16(gravimund::simd::BestForm(), static_cast<const uint16_t*>(plane),
                                                frame.Width, r)
                             : SumEveryFourth8(static_cast<const uint8_t*>(plane), frame.Width, r);
    const uint64_t count = uint64_t(r.bottom - r.top) * uint64_t((r.right - r.left) / 4);
    return uint32_t(sum / count / divisor);
}

// Every fourth pixel of every fourth row of a bottom-up 24-bit bitmap, all three bytes; the
// rows are counted from the region's bottom edge, as the bitmap stores them.
std::optional<uint32_t> DibMean(const LUMX_IMAGE& frame, HistogramRegion r)
{
    const size_t stride = (3 * size_t(frame.Width) + 3) & ~size_t{3};
    const auto* bits = static_cast<const uint8_t*>(frame.Plane);
    uint64_t sum = 0;
    for (int32_t y = r.bottom - 1; y >= r.top; y -= 4) {
        const uint8_t* row = bits + (frame.Height - 1 - uint32_t(y)) * stride;
        for (int32_t x = r.left; x < r.right; x += 4) {
            const uint8_t* pixel = row + 3 * size_t(x);
            sum += uint32_t{pixel[0]} + pixel[1] + pixel[2];
        }
    }
    const uint64_t count = 3 * ((uint64_t(r.right - r.left) + 3) / 4) * ((uint64_t(r.bottom - r.top) + 3) / 4);
    if (count == 0) {
        return std::nullopt;
    }
    return uint32_t(sum / count);
}

}  // namespace

double ExposureOffset(int32_t type)
{
    return type >= 0 && size_t(type) < kExposureOffsets.size() ? kExposureOffsets[size_t(type)] : 0.0;
}

std::optional<uint32_t> MeasureFrameBrightness(const LUMX_IMAGE& frame, HistogramRegion r, int32_t type,
                                               int32_t transferCode)
{
    if (r.left < 0 || r.top < 0 || r.right < r.left || r.bottom < r.top || uint32_t(r.right) > frame.Width ||
        uint32_t(r.bottom) > frame.Height) {
        return std::nullopt;
    }
    if (frame.Channels == uint32_t(LUMX_CHANNELS_DIB)) {
        return frame.Plane ? DibMean(frame, r) : std::nullopt;
    }
    if (r.right - r.left < 4 || r.bottom == r.top) {
        return std::nullopt;
    }
    const uint32_t divisor = SampleDivisor(type, transferCode);
    if (frame.Channels == 1) {
        return frame.Plane ? std::optional(PlaneMean(frame.Plane, frame, r, divisor)) : std::nullopt;
    }
    if (!frame.Blue || !frame.Green || !frame.Red) {
        return std::nullopt;
    }
    const uint32_t p0 = PlaneMean(frame.Blue, frame, r, divisor);
    const uint32_t p1 = PlaneMean(frame.Green, frame, r, divisor);
    const uint32_t p2 = PlaneMean(frame.Red, frame, r, divisor);
    return (p0 + p1 + p2 + 1) / 3;
}

void ExposureHistory::Reset()
{
    ticks_.fill(kResetTicks);
    next_ = 0;
}

void ExposureHistory::Push(uint32_t ticks)
{
    ticks_[next_] = ticks;
    next_ = (next_ + 1) % ticks_.size();
}

uint32_t ExposureHistory::Min() const { return *std::min_element(ticks_.begin(), ticks_.end()); }

void Type4SpikeFilter::Stabilise(double& x, uint32_t& t, bool dark)
{
    const double receivedX = x;
    const uint32_t receivedT = t;
    const double c = x / (double(t) + 1.0);
    const double hi = 1.5 * c;
    const double lo = c / 1.5;
    const double r1 = previous_.perTick;
    const double r2 = older_.perTick;
    bool replace = false;
    if (!dark && count_ == 1) {
        replace = r1 < lo || r1 > hi;
    } else if (!dark && count_ == 2) {
        replace = (r1 > hi && r2 < 1.5 * r1) || (r1 <= hi && r1 < lo && r1 / 1.5 < r2);
    }
    if (replace) {
        x = previous_.brightness;
        t = previous_.ticks;
    }
    older_ = previous_;
    const double perTick = receivedT != 0 ? receivedX / double(receivedT) : std::numeric_limits<double>::infinity();
    previous_ = {receivedT, receivedX, perTick};
    count_ = std::min(count_ + 1, 2);
}

}  // namespace vyk::driver
