/*
 * Adapts the FireWire base class to one camera model with its own time scaling, tick conversion
 * and channel writes. Exposure conversion reads two timing parameters from the camera on first
 * use, caches them and passes them with mode and readout settings to the shared tick calculation.
 * Acquisition parameters go through the base class first and then receive this object's sequence
 * block.
 */
#include "app/camera/C9Cam.h"

#include "app/camera/CamCommand.h"
#include "app/camera/CamLibRecords.h"
#include "app/camera/CamTiming.h"
#include "app/camera/CamTypeId.h"
#include "app/camera/LumxBinding.h"
#include "app/camera/PuxModeTable.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace lumx = vyk::camera::lumx;
using vyk::camera::IdHigh;
using vyk::camera::IdLow;

namespace {

constexpr int32_t kSixMsMode = 313;
constexpr uint8_t kTimingCommand = 83;

} // namespace

C9Cam::C9Cam(uint64_t id, int type) : VykFwCam(id, type)
{
    // Each pair is {channel index, value}; the constructor fills the cache without sending
    // anything to the camera.
    for (int i = 0; i < 6; ++i) {
        secondValues_[i] = {i, 0};
        firstValues_[i] = {i, 256};
    }
    exposure_ = 1.0;
}

double C9Cam::ComputeFrameTime(const LumxAcquisitionParameters& acq, double factor)
{
    const double time = VykFwCam::ComputeFrameTime(acq, factor);
    // Mode 313 has a floor of 6 ms: a computed 4.2 becomes 6.0, while 7.5 stays.
    return acq.AcquisMode == kSixMsMode ? std::max(6.0, time) : time;
}

double C9Cam::ScaleTimeDown(double time, const LumxAcquisitionParameters& acq)
{
    // This tests the acquisition mode of the record, whereas ScaleTimeUp tests the key of the mode
    // table. The factors are inverse: 100 becomes 25 here, and 25 becomes 100 there.
    return acq.AcquisMode >= 290 && acq.AcquisMode <= 292 ? time * 0.25 : time;
}

double C9Cam::ScaleTimeUp(double time, const VykResModeInfo& mode)
{
    return mode.key >= 44 && mode.key <= 46 ? time * 4.0 : time;
}

double C9Cam::GetModeFactor(int kind)
{
    if (ResModeRecord(ModeKeyOf(kind)).acqModeCode == kSixMsMode)
        return 6.0;
    return VykFwCam::GetModeFactor(kind);
}

// Command 83 with the sub-commands 12 and 13 (A) or 12 and 14 (B): a 23-bit value in the reply's
// bytes 4..6, low byte first; 0 when the camera does not answer.
uint32_t C9Cam::ReadTimingParam(uint8_t which)
{
    vyk::camera::CamCommand command;
    command.code = kTimingCommand;
    command.sub[0] = 12;
    command.sub[1] = which;
    command.timeoutMs = 1000;
    vyk::camera::CamReply reply;
    if (vyk::camera::SendCamCommand(id_, command, reply) != 0)
        return 0;
    // Bytes 1, 2 and 0x83 combine to 0x830201, and the mask drops the top bit to give 0x030201.
    return (reply[4] | reply[5] << 8 | static_cast<uint32_t>(reply[6]) << 16) & 0x7FFFFF;
}

uint32_t C9Cam::GetTimingParamA() { return ReadTimingParam(13); }
uint32_t C9Cam::GetTimingParamB() { return ReadTimingParam(14); }

uint32_t C9Cam::ExposureToTicks(double ms, int mode)
{
    if (mode == -1)
        mode = acqMode_;
    // Rounds to whole microseconds, so 0.0126 ms becomes 13 rather than a truncated 12.
    double us = std::round(ms * 1000.0);
    // Mode 48 cannot go below the factor of kind 0, taken as milliseconds: a factor of 6.0 gives
    // at least 6000 microseconds.
    if (mode == 48)
        us = std::max(us, GetModeFactor(0) * 1000.0);
    // Later conversions reuse the two values and send no command to the camera.
    if (!timingRead_) {
        timingA_ = GetTimingParamA();
        timingB_ = GetTimingParamB();
        timingRead_ = true;
    }
    vyk::camera::TimingParams params;
    params.model = vyk::camera::DriverTypeFromGuid(id_);
    params.mode = GetChannelLimit(mode, 14);
    params.speed = acq_.Reduc8Bit;
    params.p = timingA_;
    params.q = timingB_;
    // Zero and negative times become 0 before the cast, because converting a negative double to an
    // unsigned integer is undefined.
    return vyk::camera::MicroSecondsToTicks(us > 0.0 ? static_cast<uint32_t>(us) : 0, params);
}

int C9Cam::SetAcquisitionParams(const LumxAcquisitionParameters& acq, const LumxProcessingParameters& proc, int mode)
{
    const int result = VykFwCam::SetAcquisitionParams(acq, proc, mode);
    // Written after the base call so that the block's values replace whatever the base left in
    // these fields.
    acq_.SequenceCount = block_.count;
    acq_.SequenceWord = block_.word;
    acq_.SequenceEntries = nullptr;
    std::memcpy(acq_.SequenceRest, block_.rest, sizeof block_.rest);
    return result;
}

bool C9Cam::WriteOperateValue(int value, int value2, int /*selector*/)
{
    bool ok = true;
    for (int i = 0; i < 6; ++i) {
        // The cache takes the requested values before the writes, so it does not show whether the
        // camera accepted them.
        secondValues_[i] = {i, value2};
        firstValues_[i] = {i, value};
        int32_t second[2] = {i, value2};
        int32_t first[2] = {i, value};
        // A failed first write skips the second for that channel, but the loop still serves the
        // remaining channels and reports false at the end.
        if (lumx::LUMX_Dispatch(IdLow(id_), IdHigh(id_), vyk::camera::kDispatchWriteChannel, second) != 0 ||
            lumx::LUMX_Dispatch(IdLow(id_), IdHigh(id_), vyk::camera::kDispatchWriteChannel2, first) != 0)
            ok = false;
    }
    return ok;
}
