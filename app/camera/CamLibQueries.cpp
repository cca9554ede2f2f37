#include "app/camera/CamLibQueries.h"

#include "app/camera/CamLibRecords.h"
#include "app/camera/CamTypeId.h"
#include "app/camera/LumxBinding.h"
#include "app/camera/PuxBinding.h"
#include "app/camera/VykCamCB.h"
#include "app/util/C42Log.h"

namespace vyk::camera {

namespace {

constexpr intptr_t kOpenCallbackUser = 2;


}  // namespace

bool ReadCamDataBlock(uint64_t id, void* buffer, uint32_t length, uint32_t offset, bool cameraReady)
{
    bool read = cameraReady ||
                lumx::LUMX_ConnectCamera(IdLow(id), IdHigh(id), &VykCamCB::callback_open, kOpenCallbackUser) == LUMX_RES_OK;
    if (read) {
        uint64_t position = offset;
        read = lumx::LUMX_ReadDataFromCamera(IdLow(id), IdHigh(id), length, buffer, kAreaDataBlock, 0, &position,
                                             kDataBlockTimeoutMs) == LUMX_RES_OK;
    }
    if (!read) {
        C42Log::GetInstance().Write("GetCamData():                 ## failed to read (ZALEQ-)EEPROM data from camera ##",
                                    LOG_WARNING, C42Log::kAllDetailBits);
        return false;
    }
    if (!cameraReady) {
        lumx::LUMX_CloseCamera(IdLow(id), IdHigh(id));
    }
    return true;
}

int DriverCameraType(uint64_t id) { return MapDriverType(pux::puxGetCameraType(IdLow(id), IdHigh(id))); }

}  // namespace vyk::camera
