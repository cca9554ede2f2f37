// The defect block as a camera reports it: the list handed on lies inside the block.
#include "driver/cameras/FireWireDefectBlock.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto list = vyk::driver::ParseDefectBlock({data, size});
    if (!list) {
        return 0;
    }
    if (list->bytes <= 0 || list->offset + size_t(list->bytes) > size) {
        __builtin_trap();
    }
    // Read all of it, as the processing does: an over-read shows under the address sanitizer.
    volatile uint32_t sum = 0;
    for (size_t i = 0; i < size_t(list->bytes); ++i) {
        sum = sum + data[list->offset + i];
    }
    return 0;
}
