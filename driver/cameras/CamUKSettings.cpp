// The settings that the acquisition and Open of a USB camera apply through its feature
// members. Until the settings of exposure, gain, white balance, gamma, references and colour
// matrix are built, these are their simplest forms: the exposure goes to the camera as asked,
// the other writes change nothing and succeed, and host processing stays off.
#include "driver/cameras/CamUK.h"

#include "driver/api/CameraTypeRecord.h"
#include "driver/cameras/LittleEndian.h"
#include "driver/cameras/TorfexBinding.h"

namespace vyk::driver {

void CamUK::Gain::InitializeGain(uint32_t thousandths)
{
    base_ = thousandths;
    current_ = thousandths;
}

int32_t CamUK::Trigger::ActivateTriggerIn(int32_t type)
{
    inputType_.store(type == 3 || type == 4 ? type : 0);
    return 0;
}

int32_t CamUK::ColorMatrix::Initialize() { return 0; }

uint32_t CamUK::ReadoutFrequency()
{
    if (!functions_.Has(usbfn::kReadoutFrequency)) {
        return 0;
    }
    uint8_t value[4] = {};
    if (!ReadFunction(usbfn::kReadoutFrequency, value, sizeof value) && LastError() != 0) {
        return 0;
    }
    return le::Get32(value);
}

int32_t CamUK::SetReadoutFrequency(uint32_t) { return 0; }

int32_t CamUK::ApplyExposure(uint32_t& microSeconds)
{
    if (!usb::TorFEX_SetExposureTime(&microSeconds, index_.load())) {
        return 0;
    }
    appliedExposure_ = microSeconds;
    return 1;
}

int32_t CamUK::SetExposureTime(uint32_t microSeconds)
{
    exposureTiming_.Time = microSeconds;
    if (microSeconds == ExposureTiming::kNoTime) {
        return int32_t(microSeconds);
    }
    const uint32_t factor = ExposureFactor();
    uint32_t applied = factor > 0 ? microSeconds / factor : microSeconds;
    requestedExposure_ = applied;
    if (ApplyExposure(applied)) {
        currentExposure_.store(applied);
        exposureTiming_.Time = applied * (factor > 0 ? factor : 1);
    }
    return int32_t(exposureTiming_.Time);
}

bool CamUK::SelectColorMatrix(int32_t) { return false; }
int32_t CamUK::ApplyGamma(int32_t) { return 0; }
int32_t CamUK::SetCommonGain() { return 0; }
int32_t CamUK::SetNeutralGains() { return 0; }
int32_t CamUK::SetBalancedGains() { return 0; }
int32_t CamUK::ApplyReferences(const puxAcquisParams&) { return 0; }

}  // namespace vyk::driver
