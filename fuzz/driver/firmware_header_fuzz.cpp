// The firmware header parser over arbitrary text: the version defines and the group name.
#include "driver/api/FirmwareHeader.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    puxVersion version{};
    vyk::driver::ParseFirmwareHeader(text, version);
    std::array<char, 16> group{};
    if (vyk::driver::ParseFirmwareGroupName(text, group) == 0 && group.back() != '\0') {
        __builtin_trap();  // the name must stay terminated
    }
    return 0;
}
