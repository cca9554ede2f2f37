// Firmware loading through the camera's loader.
#include "app/camera/VykCam.h"

#include "app/camera/CamLibRecords.h"
#include "app/camera/FirmwareIds.h"
#include "app/camera/IntelHex.h"
#include "app/camera/LumxBinding.h"
#include "app/camera/VykCamCB.h"
#include "app/shell/RcAccess.h"
#include "app/util/C42Log.h"

#include <fstream>
#include <new>

namespace lumx = vyk::camera::lumx;
using vyk::camera::IdHigh;
using vyk::camera::IdLow;

namespace {

constexpr int kFirmwareFailed = 7;

// The whole file; false when it cannot be opened or read, or memory is short.
bool ReadWholeFile(const std::string& path, std::unique_ptr<uint8_t[]>& data, uint32_t& length)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return false;
    const std::streamoff size = in.tellg();
    if (size <= 0 || size > INT32_MAX)
        return false;
    in.seekg(0);
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[static_cast<std::size_t>(size)]);
    if (!buffer || !in.read(reinterpret_cast<char*>(buffer.get()), size))
        return false;
    data = std::move(buffer);
    length = static_cast<uint32_t>(size);
    return true;
}

} // namespace

bool VykCam::LoadFirmware(const std::string& path, intptr_t user)
{
    lastError_ = 0;
    firmwareLoaded_ = false;
    std::unique_ptr<uint8_t[]> data;
    uint32_t length = 0;
    const bool read = path.empty() ? GetRcData(vyk::camera::FirmwareRcId(GetModelCode()), data, length)
                                   : ReadWholeFile(path, data, length);
    if (!read || !vyk::camera::IsValidIntelHex({data.get(), length})) {
        LogText(LOG_ERROR, C42Log::kAllDetailBits,
                "LoadFirmware():               ## could NOT read firmaware data from RC file ##");
        lastError_ = kFirmwareFailed;
        return false;
    }
    int32_t result = lumx::LUMX_ConnectLoader(IdLow(id_), IdHigh(id_));
    if (result == 0) {
        LogText(LOG_INFO, C42Log::kAllDetailBits, "LoadFirmware():               update firmware...");
        result = lumx::LUMX_Update_Firmware(IdLow(id_), IdHigh(id_), reinterpret_cast<const char*>(data.get()),
                                            static_cast<int32_t>(length), &VykCamCB::callback_download, user);
    }
    if (result != 0) {
        LogText(LOG_ERROR, C42Log::kAllDetailBits, "LoadFirmware():               ## 'LUMX_ConnectLoader()' failed ##");
        lastError_ = kFirmwareFailed;
        return false;
    }
    firmwareLoaded_ = true;
    return true;
}
