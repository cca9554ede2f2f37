/*
 * Decodes the capability blocks of the USB camera's functions, little-endian fields at fixed
 * offsets, into ranges, limits and sizes. Each reader checks the block's length before it reads,
 * so a short block yields an empty result or 0 instead of a read past its end. Readers of lists
 * also hold the count stated in the block against the bytes present.
 */
#include "driver/cameras/UsbCapabilities.h"

#include "driver/cameras/LittleEndian.h"

#include <algorithm>

namespace vyk::driver {

namespace {

// A range is three 32-bit words, the third being its step.
constexpr size_t kRangeBytes = 12;

// The ranges of a record whose count field is `count`, from `offset`, as many as fit.
std::vector<UsbRange> rangesFrom(std::span<const uint8_t> caps, uint32_t count, size_t offset)
{
    // The size test keeps the unsigned subtraction from wrapping. A block of 30 bytes with offset
    // 4 has room for 26 / 12 = 2 ranges, even if its count says 5.
    const size_t fit = caps.size() > offset ? (caps.size() - offset) / kRangeBytes : 0;
    const size_t n = std::min<size_t>(count, fit);
    std::vector<UsbRange> ranges;
    ranges.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const size_t at = offset + i * kRangeBytes;
        // A step of 0 becomes 1, so callers can divide by it or advance with it.
        const uint32_t step = le::Get32(caps.data() + at + 8);
        ranges.push_back({le::Get32(caps.data() + at), le::Get32(caps.data() + at + 4), step == 0 ? 1u : step});
    }
    return ranges;
}

}  // namespace

std::vector<UsbRange> UsbExposureRanges(std::span<const uint8_t> caps)
{
    if (caps.size() < 4) {
        return {};
    }
    return rangesFrom(caps, le::Get32(caps.data()), 4);
}

std::optional<UsbGainCaps> UsbGainCapabilities(std::span<const uint8_t> caps)
{
    if (caps.size() < 8) {
        return std::nullopt;
    }
    return UsbGainCaps{le::Get16(caps.data() + 6), rangesFrom(caps, le::Get16(caps.data() + 2), 8)};
}

std::optional<UsbAnalogGainCaps> UsbAnalogGainCapabilities(std::span<const uint8_t> caps)
{
    if (caps.size() < 6) {
        return std::nullopt;
    }
    // The casts restore the sign: a stored 0xFFFF reads as -1.
    return UsbAnalogGainCaps{static_cast<int16_t>(le::Get16(caps.data())),
                             static_cast<int16_t>(le::Get16(caps.data() + 2)),
                             static_cast<int16_t>(le::Get16(caps.data() + 4))};
}

std::optional<UsbRange> UsbGammaCapabilities(std::span<const uint8_t> caps)
{
    if (caps.size() < 12) {
        return std::nullopt;
    }
    const uint32_t step = le::Get32(caps.data() + 8);
    return UsbRange{le::Get32(caps.data()), le::Get32(caps.data() + 4), step == 0 ? 1u : step};
}

std::optional<UsbCoolingCaps> UsbCoolingCapabilities(std::span<const uint8_t> caps)
{
    if (caps.size() < 4) {
        return std::nullopt;
    }
    return UsbCoolingCaps{caps[1], caps[2], caps[3] == 0 ? uint8_t{1} : caps[3]};
}

std::optional<uint16_t> UsbMeasuredDivisor(std::span<const uint8_t> caps, uint32_t index)
{
    if (caps.size() < 4 || index >= le::Get32(caps.data())) {
        return std::nullopt;
    }
    // The divisor is the last 16-bit word of its 12-byte entry: for index 1 it lies at 4 + 12 + 10
    // = 26, so the block needs 28 bytes.
    const size_t at = 4 + size_t{index} * kRangeBytes + 10;
    if (at + 2 > caps.size()) {
        return std::nullopt;
    }
    return le::Get16(caps.data() + at);
}

std::vector<uint8_t> UsbTriggerLineFlags(std::span<const uint8_t> caps)
{
    if (caps.size() < 2) {
        return {};
    }
    const size_t count = le::Get16(caps.data());
    std::vector<uint8_t> flags;
    // Each line takes 16 bytes, with its flag at byte 12 onwards. A count of 3 in a 40-byte block
    // gives the flags at 12 and 28; the one at 44 lies outside and ends the loop.
    for (size_t i = 0; i < count && 12 + 16 * i < caps.size(); ++i) {
        flags.push_back(caps[12 + 16 * i]);
    }
    return flags;
}

std::optional<uint16_t> UsbLargestExposureLevel(std::span<const uint8_t> caps)
{
    if (caps.size() < 4) {
        return std::nullopt;
    }
    return le::Get16(caps.data() + 2);
}

std::optional<UsbReadoutFrequencies> UsbReadoutFrequencyCapabilities(std::span<const uint8_t> caps)
{
    if (caps.size() < 12) {
        return std::nullopt;
    }
    return UsbReadoutFrequencies{le::Get32(caps.data() + 4), le::Get32(caps.data() + 8)};
}

std::optional<UsbSensorSize> UsbReferenceSensorSize(std::span<const uint8_t> caps)
{
    if (caps.size() < 14) {
        return std::nullopt;
    }
    return UsbSensorSize{le::Get16(caps.data() + 10), le::Get16(caps.data() + 12)};
}

uint32_t UsbMultiShotImages(std::span<const uint8_t> caps)
{
    // Answering 0 for a short block makes it look like a camera that takes no multi-shot images.
    return caps.size() < 2 ? 0 : le::Get16(caps.data());
}

}  // namespace vyk::driver
