#pragma once

// Readers of the capability records that the USB camera library fills for a camera function.
// A record comes from outside: every reader takes the buffer with the size the function table
// stored for it, reads only the entries that lie inside it, and takes a step of 0 as 1, so the
// quantisers never divide by zero.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vyk::driver {

// A range of settings (microseconds or thousandths): minimum, maximum and step.
struct UsbRange {
    uint32_t minimum;
    uint32_t maximum;
    uint32_t step;
};

// Exposure (function 0x8): u32 count at 0, ranges of 12 bytes from offset 4.
std::vector<UsbRange> UsbExposureRanges(std::span<const uint8_t> caps);

// Gain (function 0x4): u16 count at 2, u16 default at 6, ranges of 12 bytes from offset 8.
struct UsbGainCaps {
    uint16_t defaultGain = 0;
    std::vector<UsbRange> ranges;
};
std::optional<UsbGainCaps> UsbGainCapabilities(std::span<const uint8_t> caps);

// Analog gain (function 0x400): s16 minimum, maximum and default at 0, 2 and 4.
struct UsbAnalogGainCaps {
    int16_t minimum;
    int16_t maximum;
    int16_t defaultValue;
};
std::optional<UsbAnalogGainCaps> UsbAnalogGainCapabilities(std::span<const uint8_t> caps);

// Gamma (function 0x100): u32 minimum, maximum and step of 1000 / gamma at 0, 4 and 8.
std::optional<UsbRange> UsbGammaCapabilities(std::span<const uint8_t> caps);

// Cooling (bit 44): byte minimum, maximum and step at 1, 2 and 3.
struct UsbCoolingCaps {
    uint8_t minimum;
    uint8_t maximum;
    uint8_t step;
};
std::optional<UsbCoolingCaps> UsbCoolingCapabilities(std::span<const uint8_t> caps);

// Measured values (function 0x10000): u32 count at 0, entries of 12 bytes from offset 4 with a
// u16 divisor at entry offset 10. Nothing for an index at or past the count or the buffer.
std::optional<uint16_t> UsbMeasuredDivisor(std::span<const uint8_t> caps, uint32_t index);

// Trigger lines (function 0x20000): u16 line count at 0; line i has its flag byte at 12 + 16 i.
inline constexpr uint8_t kTriggerOutputLine = 0x01;
inline constexpr uint8_t kTriggerInputLine = 0x10;
// The flag bytes of the lines that lie inside the buffer.
std::vector<uint8_t> UsbTriggerLineFlags(std::span<const uint8_t> caps);

// Automatic exposure (function 0x10): u16 largest level at 2.
std::optional<uint16_t> UsbLargestExposureLevel(std::span<const uint8_t> caps);

// Readout frequency (function 0x8000): the two allowed values at offsets 4 and 8.
struct UsbReadoutFrequencies {
    uint32_t withCode;    // offset 4, for a non-zero frequency code
    uint32_t withoutCode;  // offset 8
};
std::optional<UsbReadoutFrequencies> UsbReadoutFrequencyCapabilities(std::span<const uint8_t> caps);

// Resolution (function 0x0): the sensor size of the references (u16 at 10 and 12).
struct UsbSensorSize {
    uint16_t width;
    uint16_t height;
};
std::optional<UsbSensorSize> UsbReferenceSensorSize(std::span<const uint8_t> caps);

// Multi-shot (bit 39): the most images of one multi-shot, u16 at 0; 0 without a record.
uint32_t UsbMultiShotImages(std::span<const uint8_t> caps);

}  // namespace vyk::driver
