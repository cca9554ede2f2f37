#pragma once

// The C header in front of a FireWire firmware text: its #define lines carry the version
// numbers, the date and the device group the firmware is made for. Every scan stops at the
// text's length, so a cut or hostile header is never read past its end.

#include "driver/api/pux.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace vyk::driver {

// The index of the last of `keys` that the text at `position` begins with and that ends
// before the text does; -1 when none does.
int32_t FindDefineKey(std::string_view text, size_t position, std::span<const std::string_view> keys);

// VERSION_HIGH, VERSION_LOW, VERSION_DAY, VERSION_MONTH and VERSION_YEAR into the record's
// major, minor, day, month and year; fields whose define is missing keep their values.
// Always 0.
int32_t ParseFirmwareHeader(std::string_view text, puxVersion& out);

// The DEVICE_GROUP_NAME of the first such define, without its quotes, into `field` (cleared
// first, at most its size - 1 characters): 0; 17 without that define or for a group the
// driver does not accept.
int32_t ParseFirmwareGroupName(std::string_view text, std::span<char> field);

}  // namespace vyk::driver
