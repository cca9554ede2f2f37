// The checks of a firmware text before it is flashed and of an FPGA image before it is
// uploaded, over arbitrary bytes.
#include "driver/api/FirmwareImageCheck.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vyk::driver::FirmwareFitForFlash(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::span<const uint8_t> image(data, size);
    if (vyk::driver::FpgaUploadOffset(image) > size) {
        __builtin_trap();  // the upload starts inside the image
    }
    vyk::driver::BitstreamLoadable(image);
    return 0;
}
