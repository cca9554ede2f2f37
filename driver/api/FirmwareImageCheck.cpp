/*
 * Decides whether a firmware text may be flashed and whether an FPGA image may be uploaded.
 * BitstreamLoadable measures from FpgaUploadOffset, the same offset the FireWire open uploads
 * from, so the check and the upload look at the same bytes.
 */
#include "driver/api/FirmwareImageCheck.h"

#include "camaccess/api/IntelHex.h"
#include "driver/api/FirmwareHeader.h"
#include "driver/cameras/LittleEndian.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace vyk::driver {

namespace {

constexpr size_t kHeaderSize = 256;
constexpr std::array<uint8_t, 8> kSyncBytes = {0xFF, 0xFF, 0xFF, 0xFF, 0x55, 0x99, 0xAA, 0x66};

}  // namespace

bool FirmwareFitForFlash(std::string_view text)
{
    std::array<char, 128> group{};
    return lumbrix::ParseIntelHex(text).has_value() && ParseFirmwareGroupName(text, group) == 0;
}

uint32_t FpgaUploadOffset(std::span<const uint8_t> resource)
{
    return resource.size() >= kHeaderSize && std::memcmp(resource.data(), "VTBR", 4) == 0 &&
                   std::memcmp(resource.data() + 252, "RBTV", 4) == 0
               ? uint32_t(kHeaderSize)
               : 0u;
}

bool BitstreamLoadable(std::span<const uint8_t> resource)
{
    const std::span<const uint8_t> upload = resource.subspan(FpgaUploadOffset(resource));
    // At least 12 bytes, the length word and the sync bytes, so that the reads below stay inside
    // the span.
    if (upload.size() < 4 + kSyncBytes.size()) {
        return false;
    }
    // Held in 64 bits so that adding 7 cannot wrap; 65 bits, for example, need (65 + 7) / 8 = 9
    // bytes.
    const uint64_t bits = le::Get32(upload.data());
    const std::span<const uint8_t> bitstream = upload.subspan(4);
    return (bits + 7) / 8 <= bitstream.size() && bits >= kSyncBytes.size() * 8 &&
           std::equal(kSyncBytes.begin(), kSyncBytes.end(), bitstream.begin());
}

}  // namespace vyk::driver
