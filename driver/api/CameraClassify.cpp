/*
 * Maps the numbers a camera identifies itself with to internal types, firmware and FPGA indexes,
 * and printable production texts. A GUID's high half selects the vendor range, and a model code
 * cut from both halves then selects the type; the search variant tests the partner range first and
 * leaves the rest to the general function. The functions depend only on their arguments and
 * constant tables, and unmatched identities come out as type 21.
 */
#include "driver/api/CameraClassify.h"

#include <algorithm>
#include <cstdio>

namespace vyk::driver {

namespace {

constexpr int32_t kUnknownType = 21;

bool IsMakerHigh(uint32_t high) { return high >= 0x44C00 && high <= 0x44CFF; }
bool IsPartnerHigh(uint32_t high) { return high >= 0x1C5D00 && high <= 0x1C5DFF; }
// The code is the low byte of the high half followed by the upper 16 bits of the low half: high
// 0x44C00 with low 0x00150000 gives 21, which is type 1.
uint32_t ModelCode(uint32_t low, uint32_t high) { return ((high << 16) & 0xFFFFFF) | (low >> 16); }

// The firmware index of each internal type 0-20.
constexpr std::array<int32_t, 21> kFirmwareIndexTable = {0,  1,  2,  2,  3,  5,  6,  7,  8,  9, 10,
                                                         11, 12, 13, 14, 15, 16, 17, 17, 4, 2};

}  // namespace

int32_t CameraTypeFromGuid(uint32_t low, uint32_t high)
{
    if (IsMakerHigh(high)) {
        switch (ModelCode(low, high)) {
        case 20: return 0;
        case 21: return 1;
        case 24: return 2;
        case 23: return 3;
        case 41: return 4;
        case 44: return 5;
        case 16:
        case 49: return 17;
        case 48: return 18;
        default: return kUnknownType;
        }
    }
    // Here the high half is the type itself, and the low half plays no part.
    if (high < 256 && high >= 6 && high <= 20) {
        return static_cast<int32_t>(high);
    }
    return kUnknownType;
}

int32_t ClassifySearchGuid(uint32_t low, uint32_t high)
{
    if (IsPartnerHigh(high)) {
        return ModelCode(low, high) == 1 ? 19 : kUnknownType;
    }
    return CameraTypeFromGuid(low, high);
}

int32_t UsbTypeFromProductId(uint16_t productId)
{
    switch (productId) {
    case 0xC001: return 6;
    case 0x8001: return 7;
    case 0x4007: return 8;
    case 0x0007: return 9;
    case 0x4000: return 10;
    case 0x4001: return 11;
    case 0x0001: return 12;
    case 0xC005: return 13;
    case 0x8005: return 14;
    case 0xC009: return 15;
    case 0xC008: return 16;
    default: return kUnknownType;
    }
}

std::array<char, 32> FireWireProductionText(std::span<const uint8_t, 12> block)
{
    std::array<char, 32> text{};
    // The cast to int16_t makes large values negative: bytes 0xFF, 0xFE are -2 and print as
    // "-0002".
    const auto number = static_cast<int16_t>(static_cast<uint16_t>(block[8] << 8 | block[9]));
    std::snprintf(text.data(), text.size(), "%2.2d%2.2d-%2.2d-%4.4d", block[5], block[6], block[7], number);
    return text;
}

std::array<char, 32> UsbProductionText(uint32_t productionWord, uint32_t unitId)
{
    std::array<char, 32> text{};
    // Production word 0x00150C07 with unit id 0x1A2B gives "2112-07-01A2B".
    std::snprintf(text.data(), text.size(), "%2.2d%2.2d-%2.2d-%5.5X", (productionWord >> 16) & 0xFF,
                  (productionWord >> 8) & 0xFF, productionWord & 0xFF, unitId & 0xFFFFF);
    // A byte above 99 prints three digits, so the text can reach 16 characters, as in
    // "255255-255-FFFFF"; this drops the last one.
    std::fill(text.begin() + 15, text.end(), '\0');  // at most 15 characters
    return text;
}

int32_t FpgaIndexForCamera(int32_t type, uint32_t guidLow)
{
    if (type == 2 || type == 3 || type == 20) {
        // For these types bit 15 of the low half chooses the image, which the type alone can't
        // tell.
        return (guidLow & 0x8000u) ? 4 : 2;
    }
    if (type == 19) {
        return 4;
    }
    return FirmwareIndexForType(type);
}

int32_t FirmwareIndexForType(int32_t type)
{
    return type >= 0 && type <= 20 ? kFirmwareIndexTable[static_cast<size_t>(type)] : -1;
}

}  // namespace vyk::driver
