// File bytes in: the reader checks every offset and sizes its plane by the file's strips.
#include "camaccess/api/DngRawReader.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::uint8_t> file(data, data + size);
    vyk::lumbrix::PlanarImageBuffer plane;
    vyk::lumbrix::DngRawReader reader;
    if (reader.ReadFromMemory(file, plane) == 0) {
        // The plane never holds more samples than the file has bytes.
        const LUMX_IMAGE& image = plane.Record();
        if (static_cast<std::uint64_t>(image.Width) * image.Height > size) {
            __builtin_trap();
        }
    }
    return 0;
}
