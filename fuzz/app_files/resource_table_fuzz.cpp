// The decoders of the menu and accelerator tables of our resource libraries, over arbitrary
// bytes: what they decode encodes back to the same entries.
#include "app/resources/RcAccel.h"
#include "app/resources/RcMenu.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RcMenu menu;
    if (DecodeRcMenu(data, size, menu)) {
        RcMenu again;
        const std::vector<uint8_t> encoded = EncodeRcMenu(menu);
        if (!DecodeRcMenu(encoded.data(), encoded.size(), again) || again.caption != menu.caption ||
            again.items != menu.items) {
            __builtin_trap();
        }
    }
    std::vector<RcAccel> entries;
    if (DecodeRcAccelerators(data, size, entries)) {
        std::vector<RcAccel> again;
        const std::vector<uint8_t> encoded = EncodeRcAccelerators(entries);
        if (!DecodeRcAccelerators(encoded.data(), encoded.size(), again) || again != entries) {
            __builtin_trap();
        }
    }
    return 0;
}
