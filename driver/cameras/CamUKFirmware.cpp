// The firmware of a USB camera: the versions in the camera, read from its version record, and
// those of the driver's update packet for the camera's type; and the installation of a packet's
// parts through the outside update library.
#include "driver/cameras/CamUK.h"

#include "driver/api/PuxImpl.h"
#include "driver/api/UsbPacketRequest.h"
#include "driver/cameras/LittleEndian.h"
#include "driver/cameras/TorfexBinding.h"
#include "driver/cameras/UsbUpdatePacket.h"

#include <cstdio>
#include <cstring>
#include <span>
#include <vector>

namespace vyk::driver {

namespace {

// Reports the versions of a USB camera's three firmware parts, and installs new ones from an
// update packet. Camera versions come from the stored version_ record, not from a fresh read,
// while packet versions are looked up by the sensor code in that same record, so the record must
// be filled first. Parts are numbered from kUsbLoader to kUsbCpld, and that number is at once the
// index into the tables and output arrays and the bit in the request masks.
constexpr int32_t kNullArgument = 8;
constexpr int32_t kFailed = 31;
constexpr int32_t kUpdateFailed = 1;
constexpr uint32_t kFinalProgress = 4;
// The failure bit of each part in the answer of an update.
constexpr int32_t kPartFailure[3] = {0x1000000, 0x2000000, 0x4000000};

// Offsets in the version record: the camera's name, its sensor code, and the major byte of
// each part (the minor byte lies just below it).
constexpr size_t kNameOffset = 8;
constexpr size_t kSensorOffset = 16;
// Indexed by part in the same order as the suffixes below. For the application the major version
// is byte 31 and the minor byte 30.
constexpr size_t kMajorOffset[3] = {37, 31, 35};
constexpr const char* kCameraSuffix[3] = {" ( loader )", " ( application )", " ( CPLD )"};

// Entries 1 and 2 only when the output takes them.
bool Fits(uint32_t part, uint32_t count) { return part == kUsbLoader || count > part; }

}  // namespace

int32_t CamUK::GetFirmwareVersionFromCamera(puxVersion* out)
{
    if (!out) {
        return kNullArgument;
    }
    if (!IsOpen()) {
        return kFailed;
    }
    // The name takes eight bytes in the record and need not end in a zero, so the ninth byte here
    // closes the string.
    char name[9] = {};
    std::memcpy(name, version_.data() + kNameOffset, 8);
    *out = {};
    out->major = version_[kMajorOffset[kUsbApplication]];
    out->minor = version_[kMajorOffset[kUsbApplication] - 1];
    std::snprintf(out->text, sizeof out->text, "%s", name);
    return 0;
}

// On entry pMask[0] holds the wanted parts in its low byte and pMask[1] the number of entries in
// pVer; on return pMask[1] holds the mask of the parts filled in. With 7 wanted and room for 2,
// entries 0 and 1 are filled and pMask[1] becomes 3. Entries that are not given stay untouched.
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

// Uses the masks as GetFirmwareVersionFromCamera2 does, but takes the versions from the packet for
// this camera type. A part is given only if it is wanted, found in the packet and fits: 7 wanted,
// 6 found and room for 3 gives 6.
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
    // All three parts are read into a local array first, so a packet that cannot be read leaves
    // the caller's arrays unchanged.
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

// Serves the USBA request of Dispose. Here the caller brings the packet and the wanted mask, and
// the reader's own result is passed through; a null request answers 31.
int32_t CamUK::ReadPacketRequest(void* request)
{
    auto* packet = static_cast<UsbPacketRequest*>(request);
    if (!packet) {
        return kFailed;
    }
    return ReadUpdatePacketVersions(packet->packet, packet->size, le::Get16(version_.data() + kSensorOffset),
                                    packet->wanted, packet->found, packet->parts);
}

// Installs the wanted parts one after another and answers 0 or 1. Successful parts are added to
// pRequest[1] with OR, so the caller must clear it beforehand. A null pRequest asks for no part,
// and then nothing is installed.
int32_t CamUK::UpdateFirmwareUsb(const void* packet, uint32_t packetSize, uint32_t* pRequest,
                                 puxProgressProc progressProc, intptr_t progressUser)
{
    TorWipIdentity identity{};
    identity.serial = le::Get32(version_.data() + 4);
    std::memcpy(identity.name, version_.data() + kNameOffset, sizeof identity.name);
    identity.sensorCode = le::Get16(version_.data() + kSensorOffset);
    identity.version[0] = version_[23];
    identity.version[1] = version_[24];
    const uint32_t wanted = pRequest ? pRequest[0] : 0;
    // Nothing installed for want of a camera, a library or a packet is a failed update.
    if (!IsOpen()) {
        return kUpdateFailed;
    }
    SetNotificationCallback(progressProc, progressUser);
    const std::vector<TorWipEntry> entries = OpenUpdatePacket(packet, packetSize);
    if (entries.empty()) {
        return kUpdateFailed;
    }
    // The library's hold on the camera is released only once the packet has proved to have
    // entries; the earlier failures return with the camera still held.
    usb::TorFEX_FreeCamera(index_.load());
    // Marking entries rather than installing at once keeps the order of the packet, and an entry
    // chosen for two parts is installed once.
    std::vector<bool> marked(entries.size());
    for (uint32_t part = kUsbLoader; part <= kUsbCpld; ++part) {
        if (wanted & (1u << part)) {
            if (const TorWipEntry* entry = FindUpdateEntry(entries, identity.sensorCode, UsbFirmwarePart(part))) {
                marked[size_t(entry - entries.data())] = true;
            }
        }
    }
    int32_t failures = 0;
    for (size_t e = 0; e < entries.size(); ++e) {
        // The part is taken from the entry itself, and this value decides which failure or success
        // bit is set below.
        UsbFirmwarePart part{};
        if (!marked[e] || !UpdateEntryPart(entries[e], part)) {
            continue;
        }
        if (InstallUpdateEntry(identity, entries[e]) != 0) {
            failures |= kPartFailure[part];
        } else if (pRequest) {
            pRequest[1] |= 1u << part;
        }
        if (progressProc) {
            // Progress counts positions in the packet, skipped entries included, against a fixed
            // end of 4. If only the second of three entries is marked, the calls report 2 of 4 and
            // then the closing 4 of 4.
            progressProc(uint32_t(e + 1), kFinalProgress, progressUser);
        }
    }
    if (progressProc) {
        progressProc(kFinalProgress, kFinalProgress, progressUser);
    }
    // A failed part does not stop the others, but it turns the whole answer into 1. Which parts
    // did succeed can be read from pRequest[1].
    return failures != 0 ? kUpdateFailed : 0;
}

}  // namespace vyk::driver
