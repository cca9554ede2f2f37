// A piezo calibration pass on a micro-scanning camera: the shots of one scan are taken into
// buffers of the camera object, brought to one brightness, and measured against the positions
// the scan direction should have placed them at.

#include "camaccess/api/CKamera.h"
#include "camaccess/processing/ChannelGainMatcher.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace vyk::lumbrix {

namespace {

constexpr std::int32_t kPassFailed = 1;
constexpr std::int32_t kIllegal = 2;
constexpr std::int32_t kStopped = 43;
constexpr std::int32_t kNotMeasured = 44;

std::atomic<CKamera::PiezoPass> g_piezoPass{nullptr};

std::int32_t shotsPerSide(std::int32_t shots)
{
    switch (shots) {
    case 9:
        return 3;
    case 16:
        return 4;
    case 25:
        return 5;
    case 36:
        return 6;
    default:
        return 2;
    }
}

// The result record is client memory of any alignment: its fields are stored byte-wise.
template <class T>
void store(void* record, std::size_t offset, const T& value)
{
    std::memcpy(static_cast<std::uint8_t*>(record) + offset, &value, sizeof value);
}

// A client without a progress procedure still needs the shots counted.
std::int32_t noProgress(std::int32_t, std::int32_t, std::int32_t, intptr_t) { return 0; }

// The step list of a calibration pass: the raw step, the last defect correction of the
// client's list, the end.
void calibrationSteps(StepRecord& steps)
{
    std::int32_t defect = 0;
    bool rawFactors = false;
    for (std::int32_t code : steps.Steps) {
        if (code == 0) {
            break;
        }
        if (code == 5 || code == 6) {
            defect = code;
        }
        rawFactors |= code == 1 || code == 2;
    }
    std::fill(std::begin(steps.Steps), std::end(steps.Steps), 0);
    steps.Steps[0] = 1;
    steps.Steps[1] = defect;
    if (!rawFactors) {
        std::fill(std::begin(steps.BayerFactors), std::end(steps.BayerFactors), 1.0);
    }
}

// Buffers and shot parameters go back on every way out.
class ShotsInUse {
public:
    ShotsInUse(std::span<ImageBuffer> buffers, CalibrationShotParams& record) : m_buffers(buffers), m_record(record) {}
    ~ShotsInUse()
    {
        for (ImageBuffer& buffer : m_buffers) {
            buffer.Free();
            buffer.record = {};
        }
        m_record.Clear();
    }
    ShotsInUse(const ShotsInUse&) = delete;
    ShotsInUse& operator=(const ShotsInUse&) = delete;

private:
    std::span<ImageBuffer> m_buffers;
    CalibrationShotParams& m_record;
};

}  // namespace

void CKamera::SetPiezoPass(PiezoPass pass) { g_piezoPass.store(pass); }

void CKamera::SetNominalPositions(std::int32_t direction, std::int32_t n)
{
    double step = 2.0 / n;
    if (m_cameraClass[0] < 1 || m_cameraClass[0] > 4) {
        step /= 2;  // a monochrome sensor moves by half the colour cell
    }
    const bool rowsFirst = direction > 4;
    const double s1 = (rowsFirst ? direction == 6 || direction == 7 : direction == 2 || direction == 3) ? -step : step;
    const double s2 = (rowsFirst ? direction == 6 || direction == 8 : direction == 2 || direction == 4) ? -step : step;
    for (std::int32_t k = 0; k < n; ++k) {
        for (std::int32_t j = 0; j < n; ++j) {
            const std::size_t shot = static_cast<std::size_t>(k * n + j);
            m_shotParameters.e[shot] = rowsFirst ? s1 * k : s1 * j;
            m_shotParameters.f[shot] = rowsFirst ? s2 * j : s2 * k;
        }
    }
}

