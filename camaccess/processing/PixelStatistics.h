#pragma once

#include <array>
#include <cstdint>

namespace vyk::lumbrix {

// Mean of the width × height rectangle at (x, y) of a plane whose rows are rowStride samples
// apart; each row is summed in 32 bits (wrapping as such a sum does), the rows are added in
// extended precision. 0 for an empty rectangle.
long double RegionMean16(const std::uint16_t* plane, std::int32_t x, std::int32_t y, std::int32_t width,
                         std::int32_t height, std::int32_t rowStride);
long double RegionMeanSigned16(const std::int16_t* plane, std::int32_t x, std::int32_t y, std::int32_t width,
                               std::int32_t height, std::int32_t rowStride);

// Sample types of the white-balance statistics.
enum AwbSampleType : std::int32_t { kAwbSamples8 = 1, kAwbSamples16 = 2 };

// Each plane's mean over `length` samples minus the black level (red, green, blue). Nothing
// happens for a missing plane, a zero length or another sample type.
void AwbPlaneMeans(const void* red, const void* green, const void* blue, std::uint32_t length,
                   std::int32_t sampleType, std::array<double, 3>& means, double black);

// In place on each plane: every xStep-th sample of every yStep-th row, less the black level
// and at least 0, packed to the plane's start; width and height become width / xStep and
// height / yStep. Nothing happens for a missing plane or size, a zero step or another type.
void AwbSubsampleMinusBlack(void* red, void* green, void* blue, std::uint32_t& width, std::uint32_t& height,
                            std::int32_t sampleType, std::uint32_t xStep, std::uint32_t yStep, std::int32_t black);

// Each 8-bit sample becomes the low 16 bits of its entry of the 256-entry table.
void TableExpand8To16(const std::uint8_t* samples, std::uint32_t width, std::uint32_t height,
                      const std::uint32_t* table, std::uint16_t* target);

// value = min(value, candidate), unsigned.
inline void KeepSmaller(std::uint32_t& value, std::uint32_t candidate)
{
    if (candidate < value) {
        value = candidate;
    }
}

}  // namespace vyk::lumbrix
