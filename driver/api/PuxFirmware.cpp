// The driver object's firmware operations: the FPGA and firmware cache, flashing a FireWire
// camera through the camera access library, the USB update packages and the version queries.
#include "driver/api/CameraClassify.h"
#include "driver/api/FirmwareHeader.h"
#include "driver/api/FirmwareImageCheck.h"
#include "driver/api/PuxImpl.h"
#include "driver/api/UsbPacketRequest.h"
#include "driver/cameras/CamBase.h"
#include "driver/cameras/CameraFamily.h"
#include "driver/cameras/LittleEndian.h"
#include "driver/cameras/LumxBinding.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace vyk::driver {

namespace {

// Answer for a missing or rejected image and for a flash that fails in the camera access library;
// a camera that cannot be reached gives puxErrNoCamera instead.
constexpr int32_t kUpdateFailed = 1;
// Sent as both state and value in the last progress report, which UpdateFirmware makes itself
// after a successful FireWire flash.
constexpr int32_t kFinalState = 22;
constexpr uint32_t kUsbQueryBytes = 64;
constexpr int32_t kNoResource = 31;

// The view shares the bytes and carries their length, so nothing is copied and no terminating NUL
// is needed; it must not outlive the buffer behind the span.
std::string_view Text(std::span<const uint8_t> bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The FPGA index HasFpgaImage asks for: types 2 and 3 with bit 15 of the GUID's low half use
// index 4; every other type its firmware index.
int32_t FpgaQueryIndex(int32_t type, uint32_t low)
{
    if ((type == 2 || type == 3) && (low & 0x8000u)) {
        return 4;
    }
    return FirmwareIndexForType(type);
}

// A negative index, as FirmwareIndexForType gives for a type without firmware, fails both tests
// and so counts as having no FPGA image.
bool HasFpgaIndex(int32_t index) { return (index >= 0 && index <= 5) || index == 17; }

// The request only borrows the package, which must stay alive until Dispose returns.
// Value-initialisation clears the parts, so USBVersionFromData can tell an unanswered part by its
// empty text.
UsbPacketRequest PacketRequest(std::span<const uint8_t> package, uint32_t wanted)
{
    UsbPacketRequest request{};
    request.packet = package.data();
    request.size = uint32_t(package.size());
    request.wanted = wanted;
    return request;
}

}  // namespace

bool PuxImpl::HasFpgaImage(CameraGuid guid)
{
    const int32_t type = GetCameraType(guid);
    if (type < 0 || type > 20) {
        return false;
    }
    const int32_t index = FpgaQueryIndex(type, guidLow(guid));
    // A type that uses no FPGA image also answers true: index 7 passes without a cache lookup,
    // while index 4 passes only when its image is not empty.
    return !HasFpgaIndex(index) || !firmware_.FpgaImage(index).empty();
}

int32_t PuxImpl::GetFpgaImageInfo(std::span<const uint8_t>* out, CameraGuid guid)
{
    if (!out) {
        return puxErrArgument;
    }
    const int32_t type = GetCameraType(guid);
    // An out-of-range type becomes -1, so it shares the kNoResource answer with types that have no
    // FPGA index. Unlike HasFpgaImage, an empty image is no error here: the caller gets puxOK and
    // an empty span.
    const int32_t index = type < 0 || type > 20 ? -1 : FpgaQueryIndex(type, guidLow(guid));
    if (!HasFpgaIndex(index)) {
        return kNoResource;
    }
    *out = firmware_.FpgaImage(index);
    return puxOK;
}

// Writes *out only on success, and then as a view of the cached bytes rather than a copy. An empty
// image is an error here, so callers may use the span without testing it again.
int32_t PuxImpl::GetFirmwareResource(std::span<const uint8_t>* out, int32_t type)
{
    if (!out) {
        return puxErrArgument;
    }
    const int32_t index = FirmwareIndexForType(type);
    if (index < 0) {
        return puxErrUnknownType;
    }
    const std::span<const uint8_t> firmware = firmware_.Firmware(index);
    if (firmware.empty()) {
        return puxErrArgument;
    }
    *out = firmware;
    return puxOK;
}

// Matches the library's plain callback type, so the driver object travels as an integer:
// UpdateFirmware passes its own this pointer, which comes back as the last argument.
int32_t PuxImpl::FirmwareProgressCallback(int32_t state, int32_t value, int32_t, intptr_t driver)
{
    auto& self = *reinterpret_cast<PuxImpl*>(driver);
    // Copies the function and its user value together under the lock, so they always belong to the
    // same registration. The lock is released before the call, so the caller's function never runs
    // with progressMutex_ held.
    const auto [proc, user] = [&] {
        std::lock_guard lock(self.progressMutex_);
        return std::pair{self.progressProc_, self.progressUser_};
    }();
    if (proc) {
        proc(uint32_t(state), uint32_t(value), user);
    }
    return 0;
}

int32_t PuxImpl::UpdateFirmware(CameraGuid guid, puxProgressProc progressProc, intptr_t progressUser)
{
    const int32_t type = GetCameraType(guid);
    if (type < 0 || type > 20) {
        return puxErrUnknownType;
    }
    // The image is fetched and judged before the callback is stored or the camera opened, so a
    // rejected image leaves both untouched. The text check applies to FireWire types; a USB
    // package only has to be non-empty here.
    const std::span<const uint8_t> firmware = firmware_.Firmware(FirmwareIndexForType(type));
    // A text that is not a whole, accepted firmware image never reaches the camera.
    if (firmware.empty() || (IsFireWireCameraType(type) && !FirmwareFitForFlash(Text(firmware)))) {
        return kUpdateFailed;
    }
    {
        // FirmwareProgressCallback reads this pair during the flash, so it must be stored before
        // LUMX_Update_Firmware runs. There is one slot for the driver object, not one per camera.
        std::lock_guard lock(progressMutex_);
        progressProc_ = progressProc;
        progressUser_ = progressUser;
    }
    if (!IsOpen(guid)) {
        std::array<uint64_t, 10> found{};
        uint32_t count = found.size();
        if (FindCameras(&count, found.data()) != puxOK) {
            return puxErrNoCamera;
        }
        // The count is clamped because it comes back from FindCameras and may exceed the array: a
        // count of 12 still searches only the 10 GUIDs held in found.
        const auto listed = std::span(found).first(std::min<size_t>(count, found.size()));
        if (std::find(listed.begin(), listed.end(), guid) == listed.end()) {
            return puxErrNoCamera;
        }
        const int32_t opened = OpenCamera(guid);
        if (opened == puxErrUnknownType) {
            return puxErrNoCamera;
        }
        // A camera that fails its normal open can still be flashed if its loader accepts a
        // connection, where 0 means success. An unknown type has already been turned away above.
        if (opened != puxOK && LUMX_ConnectLoader(guidLow(guid), guidHigh(guid)) != 0) {
            return puxErrNoCamera;
        }
    }
    if (IsUsbCameraType(type)) {
        const auto camera = registry_.FindCamera(guid);
        if (!camera) {
            return puxErrNoCamera;
        }
        // This status stays local, so callers of UpdateFirmware see only the return value;
        // UpdateFirmware2 hands the caller's own array to the camera instead.
        uint32_t status[2] = {7, 0};
        return camera->UpdateFirmwareUsb(firmware.data(), uint32_t(firmware.size()), status, progressProc,
                                         progressUser);
    }
    // The camera access library takes the text's length as its third argument.
    const int32_t flashed = LUMX_Update_Firmware(guidLow(guid), guidHigh(guid), reinterpret_cast<const char*>(firmware.data()),
                                                 int32_t(firmware.size()), &FirmwareProgressCallback,
                                                 reinterpret_cast<intptr_t>(this));
    // The camera is closed whether or not the flash succeeded, so it must be opened again before
    // further use. The USB path above returns without closing it.
    CloseCamera(guid);
    if (flashed != 0) {
        return kUpdateFailed;
    }
    if (progressProc) {
        progressProc(kFinalState, kFinalState, progressUser);
    }
    return puxOK;
}

int32_t PuxImpl::UpdateFirmware2(CameraGuid guid, puxProgressProc progressProc, intptr_t progressUser, uint32_t* pStatus)
{
    if (!pStatus) {
        return puxErrArgument;
    }
    const int32_t type = GetCameraType(guid);
    if (type < 0 || type > 20) {
        return puxErrRange;
    }
    // USB cameras receive pStatus as it is. For the others, pStatus[0] is the request, which must
    // have bit 1 set, and pStatus[1] the answer: a request of 1 is refused, 2 or 3 goes on.
    if (IsUsbCameraType(type)) {
        return UsbUpdateFirmware2(guid, type, progressProc, progressUser, pStatus);
    }
    pStatus[1] = 0;
    if ((pStatus[0] & 2u) == 0) {
        return puxErrArgument;
    }
    const int32_t result = UpdateFirmware(guid, progressProc, progressUser);
    pStatus[1] |= pStatus[0] | 2u;
    return result;
}

int32_t PuxImpl::UsbUpdateFirmware2(CameraGuid guid, int32_t type, puxProgressProc progressProc, intptr_t progressUser,
                                    uint32_t* pStatus)
{
    std::span<const uint8_t> package;
    if (GetFirmwareResource(&package, type) != puxOK) {
        return kUpdateFailed;
    }
    // The camera must already be in the registry; unlike UpdateFirmware, this path never searches
    // for or opens one.
    const auto camera = registry_.FindCamera(guid);
    if (!camera) {
        return puxErrNoCamera;
    }
    camera->SetNotificationCallback(progressProc, progressUser);
    return camera->UpdateFirmwareUsb(package.data(), uint32_t(package.size()), pStatus, progressProc, progressUser);
}

int32_t PuxImpl::GetFirmwareVersionFromData(CameraGuid guid, puxVersion* pVer)
{
    if (!pVer) {
        return puxErrArgument;
    }
    const int32_t type = GetCameraType(guid);
    if (type < 0 || type > 20) {
        return puxErrUnknownType;
    }
    std::span<const uint8_t> firmware;
    if (const int32_t loaded = GetFirmwareResource(&firmware, type); loaded != puxOK) {
        return loaded;
    }
    // FireWire images are parsed here as text, so their version can be read without an open
    // camera. A USB package is parsed by the camera object and therefore needs one in the
    // registry.
    if (!IsUsbCameraType(type)) {
        ParseFirmwareHeader(Text(firmware), *pVer);
        return ParseFirmwareGroupName(Text(firmware), pVer->text);
    }
    const auto camera = registry_.FindCamera(guid);
    if (!camera) {
        return puxErrNoCamera;
    }
    // The wanted value is a bit mask: 2 is bit 1, which selects parts[1], the entry read below.
    UsbPacketRequest request = PacketRequest(firmware, 2);
    const int32_t result = camera->Dispose(&request, kDisposeUsbPacket);
    if (result == puxOK) {
        *pVer = request.parts[1];
    }
    return result;
}

// Flashing takes a packet the caller supplies: only the driver's own package for the camera's
// type, byte for byte, is passed on.
int32_t PuxImpl::InternalUSBUpdateFirmware(CameraGuid guid, const void* packet, uint32_t packetSize, uint32_t* pRequest,
                                           puxProgressProc progressProc, intptr_t progressUser)
{
    const int32_t type = GetCameraType(guid);
    std::span<const uint8_t> own;
    // The sizes are compared before memcmp, so it never reads beyond packetSize bytes of the
    // caller's packet. Once they match, the driver's own copy is flashed, and later changes to the
    // packet have no effect.
    if (!packet || !IsUsbCameraType(type) || GetFirmwareResource(&own, type) != puxOK || own.size() != packetSize ||
        std::memcmp(own.data(), packet, own.size()) != 0) {
        return puxErrRange;
    }
    const auto camera = registry_.FindCamera(guid);
    return camera ? camera->UpdateFirmwareUsb(own.data(), packetSize, pRequest, progressProc, progressUser) : puxErrNoCamera;
}

int32_t PuxImpl::USBVersionFromCamera(CameraGuid guid, puxUsbVersions* pVer3)
{
    if (!pVer3) {
        return puxErrArgument;
    }
    const auto camera = registry_.FindCamera(guid);
    if (!camera) {
        return puxErrNoCamera;
    }
    std::array<uint8_t, kUsbQueryBytes> query{};
    // The same 64-byte block carries the request and the answer. It starts with its own size in
    // little-endian order, bytes 40 00 00 00 in hex.
    le::Put32(query.data(), kUsbQueryBytes);
    pVer3->answerMask = 0;
    if (const int32_t result = camera->Dispose(query.data(), kDisposeUsbVersion); result != puxOK) {
        return result;
    }
    // The camera's name: at most 8 bytes from byte 8, NUL-terminated when shorter.
    const auto nameBytes = std::span(query).subspan(8, 8);
    const std::string_view name(reinterpret_cast<const char*>(nameBytes.data()),
                                size_t(std::find(nameBytes.begin(), nameBytes.end(), 0) - nameBytes.begin()));
    // Entry i belongs to bit i of requestMask and to pVer3->parts[i], so the order matters; wordAt
    // is the byte offset of the version word in the answer.
    const struct {
        size_t wordAt;
        const char* suffix;
    } parts[3] = {{36, " , bootloader"}, {30, " , application"}, {34, " , CPLD"}};
    for (uint32_t i = 0; i < 3; ++i) {
        if ((pVer3->requestMask & (1u << i)) == 0) {
            continue;
        }
        puxVersion& part = pVer3->parts[i];
        const uint16_t word = le::Get16(query.data() + parts[i].wordAt);
        // The high byte is the major number and the low byte the minor: 0x0203 gives 2 and 3. The
        // name goes out with an explicit precision because a full 8-byte name has no NUL.
        part.major = word >> 8;
        part.minor = word & 0xFFu;
        std::snprintf(part.text, sizeof part.text, "%.*s%s", int(name.size()), name.data(), parts[i].suffix);
        pVer3->answerMask |= 1u << i;
    }
    return puxOK;
}

int32_t PuxImpl::USBVersionFromData(CameraGuid guid, puxUsbVersions* pVer3)
{
    if (!pVer3) {
        return puxErrArgument;
    }
    const int32_t type = GetCameraType(guid);
    if (!IsUsbCameraType(type)) {
        return puxErrNotImplemented;
    }
    std::span<const uint8_t> package;
    if (GetFirmwareResource(&package, type) != puxOK) {
        return puxErrUnknownType;
    }
    const auto camera = registry_.FindCamera(guid);
    if (!camera) {
        return puxErrNoCamera;
    }
    UsbPacketRequest request = PacketRequest(package, pVer3->requestMask);
    pVer3->answerMask = 0;
    if (const int32_t result = camera->Dispose(&request, kDisposeUsbPacket); result != puxOK) {
        return result;
    }
    for (uint32_t i = 0; i < 3; ++i) {
        // A part counts as answered only when it was asked for and its text is not empty. With a
        // mask of 7 and texts in parts 0 and 1, answerMask becomes 3 and the caller's parts[2]
        // stays as it was.
        if ((pVer3->requestMask & (1u << i)) != 0 && request.parts[i].text[0] != '\0') {
            pVer3->parts[i] = request.parts[i];
            pVer3->answerMask |= 1u << i;
        }
    }
    return puxOK;
}

}  // namespace vyk::driver
