#pragma once

// The line records of a USB camera's trigger function (0x20000, 12 bytes: u16 line index, u16
// kind, two u16 values, zeros) and the codes the trigger feature writes into them.

#include <array>
#include <cstdint>
#include <optional>

namespace vyk::driver {

using UsbLineRecord = std::array<uint8_t, 12>;

struct UsbLineValues {
    uint16_t index;
    uint16_t kind;
    uint16_t first;
    uint16_t second;
};

UsbLineRecord EncodeUsbLine(const UsbLineValues& values);
UsbLineValues DecodeUsbLine(const UsbLineRecord& record);

// The output activation mode of a condition pair: (0, 0) 0; (1, 2), (1, 3), (3, 2) 1;
// (2, 1), (2, 3), (3, 1) 2; nothing for the other pairs.
std::optional<int> UsbTriggerOutMode(uint32_t a, uint32_t b);
// What the output line takes for an activation mode: {32, 2, 0}, {32, 1, 0} or {1, 0, 0}.
UsbLineValues UsbTriggerOutActivation(uint16_t line, int mode);
// What the output line takes for a state: 0 {1, 2, 1}, 1 {1, 1, 1}, others {1, 0, 0}.
UsbLineValues UsbTriggerOutState(uint16_t line, uint32_t state);
// What the input line takes for an input type 0, 3 or 4: {16, 0, 2}, {16, 2, 2}, {16, 1, 2}.
UsbLineValues UsbTriggerInType(uint16_t line, int32_t type);

}  // namespace vyk::driver
