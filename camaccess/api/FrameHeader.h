#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace vyk::lumbrix {

// What a camera's frame header tells about its frame. The caller starts the values (window
// and bit depth from the acquisition, the rest at 0); a header sets those its type carries.
struct FrameHeaderInfo {
    std::int32_t frameNumber;
    std::int32_t exposureTicks;
    std::int32_t additionalTicks;
    std::int32_t left;
    std::int32_t top;
    std::int32_t width;
    std::int32_t height;
    std::int32_t bitDepth;
    std::int32_t f8;   // sub-frame flags of type 17
    std::int32_t f9;
    std::int32_t f10;
};

constexpr std::int32_t kFrameHeaderMissing = -1;
using SensorDataBlock = std::array<std::uint8_t, 64>;

// Decodes the header of a raw frame that begins with the word 0xFFFF. Returns the header's
// length in 16-bit words (the pixel data follow), or kFrameHeaderMissing when the frame is
// too short for the header or for the words its type reads. The additional ticks become 0 at
// every call; `colourCode` changes only where the type gives a colour layout. Type 12 copies
// its 64 bytes from byte 44 into `sensorData`.
std::int32_t ParseFrameHeader(std::span<const std::uint8_t> frame, FrameHeaderInfo& info, std::int32_t& colourCode,
                              SensorDataBlock& sensorData);

}  // namespace vyk::lumbrix
