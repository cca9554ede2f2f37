// Stand-ins for the FireWire camera's acquisition until it is built: every operation answers
// as the base class does, and no live acquisition runs (11).
#include "driver/cameras/Cam1394Basic.h"

namespace vyk::driver {

namespace {

constexpr int32_t kNoLiveAcquisition = 11;

}  // namespace

int32_t Cam1394MessageCallback(int32_t, void*) { return 0; }

void Cam1394AcquisitionCallback(int32_t, LUMX_IMAGE*, intptr_t) {}

int32_t Cam1394Basic::GetAcquisitionInfo(const puxAcquisParams* pPars, puxImgInfo* pImgInfo)
{
    return CamBase::GetAcquisitionInfo(pPars, pImgInfo);
}

int32_t Cam1394Basic::Grab(const puxAcquisParams* pPars, puxImg* pImg) { return CamBase::Grab(pPars, pImg); }

int32_t Cam1394Basic::Acquire(const puxAcquisParams* pPars, puxImg** imgList, uint32_t listSize)
{
    return CamBase::Acquire(pPars, imgList, listSize);
}

int32_t Cam1394Basic::ModifyLiveAcquisParams(const puxAcquisParams*, int32_t) { return kNoLiveAcquisition; }

int32_t Cam1394Basic::AbortAcquisition() { return CamBase::AbortAcquisition(); }

int32_t Cam1394Basic::CloseImageTransfer() { return CamBase::CloseImageTransfer(); }

int32_t Cam1394Basic::FreeInternalMemory(int32_t parts) { return CamBase::FreeInternalMemory(parts); }

int32_t Cam1394Basic::LiveStatus() { return CamBase::LiveStatus(); }

int32_t Cam1394Basic::UpdateOnlineWhiteBalance() { return kNoLiveAcquisition; }

}  // namespace vyk::driver
