// The Intel HEX reader of the firmware upload over arbitrary text: every block it accepts lies
// within the addresses a record can reach.
#include "camaccess/api/IntelHex.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto blocks = vyk::lumbrix::ParseIntelHex(std::string_view(reinterpret_cast<const char*>(data), size));
    if (blocks) {
        for (const vyk::lumbrix::FlashBlock& block : *blocks) {
            if (block.data.size() > 255) {
                __builtin_trap();  // one record carries at most 255 bytes
            }
        }
    }
    return 0;
}
