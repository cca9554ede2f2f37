#pragma once

#include "platform/twain/TwainRecords.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Capability values between their C form (what the source stores: a FIX32 as a float, a frame
// as four floats top, left, right, bottom, a string in a 34-byte zero-padded field) and the
// four protocol containers in movable global memory.
namespace twain_values {

using vyk::platform::twain::TW_FIX32;
using vyk::platform::twain::TW_HANDLE;
using vyk::platform::twain::TW_UINT16;
using vyk::platform::twain::TW_UINT32;

// Rounded to the nearest 1/65536 away from zero.
TW_FIX32 FloatToFix32(float value);
float Fix32ToFloat(TW_FIX32 value);

// Bytes of one value in its C form and in a container.
std::size_t CFormSize(TW_UINT16 itemType);
std::size_t ContainerValueSize(TW_UINT16 itemType);

// One value, C form -> container bytes (ContainerValueSize of them) and back.
void ToContainer(TW_UINT16 itemType, const std::uint8_t* cForm, std::uint8_t* out);
void FromContainer(TW_UINT16 itemType, const std::uint8_t* in, std::uint8_t* cForm);

// New containers of `count` values in C form; null when the memory cannot be had.
TW_HANDLE MakeOneValue(TW_UINT16 itemType, const std::uint8_t* value);
TW_HANDLE MakeEnumeration(TW_UINT16 itemType, std::span<const std::uint8_t> values, TW_UINT32 count,
                          TW_UINT32 currentIndex, TW_UINT32 defaultIndex);
TW_HANDLE MakeArray(TW_UINT16 itemType, std::span<const std::uint8_t> values, TW_UINT32 count);
// Minimum, maximum, step from `limits` (three values), then default and current.
TW_HANDLE MakeRange(TW_UINT16 itemType, const std::uint8_t* limits, const std::uint8_t* defaultValue,
                    const std::uint8_t* currentValue);

// The value a client's container proposes, in C form: the item of a one-value, the current
// item of an enumeration. False when the container's item type is not `itemType`, when it does
// not hold what its header says, or when the enumeration's current index lies outside it.
bool ReadOneValue(std::span<const std::uint8_t> container, TW_UINT16 itemType, std::vector<std::uint8_t>& cForm);
bool ReadEnumerationCurrent(std::span<const std::uint8_t> container, TW_UINT16 itemType,
                            std::vector<std::uint8_t>& cForm);

} // namespace twain_values
