// Exposure times and sensor ticks of the FireWire and USB cameras.
#include "app/camera/VykCam.h"

#include "app/camera/CPuxCtrl.h"
#include "app/camera/CamTiming.h"
#include "app/camera/PuxModeTable.h"
#include "app/camera/VykCamCtrl.h"
#include "app/util/C42Log.h"

#include <cmath>
#include <cstdio>
#include <limits>

double VykCam::GetModeFactor(int kind)
{
    if (ControllerSaysUsb())
        return 0.05;
    const int key = ModeKeyOf(kind);
    const VykResModeInfo mode = ResModeRecord(key);
    vyk::camera::TimingParams params;
    params.model = pux_ ? pux_->GetCameraTypeRaw(id_) : 0;
    params.mode = GetChannelLimit(key, type_);
    params.speed = kind == 1 ? 1 : kind == 2 ? 0 : acq_.Reduc8Bit;
    if (type_ == 13)
        params.lineParam = static_cast<uint32_t>(mode.width);
    const uint32_t us = vyk::camera::TicksToMicroSeconds(type_ == 13 ? 1 : 0, params);
    return us / 1000.0;
}

uint32_t VykCam::SetExposureTicksToResmode()
{
    const double required = ComputeFrameTime(acq_, 1.0);
    const double limit = GetModelTimeLimit() * 1.05;
    if (required > limit) {
        char text[192];
        std::snprintf(text, sizeof text,
                      "SetExposureTicksToResmode():  ## exposure time expired ## (required: %lf, limit: %lf => return "
                      "'UINT_MAX')",
                      required, limit);
        LogText(LOG_DETAIL, 0x20, text);
        return std::numeric_limits<uint32_t>::max();
    }
    if (required == exposure_ || acq_.stdTicks == 0)
        return 0;
    const auto previous = static_cast<uint32_t>(acq_.stdTicks);
    onlineTicks_ = ExposureToTicks(required, -1);
    acq_.stdTicks = static_cast<int32_t>(onlineTicks_);
    return previous;
}

uint32_t VykCam::ExposureToTicks(double ms, int mode)
{
    if (mode == -1)
        mode = acqMode_;
    const auto us = static_cast<uint32_t>(std::lround(ms * 1000.0));
    if (ControllerSaysUsb())
        return us;
    if (type_ == 14)
        return 0;
    vyk::camera::TimingParams params;
    params.model = pux_ ? pux_->GetCameraTypeRaw(id_) : 0;
    params.mode = GetChannelLimit(mode, type_);
    params.speed = acq_.Reduc8Bit;
    if (type_ == 13 && controller_)
        params.lineParam = static_cast<uint32_t>(controller_->GetClockSetting());
    return vyk::camera::MicroSecondsToTicks(us, params);
}
