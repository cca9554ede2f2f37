// The settings of a USB camera: exposure and its conversions, cooling, measured
// values and the readout frequency, and the steps that the acquisition and Open
// take through the feature members (gain, white balance, gamma, colour matrix,
// references).
#include "driver/cameras/CamUK.h"

#include "driver/api/CameraTypeRecord.h"
#include "driver/api/TraceLine.h"
#include "driver/cameras/LittleEndian.h"
#include "driver/cameras/TorfexBinding.h"
#include "driver/cameras/UsbCapabilities.h"
#include "driver/cameras/UsbExposure.h"

#include <algorithm>
#include <cmath>

namespace vyk::driver {

namespace {

// Turns requested settings into values the camera accepts and sends them. The capability records
// held by functions_ give the ranges, steps and divisors, so most methods consult them before
// talking to the camera. Exposure is counted in whole microseconds, which are also the ticks of
// the conversion methods, and the last applied time is remembered to spare needless writes. White
// balance, gains, gamma, colour matrix and references are passed on to the feature members.
constexpr int32_t kRefused = 31;
constexpr int32_t kFailed = 8;
constexpr int32_t kNotForType = 19;

}  // namespace

// An answer of 0 means that the camera has no such setting or that the read failed;
// SetReadoutFrequency relies on this to refuse.
uint32_t CamUK::ReadoutFrequency()
{
    if (!functions_.Has(usbfn::kReadoutFrequency)) {
        return 0;
    }
    uint8_t value[4] = {};
    // A failed call counts as a failure only when an error is also recorded; the writes in
    // SetReadoutFrequency and SetPeltier are judged the same way.
    if (!ReadFunction(usbfn::kReadoutFrequency, value, sizeof value) && LastError() != 0) {
        return 0;
    }
    return le::Get32(value);
}

int32_t CamUK::SetReadoutFrequency(uint32_t value)
{
    const int32_t type = type_.load();
    // For other camera types, and while live_ is set, the request is ignored and still answers 0.
    if ((type != 15 && type != 16) || live_.load()) {
        return 0;
    }
    const uint32_t current = ReadoutFrequency();
    if (current == 0) {
        return kRefused;
    }
    if (current == value) {
        return 0;
    }
    const auto allowed = UsbReadoutFrequencyCapabilities(functions_.Caps(usbfn::kReadoutFrequency));
    if (!allowed || (value != allowed->withCode && value != allowed->withoutCode)) {
        return kRefused;
    }
    uint8_t record[4] = {};
    le::Put32(record, value);
    if (!WriteFunction(usbfn::kReadoutFrequency, record, sizeof record) && LastError() != 0) {
        return kRefused;
    }
    // The exposure capabilities are read again after a change because ApplyExposure and the tick
    // conversions take their ranges from them.
    return functions_.Reread(index_.load(), usbfn::kExposure) ? 0 : kRefused;
}

// Returns 1 on success and 0 on failure, and leaves the time in force in microSeconds. A request
// within tolerance of the time applied last is replaced by that time without a write.
int32_t CamUK::ApplyExposure(uint32_t& microSeconds)
{
    const std::vector<UsbRange> ranges = UsbExposureRanges(functions_.Caps(usbfn::kExposure));
    if (WithinExposureTolerance(ranges, appliedExposure_, microSeconds)) {
        microSeconds = appliedExposure_;
        return 1;
    }
    if (!usb::TorFEX_SetExposureTime(&microSeconds, index_.load())) {
        TraceLine("### Error in TorFEX_SetExposureTime\n");
        return 0;
    }
    // Stored after the call, since the library receives the address of the value and may adjust
    // it. A failed call leaves the previous time remembered.
    appliedExposure_ = microSeconds;
    return 1;
}

// Returns the resulting time, not an error code. The camera gets the time divided by the exposure
// factor: 10005 with a factor of 10 is sent as 1000 and, if applied unchanged, reported as 10000.
// If applying fails, the requested time is returned and currentExposure_ keeps its old value.
int32_t CamUK::SetExposureTime(uint32_t microSeconds)
{
    exposureTiming_.Time = microSeconds;
    // This marker means that no time is set; it is stored but not sent to the camera.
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

uint32_t CamUK::MSecToTicks(uint32_t msec, int32_t, int32_t)
{
    // Widening to 64 bits keeps long times from wrapping: 5000000 ms are 5000000000 microseconds,
    // more than 32 bits hold. Without loaded capabilities the answer is 0.
    return functions_.Loaded()
               ? QuantiseExposure(UsbExposureRanges(functions_.Caps(usbfn::kExposure)), uint64_t{msec} * 1000)
               : 0;
}

uint32_t CamUK::MicroSecondsToTicks(uint32_t microSeconds, int32_t, int32_t)
{
    return functions_.Loaded() ? QuantiseExposure(UsbExposureRanges(functions_.Caps(usbfn::kExposure)), microSeconds)
                               : 0;
}

uint32_t CamUK::TicksToMSec(uint32_t ticks, int32_t, int32_t)
{
    // Rounds to the nearest millisecond: 1499 gives 1 and 1500 gives 2. The sum is formed in 64
    // bits so that adding 500 cannot wrap.
    return uint32_t((uint64_t{ticks} + 500) / 1000);
}

uint32_t CamUK::TicksToMicroSeconds(uint32_t ticks, int32_t, int32_t)
{
    return ticks;
}

Tt CamUK::MSecToTt(uint32_t msec, int32_t, int32_t)
{
    return Tt{msec * 1000, 0};
}

uint32_t CamUK::TtToMSec(Tt tt, int32_t, int32_t)
{
    return uint32_t((uint64_t{tt.stdTicks} + 500) / 1000);
}

uint32_t CamUK::TtToMicroSeconds(Tt tt, int32_t, int32_t)
{
    return tt.stdTicks;
}

// Takes value as a percentage of the camera's maximum and rounds it to the camera's step. With a
// maximum of 200 and a step of 8, 33 percent is 66, which becomes 64.
int32_t CamUK::SetPeltier(uint32_t value, uint32_t bOn)
{
    const auto caps = UsbCoolingCapabilities(functions_.Caps(usbfn::kCooling));
    if (!caps) {
        return kRefused;
    }
    const double share = std::floor(caps->maximum / 100.0 * value + 0.5);
    // The target travels in a single byte, hence the limit of 255.
    uint32_t target = uint32_t(std::min(share, 255.0));
    if (target % caps->step != 0) {
        target = caps->step * ((target + caps->step / 2) / caps->step);
    }
    // A share below the camera's range becomes its minimum.
    target = std::clamp<uint32_t>(target, caps->minimum, std::max(caps->minimum, caps->maximum));
    uint8_t record[64] = {};
    record[0] = bOn ? 2 : 0;
    record[8] = uint8_t(target);
    if (!WriteFunction(usbfn::kCooling, record, sizeof record) && LastError() != 0) {
        return kRefused;
    }
    return 0;
}

int32_t CamUK::GetMeasuredValue(uint32_t which, uint32_t index, double* pValue)
{
    if (!pValue) {
        return kFailed;
    }
    // Only kind 0 is answered. The output is set to 0 after this test, so a refusal here leaves it
    // untouched, while later failures leave 0 in it.
    if (which != 0) {
        return kNotForType;
    }
    *pValue = 0;
    const std::optional<uint16_t> divisor = UsbMeasuredDivisor(functions_.Caps(usbfn::kMeasuredValues), index);
    if (!divisor) {
        return kFailed;
    }
    uint8_t request[4] = {};
    le::Put16(request, uint16_t(index));
    uint8_t answer[4] = {};
    uint32_t size = sizeof answer;
    // The library takes the function number in two 32-bit halves, low half first.
    const uint64_t id = usbfn::kMeasuredValues;
    if (!usb::TorFEX_GetFunction(uint32_t(id), uint32_t(id >> 32), answer, &size, request, sizeof request, nullptr, 0,
                                 index_.load())) {
        return kRefused;
    }
    // Guards the division below. The raw value is signed: 0xFF9C is -100, and with a divisor of 10
    // the result is -10.0.
    if (*divisor == 0) {
        return kFailed;
    }
    *pValue = double(int16_t(le::Get16(answer + 2))) / *divisor;
    return 0;
}

int32_t CamUK::SetWhiteBalance(double red, double green, double blue)
{
    return gainFeature_.SetWhiteBalance(red, green, blue);
}

int32_t CamUK::SetImageWhiteBalance(double red, double green, double blue)
{
    return gainFeature_.SetImageWhiteBalance(red, green, blue);
}

int32_t CamUK::GetCurrentWhiteBalance(double* pRed, double* pGreen, double* pBlue)
{
    return gainFeature_.GetCurrentWhiteBalance(pRed, pGreen, pBlue);
}

int32_t CamUK::SetWhiteBalanceFromRect(const puxRect* pRect)
{
    return gainFeature_.SetWhiteBalanceFromRect(pRect);
}

bool CamUK::SelectColorMatrix(int32_t correctColors)
{
    return colorMatrixFeature_.SelectForAcquisition(uint32_t(correctColors));
}

int32_t CamUK::ApplyGamma(int32_t state)
{
    return gammaFeature_.ApplyToCamera(state);
}
int32_t CamUK::SetCommonGain()
{
    return gainFeature_.WriteCommonGain();
}
int32_t CamUK::SetNeutralGains()
{
    return gainFeature_.WriteNeutralGains();
}
int32_t CamUK::SetBalancedGains()
{
    return gainFeature_.WriteBalancedGains();
}

int32_t CamUK::ApplyReferences(const puxAcquisParams& params)
{
    // All four conditions must hold for the flag to be true. The shading feature is called in
    // either case and learns from the flag whether the host does the correction.
    const bool hostTakesIt = lumxFeature_.Active() && params.runas == 0 && params.mode == 1 && params.ciCode > 0;
    return shadingFeature_.ApplyCorrection(params, hostTakesIt);
}

}  // namespace vyk::driver
