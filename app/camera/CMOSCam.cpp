/*
 * Specialises the FireWire base for a camera whose frame time is its exposure and whose second
 * operate value travels through library dispatch calls. Each dispatch leaves its result in
 * lastError_.
 */
#include "app/camera/CMOSCam.h"

#include "app/camera/CamLibRecords.h"
#include "app/camera/LumxBinding.h"
#include "app/shell/VykCmdProcIF.h"

namespace lumx = vyk::camera::lumx;
using vyk::camera::IdHigh;
using vyk::camera::IdLow;

double CMOSCam::ComputeFrameTime(const LumxAcquisitionParameters& /*acq*/, double factor)
{
    const double time = GetExposure(false);
    VykCmdProcIF* cmdProc = CmdProc();
    // The factor stretches the time just for snap-only operation outside slow mode: 20 with factor
    // 2.5 gives 50.
    return cmdProc && cmdProc->IsSnapOnly() && !cmdProc->IsSlowMode() && factor > 1.0 ? time * factor : time;
}

double CMOSCam::ScaleTimeUp(double time, const VykResModeInfo& /*mode*/) { return time; }

bool CMOSCam::ReadOperateValue(int* value, int* value2, int /*selector*/)
{
    int32_t record[2] = {0, 0};
    // A failed read returns before either output is touched.
    lastError_ = lumx::LUMX_Dispatch(IdLow(id_), IdHigh(id_), vyk::camera::kDispatchReadValue, record);
    if (lastError_ != 0)
        return false;
    *value = 0;
    *value2 = record[1];
    return true;
}

bool CMOSCam::WriteOperateValue(int /*value*/, int value2, int /*selector*/)
{
    // The write goes to channel 0 with value2; the first value has no counterpart here.
    int32_t record[2] = {0, value2};
    lastError_ = lumx::LUMX_Dispatch(IdLow(id_), IdHigh(id_), vyk::camera::kDispatchWriteChannel, record);
    return lastError_ == 0;
}
