// The firmware versions of a USB camera: those in the camera, read from its version record, and
// those of the driver's update packet for the camera's type.
#include "driver/cameras/CamUK.h"

#include "driver/api/PuxImpl.h"
#include "driver/api/UsbPacketRequest.h"
#include "driver/cameras/LittleEndian.h"
#include "driver/cameras/UsbUpdatePacket.h"

#include <cstdio>
#include <cstring>
#include <span>

namespace vyk::driver {

namespace {

constexpr int32_t kNullArgument = 8;
constexpr int32_t kFailed = 31;

// Offsets in the version record: the camera's name, its sensor code, and the major byte of
// each part (the minor byte lies just below it).
constexpr size_t kNameOffset = 8;
constexpr size_t kSensorOffset = 16;
constexpr size_t kMajorOffset[3] = {37, 31, 35};
constexpr const char* kCameraSuffix[3] = {" ( loader )", " ( application )", " ( CPLD )"};

// Entries 1 and 2 only when the output takes them.
bool Fits(uint32_t part, uint32_t count) { return part == kUsbLoader || count > part; }

}  // namespace

int32_t CamUK::GetFirmwareVersionFromCamera2(puxVersion* pVer, uint32_t* pMask)
{
    if (!pVer || !pMask) {
        return kNullArgument;
    }
    const uint32_t wanted = pMask[0] & 0xFF;
    const uint32_t count = pMask[1];
    char name[9] = {};
    std::memcpy(name, version_.data() + kNameOffset, 8);
    uint32_t given = 0;
    for (uint32_t part = kUsbLoader; part <= kUsbCpld; ++part) {
        if (!(wanted & (1u << part)) || !Fits(part, count)) {
            continue;
        }
        pVer[part] = {};
        pVer[part].major = version_[kMajorOffset[part]];
        pVer[part].minor = version_[kMajorOffset[part] - 1];
        std::snprintf(pVer[part].text, sizeof pVer[part].text, "%s%s", name, kCameraSuffix[part]);
        given |= 1u << part;
    }
    pMask[1] = given;
    return 0;
}

int32_t CamUK::GetFirmwareVersionFromData2(puxVersion* pVer, uint32_t* pMask)
{
    if (!pVer || !pMask) {
        return kNullArgument;
    }
    std::span<const uint8_t> packet;
    if (PuxImpl::Instance()->GetFirmwareResource(&packet, type_.load()) != puxOK) {
        return kNullArgument;
    }
    uint32_t found = 0;
    puxVersion parts[3] = {};
    if (ReadUpdatePacketVersions(packet.data(), uint32_t(packet.size()), le::Get16(version_.data() + kSensorOffset), 7,
                                 found, parts) != 0) {
        return kNullArgument;
    }
    const uint32_t wanted = pMask[0] & 0xFF;
    const uint32_t count = pMask[1];
    uint32_t given = 0;
    for (uint32_t part = kUsbLoader; part <= kUsbCpld; ++part) {
        if ((wanted & found & (1u << part)) && Fits(part, count)) {
            pVer[part] = parts[part];
            given |= 1u << part;
        }
    }
    pMask[1] = given;
    return 0;
}

int32_t CamUK::ReadPacketRequest(void* request)
{
    auto* packet = static_cast<UsbPacketRequest*>(request);
    if (!packet) {
        return kFailed;
    }
    return ReadUpdatePacketVersions(packet->packet, packet->size, le::Get16(version_.data() + kSensorOffset),
                                    packet->wanted, packet->found, packet->parts);
}

}  // namespace vyk::driver
