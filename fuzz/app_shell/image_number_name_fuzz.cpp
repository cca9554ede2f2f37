// The running number of a capture file name, over any bytes as the name.
#include "app/shell/ImageNumberName.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ImageNumberOfName(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
