// The camera-information block read from a camera's memory, over arbitrary bytes: every text
// of the record stays terminated.
#include "camaccess/processing/CameraInfoBlock.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vyk::lumbrix::CameraInfoRecord record{};
    record.selection = 0x1FF;
    vyk::lumbrix::ParseCameraInfoBlock(std::span<const uint8_t>(data, size), record);
    for (const char* text : {record.key1Text, record.key2Text, record.key4Text, record.key7Text, record.key8Text}) {
        if (::memchr(text, '\0', 64) == nullptr) {
            __builtin_trap();
        }
    }
    return 0;
}
