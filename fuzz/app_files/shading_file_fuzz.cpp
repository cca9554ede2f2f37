// The shading reference files (.shr) of the shared folder, over arbitrary bytes: a file the
// reader accepts holds exactly its count of bytes.
#include "app/camera/ShadingFile.h"
#include "fuzz/app_files/FuzzFile.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzFile file(".shr");
    std::unique_ptr<uint8_t[]> read;
    uint32_t length = 0;
    if (vyk::camera::ReadShadingFile(file.Holding(data, size), read, length) == 0 &&
        (length + std::size_t{4} != size || std::memcmp(read.get(), data + 4, length) != 0)) {
        __builtin_trap();
    }
    return 0;
}
