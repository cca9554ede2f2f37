// The FireWire camera's white balance, exposure time and its conversions, cooling and measured
// values.
#include "driver/cameras/Cam1394Basic.h"

#include "driver/api/CameraCatalogue.h"
#include "driver/api/timing.h"
#include "driver/cameras/ColorSamples.h"
#include "driver/cameras/FireWireTiming.h"
#include "driver/cameras/GammaCurve.h"
#include "driver/cameras/CameraFamily.h"

#include <algorithm>

namespace vyk::driver {

namespace {

constexpr int32_t kNotAvailable = 3;
constexpr int32_t kNullArgument = 8;
constexpr int32_t kUnsupported = 19;
constexpr int32_t kNoImage = 31;

constexpr uint8_t kPeltierCommand = 3;
constexpr uint8_t kPeltierOn = 17;
constexpr uint8_t kPeltierOff = 170;
constexpr uint32_t kPeltierUnchanged = 63;

// Where red, green and blue sit among the four Bayer sites of a type: the sites of red and
// blue, and the two green sites.
struct SiteOrder {
    size_t red;
    size_t blue;
    size_t green1;
    size_t green2;
};

SiteOrder SitesOfType(int32_t type)
{
    switch (type) {
    case 4:
    case 17: return {1, 2, 0, 3};
    case 5: return {2, 1, 0, 3};
    default: return {0, 3, 1, 2};
    }
}

bool Type1718(int32_t type) { return type == 17 || type == 18; }

std::array<double, 3> Times(const ColorMatrix& m, const std::array<double, 3>& v)
{
    return {m[0] * v[0] + m[1] * v[1] + m[2] * v[2], m[3] * v[0] + m[4] * v[1] + m[5] * v[2],
            m[6] * v[0] + m[7] * v[1] + m[8] * v[2]};
}

}  // namespace

bool Cam1394Basic::LiveRunning() const
{
    const int32_t state = acquisitionState_.load();
    return state == 1 || state > 4;
}

std::array<double, 4> Cam1394Basic::Gains() const
{
    std::lock_guard lock(parameterMutex_);
    return gains_;
}

std::array<uint32_t, 2> Cam1394Basic::TimingWords() const
{
    std::lock_guard lock(parameterMutex_);
    return timingWords_;
}

std::array<uint32_t, 3> Cam1394Basic::TriggerOutConditions() const
{
    std::lock_guard lock(parameterMutex_);
    return triggerOut_;
}

bool Cam1394Basic::TriggerIn() const
{
    std::lock_guard lock(parameterMutex_);
    return triggerIn_;
}

void Cam1394Basic::StoreGainsInParameters()
{
    std::copy(gains_.begin(), gains_.end(), processing_.BayerFactors);
    if (auto* shading = static_cast<LumxShadingData*>(processing_.ShadingData)) {
        std::copy(gains_.begin(), gains_.end(), shading->rawfactors);
    }
}

int32_t Cam1394Basic::SetWhiteBalance(double red, double green, double blue)
{
    const SiteOrder sites = SitesOfType(GetType());
    {
        std::lock_guard lock(parameterMutex_);
        gains_[sites.red] = red;
        gains_[sites.blue] = blue;
        gains_[sites.green1] = green;
        gains_[sites.green2] = green;
        lastWhiteBalance_ = {red, green, blue};
        StoreGainsInParameters();
    }
    return LiveRunning() ? UpdateOnlineWhiteBalance() : 0;
}

int32_t Cam1394Basic::GetCurrentWhiteBalance(double* pRed, double* pGreen, double* pBlue)
{
    if (!pRed || !pGreen || !pBlue) {
        return kNullArgument;
    }
    const SiteOrder sites = SitesOfType(GetType());
    const std::array<double, 4> gains = Gains();
    *pRed = gains[sites.red];
    *pGreen = (gains[sites.green1] + gains[sites.green2]) / 2;
    *pBlue = gains[sites.blue];
    return 0;
}

int32_t Cam1394Basic::SetImageWhiteBalance(double red, double green, double blue)
{
    const Cam1394BasicColorMatrix::Final matrix = colorMatrixFeature_.FinalMatrix();
    bool withMatrix = false;
    {
        std::lock_guard lock(parameterMutex_);
        withMatrix = processing_.MatrixData != nullptr;
    }
    if (withMatrix && !matrix.inverseValid) {
        return kNoImage;
    }
    std::array<double, 3> values{red, green, blue};
    if (double gamma = 0; GammaProcessingOn(gamma)) {
        const GammaCurve curve = GammaCurveParams(gamma);
        for (double& v : values) {
            v = GammaCurveApply(curve, v);
        }
    }
    const std::array<double, 3> sensor = withMatrix ? Times(matrix.inverse, values) : values;
    const SiteOrder sites = SitesOfType(GetType());
    {
        std::lock_guard lock(parameterMutex_);
        if (*std::min_element(gains_.begin(), gains_.end()) <= 0) {
            return kNullArgument;
        }
        std::array<double, 4> quotients{};
        quotients[sites.red] = sensor[0];
        quotients[sites.green1] = sensor[1];
        quotients[sites.green2] = sensor[1];
        quotients[sites.blue] = sensor[2];
        for (size_t i = 0; i < quotients.size(); ++i) {
            quotients[i] /= gains_[i];
        }
        if (*std::min_element(quotients.begin(), quotients.end()) <= 0) {
            return kNullArgument;
        }
        const double largest = *std::max_element(quotients.begin(), quotients.end());
        for (size_t i = 0; i < quotients.size(); ++i) {
            gains_[i] = largest / quotients[i];
        }
        lastWhiteBalance_ = {red, green, blue};
        StoreGainsInParameters();
    }
    return LiveRunning() ? UpdateOnlineWhiteBalance() : 0;
}

int32_t Cam1394Basic::SetWhiteBalanceFromRect(const puxRect* pRect)
{
    if (!pRect) {
        return kNullArgument;
    }
    if (acquisitionState_.load() != 0) {
        std::lock_guard lock(parameterMutex_);
        pendingRect_ = *pRect;
        rectPending_ = true;
        return 0;
    }
    if (shots_.Count() == 0) {
        return kNoImage;
    }
    double red = 0;
    double green = 0;
    double blue = 0;
    const int32_t sampled = GetColorSamplesFromRect(pRect->left, pRect->top, pRect->right, pRect->bottom,
                                                    shots_.Records()[0], &red, &green, &blue);
    return sampled != 0 ? sampled : SetImageWhiteBalance(red, green, blue);
}

int32_t Cam1394Basic::SetExposureTime(uint32_t microSeconds)
{
    const int32_t type = GetType();
    uint32_t result = 0;
    bool applyLive = false;
    puxAcquisParams record{};
    {
        std::lock_guard lock(parameterMutex_);
        result = exposureTiming_.SetTime(microSeconds);
        if (IsFireWireCameraType(type) && LiveRunning() && exposureTiming_.Time != ExposureTiming::kNoTime) {
            const bool binning = type == 4 || type == 1 || (acquisParams_.ccdtransferCode != 0 && type != 0);
            acquisParams_.stdTicks =
                exposureTiming_.Recalculate(ModeRowIndex(type, acquisParams_.mode), binning ? 1 : 0);
            record = acquisParams_;
            applyLive = true;
        }
    }
    if (applyLive) {
        ModifyLiveAcquisParams(&record, 0);
    }
    return int32_t(result);
}

uint32_t Cam1394Basic::GetExposureTime()
{
    std::lock_guard lock(parameterMutex_);
    return exposureTiming_.Time;
}

uint32_t Cam1394Basic::ClampExposureTicks(uint32_t ticks, bool flag)
{
    const int32_t type = GetType();
    std::lock_guard lock(parameterMutex_);
    const bool speed1 = type == 1 || type == 4 || (flag && type != 0);
    return std::min(ticks, maxTicks_[speed1 ? 1 : 0]);
}

uint32_t Cam1394Basic::MSecToTicks(uint32_t msec, int32_t am, int32_t speed)
{
    std::lock_guard lock(parameterMutex_);
    return FireWireMSecToTicks(exposureTiming_, msec, am, speed);
}

uint32_t Cam1394Basic::TicksToMSec(uint32_t ticks, int32_t am, int32_t speed)
{
    std::lock_guard lock(parameterMutex_);
    return FireWireTicksToMSec(exposureTiming_, ticks, am, speed);
}

uint32_t Cam1394Basic::MicroSecondsToTicks(uint32_t microSeconds, int32_t am, int32_t speed)
{
    std::lock_guard lock(parameterMutex_);
    return FireWireMicroSecondsToTicks(exposureTiming_, microSeconds, am, speed);
}

uint32_t Cam1394Basic::TicksToMicroSeconds(uint32_t ticks, int32_t am, int32_t speed)
{
    if (Type1718(GetType())) {
        return 0;
    }
    std::lock_guard lock(parameterMutex_);
    return FireWireTicksToMicroSeconds(exposureTiming_, ticks, am, speed);
}

Tt Cam1394Basic::MSecToTt(uint32_t msec, int32_t am, int32_t speed)
{
    return MSecToTtByType(GetType(), (guidLow_ & 0x8000u) != 0, msec, am, speed, false);
}

uint32_t Cam1394Basic::TtToMSec(Tt tt, int32_t am, int32_t speed)
{
    return TtToMSecByType(GetType(), (guidLow_ & 0x8000u) != 0, tt.stdTicks, tt.addTicks, am, speed);
}

uint32_t Cam1394Basic::TtToMicroSeconds(Tt tt, int32_t am, int32_t speed)
{
    return TtToMicroSecondsByType(GetType(), tt.stdTicks, tt.addTicks, am, speed);
}

Tt Cam1394Basic::MicroSecondsToTt(uint32_t microSeconds, int32_t am, int32_t speed, int32_t binningCorrection)
{
    return MicroSecondsToTtByType(GetType(), (guidLow_ & 0x8000u) != 0, microSeconds, am, speed,
                                  binningCorrection != 0);
}

Tt Cam1394Basic::NanoSecondsToTt(uint64_t nanoSeconds, int32_t am, int32_t speed, int32_t binningCorrection)
{
    return NanoSecondsToTtByType(GetType(), (guidLow_ & 0x8000u) != 0, nanoSeconds, am, speed,
                                 binningCorrection != 0);
}

uint64_t Cam1394Basic::TtToNanoSeconds(Tt tt, int32_t, int32_t speed)
{
    return TtToNanoSecondsByType(GetType(), (guidLow_ & 0x8000u) != 0, tt.stdTicks, tt.addTicks, speed);
}

uint32_t Cam1394Basic::MSecToTicks4CQ4(uint32_t msec, int32_t mode, int32_t speed, uint32_t lineParam)
{
    return FireWireMSecToTicks4CQ4(msec, mode, speed, lineParam);
}

uint32_t Cam1394Basic::TicksToMSec4CQ4(uint32_t ticks, int32_t mode, int32_t speed, uint32_t lineParam)
{
    return FireWireTicksToMSec4CQ4(ticks, mode, speed, lineParam);
}

int32_t Cam1394Basic::SetPeltier(uint32_t value, uint32_t bOn)
{
    FireWireReply reply;
    const FireWireCommand command{kPeltierCommand, bOn != 0 ? kPeltierOn : kPeltierOff, uint8_t(value)};
    return SendFireWireCommand(Guid(), command, reply) != 0 ? kNullArgument : 0;
}

int32_t Cam1394Basic::ActivatePeltier(uint32_t bActive)
{
    if (!Opened()) {
        return kNotAvailable;
    }
    if (modelIndex_ == 4 || modelIndex_ == 6) {
        return kUnsupported;
    }
    if (bActive == kPeltierUnchanged) {
        return 0;
    }
    if (const int32_t result = SetPeltier(bActive != 0 ? 0 : 255, bActive); result != 0) {
        return result;
    }
    if (const int32_t type = GetType(); type == 2 || type == 3 || type == 19 || type == 20) {
        ControlFields fields{};
        fields[kCoolingField] = bActive != 0 ? kFieldOn : kFieldOff;
        WriteControlRegister(fields);
    }
    return 0;
}

int32_t Cam1394Basic::GetMeasuredValue(uint32_t which, uint32_t index, double* pValue)
{
    if (!pValue) {
        return kNullArgument;
    }
    if (which > 1) {
        return kUnsupported;
    }
    *pValue = 0.0;
    FireWireReply reply;
    const FireWireCommand command{uint8_t(which == 0 ? '3' : '4'), 0, uint8_t(index), uint8_t(which)};
    if (SendFireWireCommand(Guid(), command, reply) != 0) {
        return kNullArgument;
    }
    const auto word = [&reply](size_t n) { return reply.Word(4 * n); };
    // A divisor of 0 from the camera gives no value.
    if (which == 0) {
        if (word(3) == 0) {
            return kNullArgument;
        }
        *pValue = double(word(1)) * double(word(2)) / double(word(3));
        return 0;
    }
    if (word(5) == 0) {
        return kNullArgument;
    }
    const double x = double(word(1));
    const double r2 = double(int32_t(word(2)));
    const double r3 = double(int32_t(word(3)));
    const double r4 = double(int32_t(word(4)));
    *pValue = (r4 * x * x + r3 * x + r2) / double(word(5));
    return 0;
}

}  // namespace vyk::driver
