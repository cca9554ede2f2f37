/*
 * Runs the camera's own multi-shot into an image list and blocks the caller until it is over.
 * PrepareList comes first: it sizes the records from the acquisition parameters and publishes them
 * as the client list. Run then needs records start to start + count - 1 to exist, since it hands
 * that range to the worker and writes the exposures into it afterwards.
 */
#include "driver/cameras/UsbMultiShotRun.h"

#include "driver/cameras/CamUK.h"
#include "driver/cameras/LittleEndian.h"
#include "driver/cameras/TorfexBinding.h"

#include <vector>

namespace vyk::driver {

namespace {

constexpr uint32_t kEntryBytes = 40;
constexpr uint32_t kShotWaitMs = 20000;

}  // namespace

bool UsbMultiShotRun::PrepareList(CamUK& camera, uint32_t n, const puxAcquisParams& params)
{
    puxImgInfo info{};
    if (camera.GetAcquisitionInfo(&params, &info) != 0) {
        return false;
    }
    // The old images go only after the parameters were accepted, so a refused query leaves the
    // list as it was.
    camera.FreeInternalMemory(1);
    LumxImageInfo geometry{};
    geometry.Width = int32_t(info.DimX);
    geometry.Height = int32_t(info.DimY);
    geometry.BitsPerSample = int32_t(info.BitDeepth);
    geometry.BytesPerSample = info.BitDeepth > 8 ? 2 : 1;
    geometry.Channels = int32_t(info.Channels);
    // Held over the allocation, the pointer copies and the count, so a thread that takes the same
    // mutex sees them change together.
    std::lock_guard lock(camera.deliveryMutex_);
    if (!camera.imageList_.AllocateAll(n, geometry, false)) {
        return false;
    }
    for (uint32_t i = 0; i < n; ++i) {
        camera.clientRecords_[i] = camera.imageList_.Records()[i];
    }
    camera.clientCount_ = n;
    return true;
}

bool UsbMultiShotRun::Run(CamUK& camera, std::span<const uint32_t> exposures, uint32_t start)
{
    const auto count = uint32_t(exposures.size());
    uint8_t list[20] = {};
    le::Put16(list, uint16_t(count));
    le::Put16(list + 2, uint16_t(kEntryBytes));
    std::vector<uint8_t> entries(size_t{count} * kEntryBytes);
    for (uint32_t i = 0; i < count; ++i) {
        // The vector starts zeroed, so the word at offset 4 stays 0. The exposure of entry 2 lands
        // at byte 2 * 40 + 8 = 88.
        le::Put32(entries.data() + i * kEntryBytes, 8);
        le::Put32(entries.data() + i * kEntryBytes + 8, exposures[i]);
    }
    const uint64_t id = usbfn::kMultiShot;
    const uint8_t index = camera.CameraIndex();
    int32_t started = 0;
    if (!usb::TorFEX_SetFunction(uint32_t(id), uint32_t(id >> 32), list, sizeof list, nullptr, 0, entries.data(),
                                 uint32_t(entries.size()), index) ||
        !usb::TorFEX_SetCaptureMode(0, count, index, 0, &started)) {
        return false;
    }
    // The end of the wait alone does not mean success, so the result flag is read after it.
    if (camera.StartMultiShot(count, start) != 0 || camera.Event().WaitTimeout(kShotWaitMs) != 0 ||
        !camera.ResultFlag()) {
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        puxImg* record = camera.ImageList().Records()[start + i];
        record->stdTicks = exposures[i];
        record->exposuretime = exposures[i];
    }
    return true;
}

}  // namespace vyk::driver
