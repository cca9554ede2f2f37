#include "platform/settings/IniSettings.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

// Parsing any text must not crash, and what it keeps must read back unchanged.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vyk::platform::IniSettings ini;
    ini.parse(std::string_view(reinterpret_cast<const char*>(data), size));
    vyk::platform::IniSettings again;
    again.parse(ini.text());
    if (again.text() != ini.text()) {
        std::abort();
    }
    return 0;
}