std::int32_t CKamera::PiezoCalibrationStep(LumxScanParameters scan, const LumxProcessingParameters& processing,
                                           void* result, LumxProgressCallback progress, intptr_t user)
{
    const BlockingCall call(*this);
    SetProgressCallback(progress ? progress : &noProgress, user);
    LumxProcessingParameters parameters = processing;
    if (parameters.Binning > 1) {
        parameters.WindowX &= ~1;
        parameters.WindowY &= ~1;
        parameters.WindowWidth &= ~1;
        parameters.WindowHeight &= ~1;
    }
    StepRecord steps{};
    CopyProcessingParameters(&parameters, &steps);
    calibrationSteps(steps);
    std::copy(std::begin(steps.Steps), std::end(steps.Steps), parameters.LumxStepList);
    std::copy(std::begin(steps.BayerFactors), std::end(steps.BayerFactors), parameters.BayerFactors);

    const std::int32_t direction = scan.StartIndex;
    store(result, offsetof(LumxPiezoResult, Direction), direction);
    scan.Assemble = 0;
    LumxImageInfo shot{};
    if (const std::int32_t geometry = GetImageInfoScan(scan, parameters, &shot); geometry != 0) {
        return geometry;
    }
    const std::int32_t n = shotsPerSide(scan.ShotCount);
    const std::int32_t shots = n * n;
    // The pass reads 16-bit shots.
    if (shot.BitsPerSample <= 8 || shot.Width <= 0 || shot.Height <= 0) {
        return kIllegal;
    }
    const ShotsInUse inUse(std::span<ImageBuffer>(m_shotImages).first(static_cast<std::size_t>(shots)), m_shotParameters);
    m_shotParameters.Clear();
    const std::int32_t range = m_nCameraType == 16 || m_nCameraType == 25 ? 4095 : 255;
    m_shotParameters.SetRange(range, range);
    m_shotParameters.SetMode(m_cameraClass[0]);
    if (m_shotParameters.Resize(n, n) != 0) {
        return LUMX_RES_FAILED;
    }
    const auto bytes = static_cast<std::uint32_t>(shot.Width) * static_cast<std::uint32_t>(shot.Height) * 2u;
    std::array<LUMX_IMAGE*, kShotImages> targets{};
    for (std::int32_t i = 0; i < shots; ++i) {
        ImageBuffer& buffer = m_shotImages[static_cast<std::size_t>(i)];
        if (buffer.memory.Resize(bytes) != 0) {
            return LUMX_RES_FAILED;
        }
        SetMonoImageRecord(buffer.memory.GetPtr(), static_cast<std::uint32_t>(shot.Width),
                           static_cast<std::uint32_t>(shot.Height), static_cast<std::uint32_t>(shot.BitsPerSample),
                           buffer.record);
        targets[static_cast<std::size_t>(i)] = &buffer.record;
        m_shotParameters.shots[i] = static_cast<std::uint16_t*>(buffer.memory.GetPtr());
    }

    BeginShots(shots);
    if (const std::int32_t started = StartImageAcquisitionScan(scan, steps, targets.data(), shots, &CKamera::ShotThunk,
                                                               reinterpret_cast<intptr_t>(this), nullptr, 0);
        started != 0) {
        m_nShotWakeState.store(0);
        return started;
    }
    const std::int32_t woken = WaitShots();
    m_nShotWakeState.store(0);
    // The shots are in, or the scan ends here: nothing writes into the buffers after this.
    EndOwnAcquisition();
    if (woken == 2 || m_nShotAbort.load() != 0 || m_nShotsDone.load() < shots) {
        return kStopped;
    }

    ChannelGainMatcher matcher;
    matcher.Init(shot.Width, shot.Height, shot.BitsPerSample);
    for (std::int32_t i = 0; i < shots; ++i) {
        matcher.Apply(m_shotParameters.shots[i]);
    }
    SetNominalPositions(direction, n);
    CalibrationShotParams& record = m_shotParameters;
    record.width = shot.Width;
    record.height = shot.Height;
    const bool window = parameters.WindowWidth > 0 && parameters.WindowHeight > 0;
    record.left = window ? parameters.WindowX : 0;
    record.top = window ? parameters.WindowY : 0;
    record.right = window ? parameters.WindowX + parameters.WindowWidth : shot.Width;
    record.bottom = window ? parameters.WindowY + parameters.WindowHeight : shot.Height;
    record.progress = reinterpret_cast<void*>(&CKamera::ProgressThunk);
    record.user1 = reinterpret_cast<intptr_t>(this);
    record.user2 = 1;
    const PiezoPass pass = g_piezoPass.load();
    const std::int32_t passed = pass ? pass(m_processing, record) : m_processing.PiezoCalibrationStep(record);
    if (passed != 0) {
        return passed == 5 ? kStopped : passed == 9 ? kNotMeasured : kPassFailed;
    }
    double deviation[2] = {0.0, 0.0};
    for (std::int32_t i = 0; i < shots; ++i) {
        const auto k = static_cast<std::size_t>(i);
        store(result, offsetof(LumxPiezoResult, FirstMeasured) + 4 * k, record.c[i]);
        store(result, offsetof(LumxPiezoResult, SecondMeasured) + 4 * k, record.d[i]);
        deviation[0] = std::max(deviation[0], std::fabs(record.g[i] - record.e[i]));
        deviation[1] = std::max(deviation[1], std::fabs(record.h[i] - record.f[i]));
    }
    store(result, offsetof(LumxPiezoResult, MaxDeviation), deviation);
    store(result, offsetof(LumxPiezoResult, PassResults), record.channelMeans);
    return 0;
}

}  // namespace vyk::lumbrix
