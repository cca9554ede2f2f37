// What both families do through the driver wrapper: connecting, exposure, triggers and the
// acquisition records.
#include "app/camera/VykCam.h"

#include "app/camera/CPuxCtrl.h"
#include "app/camera/VykCamCtrl.h"
#include "app/util/C42Log.h"

namespace {

constexpr int kSerialNumberUnreadable = 14;

uint32_t TruncatedMicroSeconds(double ms) { return ms > 0.0 ? static_cast<uint32_t>(ms * 1000.0) : 0; }

} // namespace

bool VykCam::OpenAndIdentify()
{
    lastError_ = 0;
    if (connected_)
        return true;
    if (!DriverReady()) {
        lastError_ = pux_ ? pux_->GetLastError(true) + 1000 : kCamDriverNotReady;
        return false;
    }
    lastError_ = pux_->OpenCamera(id_, &typeInfo_);
    if (lastError_ != 0)
        return false;
    cameraInfo_.SensorWidth = typeInfo_.SensorX;
    cameraInfo_.SensorHeight = typeInfo_.SensorY;
    cameraInfo_.BitDepth = static_cast<uint16_t>(typeInfo_.BitDepth);
    const int32_t cameraClass = typeInfo_.ColorMask;
    cameraInfo_.CameraClass = cameraClass >= 0 && cameraClass <= 4 ? static_cast<uint32_t>(cameraClass) : 6;
    connected_ = true;
    coolingAvailable_ = typeInfo_.SupportedFeatures[puxFeatCooling] == 1;
    for (std::size_t i = 0; i < coolingLimits_.size(); ++i)
        coolingLimits_[i] = typeInfo_.AuxRange[i];
    if (!controller_ || !controller_->GetSerialNumber(serialNumber_, id_)) {
        // A camera whose serial number cannot be read is not used: the controller must not
        // activate it, so it is closed again and the connection fails.
        serialNumber_ = "<unknown>";
        connected_ = false;
        pux_->CloseCamera(id_);
        lastError_ = kSerialNumberUnreadable;
        return false;
    }
    return true;
}

double VykCam::SetExposureThroughDriver(double ms, int driverMode)
{
    lastError_ = 0;
    if (!DriverReady()) {
        lastError_ = kCamDriverNotReady;
        return -1.0;
    }
    double actual = ms;
    lastError_ = pux_->SetExposureTime(id_, &actual, driverMode != 0);
    if (lastError_ != 0)
        return -1.0;
    onlineTicks_ = TruncatedMicroSeconds(actual);
    acq_.stdTicks = static_cast<int32_t>(onlineTicks_);
    exposure_ = actual;
    return actual;
}

bool VykCam::SendTriggerLevel(int mode, int level, bool keepThirdWord)
{
    VykTriggerRecord record;
    const bool built = MakeTriggerRecord(record, level, mode);
    if (!pux_)
        lastError_ = kCamDriverNotReady;
    if (lastError_ == 0)
        lastError_ = pux_->SetTriggerOut(id_, puxTriggerOut{{static_cast<uint32_t>(level), 0, 0}});
    if (built && pux_)
        lastError_ = pux_->ActivateTriggerOut(id_, puxTriggerOut{{record.words[0], record.words[1], record.words[2]}});
    if (lastError_ != 0)
        return false;
    triggerLevelMode_ = mode;
    triggerLevel_ = level;
    triggerRecord_ = record;
    if (!keepThirdWord)
        triggerRecord_.words[2] = 0;
    return built;
}

int VykCam::SetAcquisitionParams(const LumxAcquisitionParameters& acq, const LumxProcessingParameters& proc, int mode)
{
    lastError_ = 0;
    if (!DriverReady()) {
        lastError_ = kCamDriverNotReady;
        return lastError_;
    }
    lastError_ = HandToDriver(acq, proc, mode);
    if (lastError_ == 0) {
        acq_ = acq;
        proc_ = proc;
        acqMode_ = mode;
    }
    return lastError_;
}

void VykCam::SetOnlineParam()
{
    if (liveState_ != 2 || !pux_)
        return;
    lastError_ = HandToDriver(acq_, proc_, acqMode_);
    if (lastError_ == 0)
        lastError_ = pux_->ModifyLiveAcquisParams(id_);
    if (lastError_ != 0)
        LogText(LOG_ERROR, C42Log::kAllDetailBits,
                "SetOnlineParam():             ## calling 'pPux->SetOnlineParam()' failed (reason: '" +
                    GetErrorText(lastError_) + "') ##\n");
}

// The driver's acquisition record takes the online flag and the processing window; the
// camera's bit depth and colour tell the sample layout.
int VykCam::HandToDriver(const LumxAcquisitionParameters& acq, const LumxProcessingParameters& proc, int mode)
{
    CPuxCamRequest request;
    request.live = acq.OnlineMode != 0;
    CPuxImageInfo info;
    info.channels = controller_ && controller_->IsColorCam() ? 3 : 1;
    info.bits = cameraInfo_.BitDepth != 0 ? cameraInfo_.BitDepth : 8;
    info.left = proc.WindowX;
    info.top = proc.WindowY;
    info.width = proc.WindowWidth;
    info.height = proc.WindowHeight;
    return pux_->SetAcqParams(request, info, mode, type_, TruncatedMicroSeconds(exposure_));
}
