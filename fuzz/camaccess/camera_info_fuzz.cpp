// The camera-information block read from a camera's memory, over arbitrary bytes cut to the
// 256 bytes a camera gives (the parser sees exactly those, so a read beyond them is caught):
// every text of the record stays terminated, with every selection bit set.
#include "camaccess/processing/CameraInfoBlock.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vyk::lumbrix::CameraInfoRecord record{};
    record.selection = 0xFFFFFFFFU;
    const std::vector<uint8_t> block(data, data + std::min(size, vyk::lumbrix::kCameraInfoBlockBytes));
    vyk::lumbrix::ParseCameraInfoBlock(std::span<const uint8_t>(block), record);
    for (const char* text : {record.key1Text, record.key2Text, record.key4Text, record.key7Text, record.key8Text}) {
        if (::memchr(text, '\0', 64) == nullptr) {
            __builtin_trap();
        }
    }
    return 0;
}
