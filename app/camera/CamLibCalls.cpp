#include "app/camera/CamLibCalls.h"

#include "app/camera/CamLibRecords.h"
#include "app/camera/LumxBinding.h"
#include "app/camera/VykCamCB.h"

namespace vyk::camera {

int32_t OpenCameraWithCallback(uint64_t id, const void* fpgaData, int32_t length)
{
    return lumx::LUMX_OpenCamera(IdLow(id), IdHigh(id), fpgaData, length,
                                 &VykCamCB::callback_open, 2);
}

int32_t CloseLumxCamera(uint64_t id)
{
    return lumx::LUMX_CloseCamera(IdLow(id), IdHigh(id));
}

int32_t ComputeShadingEx4(int32_t mode, int32_t kind, int32_t f1, int32_t f2, int32_t f3, int32_t f4, int32_t flag,
                          int32_t extra, void* black, void* white, int32_t ticks, LumxShadingData* data)
{
    return lumx::LUMX_ComputeShadingDataEx4(mode, kind, f1, f2, f3, f4, flag, extra, black, nullptr, white, ticks,
                                            data);
}

}  // namespace vyk::camera
