#pragma once

// How the driver turns a camera GUID or a USB product id into an internal camera type, and
// the production texts it prints for the registry.

#include <array>
#include <cstdint>
#include <span>

namespace vyk::driver {

// FireWire cameras of the maker (high half 0x44C00-0x44CFF) by their model code; types 6-20
// given as a small high half; 21 otherwise.
int32_t CameraTypeFromGuid(uint32_t low, uint32_t high);
// CameraTypeFromGuid, plus the partner vendor (high half 0x1C5D00-0x1C5DFF, code 1 -> 19).
int32_t ClassifySearchGuid(uint32_t low, uint32_t high);
// USB cameras by product id; 21 for an unknown one.
int32_t UsbTypeFromProductId(uint16_t productId);

// "%2.2d%2.2d-%2.2d-%4.4d" of serial-block bytes 5, 6, 7 and of bytes 8 (high) and 9 (low)
// taken as a signed 16-bit number.
std::array<char, 32> FireWireProductionText(std::span<const uint8_t, 12> serialBlock);
// "%2.2d%2.2d-%2.2d-%5.5X" of the production word's bytes 2, 1, 0 and the unit id's low 20
// bits, cut to 15 characters.
std::array<char, 32> UsbProductionText(uint32_t productionWord, uint32_t unitId);

// The firmware index of an internal type (0-20); -1 for another type.
int32_t FirmwareIndexForType(int32_t type);
// The FPGA image index a FireWire camera opens with; outside 0-20 for none.
int32_t FpgaIndexForCamera(int32_t type, uint32_t guidLow);

}  // namespace vyk::driver
