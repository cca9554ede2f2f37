/*
 * Converts between line values and the byte layout of a trigger record, and picks the values for
 * each activation, state and input type. The functions keep no state and do not touch the camera.
 */
#include "driver/cameras/UsbTriggerLines.h"

#include "driver/cameras/LittleEndian.h"

namespace vyk::driver {

UsbLineRecord EncodeUsbLine(const UsbLineValues& values)
{
    // The four values fill bytes 0 to 7 and the initialiser keeps bytes 8 to 11 zero. Index 2 with
    // kind 32 starts 02 00 20 00.
    UsbLineRecord record{};
    le::Put16(record.data() + 0, values.index);
    le::Put16(record.data() + 2, values.kind);
    le::Put16(record.data() + 4, values.first);
    le::Put16(record.data() + 6, values.second);
    return record;
}

UsbLineValues DecodeUsbLine(const UsbLineRecord& record)
{
    return {le::Get16(record.data()), le::Get16(record.data() + 2), le::Get16(record.data() + 4),
            le::Get16(record.data() + 6)};
}

std::optional<int> UsbTriggerOutMode(uint32_t a, uint32_t b)
{
    if (a == 0 && b == 0) {
        return 0;
    }
    if ((a == 1 && (b == 2 || b == 3)) || (a == 3 && b == 2)) {
        return 1;
    }
    if ((a == 2 && (b == 1 || b == 3)) || (a == 3 && b == 1)) {
        return 2;
    }
    // Equal non-zero pairs such as (3, 3), or a single zero as in (1, 0), end here.
    return std::nullopt;
}

UsbLineValues UsbTriggerOutActivation(uint16_t line, int mode)
{
    if (mode == 1) {
        return {line, 32, 2, 0};
    }
    if (mode == 2) {
        return {line, 32, 1, 0};
    }
    // Mode 0 and any mode other than 1 and 2. For comparison, the pair (3, 1) gives mode 2 and so
    // {line, 32, 1, 0}.
    return {line, 1, 0, 0};
}

UsbLineValues UsbTriggerOutState(uint16_t line, uint32_t state)
{
    if (state == 0) {
        return {line, 1, 2, 1};
    }
    if (state == 1) {
        return {line, 1, 1, 1};
    }
    return {line, 1, 0, 0};
}

UsbLineValues UsbTriggerInType(uint16_t line, int32_t type)
{
    // The codes run against the types: type 3 writes 2 and type 4 writes 1.
    return {line, 16, static_cast<uint16_t>(type == 3 ? 2 : type == 4 ? 1 : 0), 2};
}

}  // namespace vyk::driver
