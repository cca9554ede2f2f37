// Frame bytes in: the header decoder reads only inside the frame.
#include "camaccess/api/FrameHeader.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // An exact-size copy, so that any read past the frame is caught.
    const std::vector<std::uint8_t> frame(data, data + size);
    vyk::lumbrix::FrameHeaderInfo info{};
    std::int32_t colour = 0;
    vyk::lumbrix::SensorDataBlock sensor{};
    const std::int32_t length = vyk::lumbrix::ParseFrameHeader(frame, info, colour, sensor);
    return length < vyk::lumbrix::kFrameHeaderMissing ? 1 : 0;
}
