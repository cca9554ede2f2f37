// Shading references taken with the camera: black (dark) and white (flat-field) references of
// the full sensor, averaged over several single acquisitions into the client's blocks.

#include "camaccess/api/CKamera.h"
#include "camaccess/api/FrameModes.h"
#include "camaccess/api/LibraryClock.h"
#include "camaccess/api/ShadingBlocks.h"
#include "camaccess/api/SyntheticCamera.h"
#include "camaccess/processing/ReferenceArithmetic.h"
#include "camaccess/processing/ShadingAccumulator.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace vyk::lumbrix {

namespace {

constexpr std::int32_t kIllegal = 2;
constexpr std::int32_t kFrameFailed = 25;
constexpr std::int32_t kAborted = 29;
constexpr std::int32_t kTooBright = 30;

// The synthetic camera's frame sets: the bright frame, the dark frame of a black reference and
// of a two-exposure pass.
constexpr std::int32_t kWhiteSet = 0;
constexpr std::int32_t kBlackSet = 3;
constexpr std::int32_t kTwoExposureSet = 4;
constexpr std::int32_t kNoSet = -1;

// More frames would overflow the 32-bit sums: 65537 · 65535 is the largest that fits.
constexpr std::int32_t kMaxAveragedFrames = 65537;

// These cameras deliver their first 1000 sample bytes four rows late.
constexpr std::size_t kShiftedBytes = 1000;

bool markedType(std::int32_t type) { return type == 15 || type == 17 || type == 22 || type == 26; }

bool linearityGiven(const LumxLinearity* linearity)
{
    return linearity && linearity->Count1 > 0 && linearity->Count2 > 0 && linearity->Table;
}

bool defectsGiven(const LumxDefectBuffer* defects) { return defects && defects->Size > 0 && defects->Words; }

std::int32_t frameCount(const LumxShadingParameters& parameters) { return std::max(parameters.AverageCount, 1); }

// The samples of a block as 16-bit values for the sums: in place, or widened from bytes.
class WideSamples {
public:
    WideSamples(void* samples, std::size_t count, std::int32_t bytesPerSample)
        : m_pSamples(samples), m_nCount(count), m_bBytes(bytesPerSample == 1)
    {
        if (m_bBytes) {
            m_wide.resize(count);
        }
    }
    std::uint16_t* Load()
    {
        if (!m_bBytes) {
            return static_cast<std::uint16_t*>(m_pSamples);
        }
        const auto* bytes = static_cast<const std::uint8_t*>(m_pSamples);
        std::copy(bytes, bytes + m_nCount, m_wide.begin());
        return m_wide.data();
    }
    // The mean goes into the 16-bit view, then back into the block.
    void Store()
    {
        if (m_bBytes) {
            std::transform(m_wide.begin(), m_wide.end(), static_cast<std::uint8_t*>(m_pSamples),
                           [](std::uint16_t v) { return static_cast<std::uint8_t>(std::min<std::uint16_t>(v, 255)); });
        }
    }
    std::uint16_t* View() { return m_bBytes ? m_wide.data() : static_cast<std::uint16_t*>(m_pSamples); }

private:
    void* m_pSamples;
    std::size_t m_nCount;
    bool m_bBytes;
    std::vector<std::uint16_t> m_wide;
};

}  // namespace

// ---- Blocking calls ------------------------------------------------------------------------

CKamera::BlockingCall::BlockingCall(CKamera& camera) : m_camera(camera)
{
    std::lock_guard lock(m_camera.m_blockingMutex);
    ++m_camera.m_nBlockingCalls;
}

CKamera::BlockingCall::~BlockingCall()
{
    // Under the lock: the destructor waiting for this call may destroy the condition as soon
    // as it sees the count drop.
    std::lock_guard lock(m_camera.m_blockingMutex);
    --m_camera.m_nBlockingCalls;
    m_camera.m_blockingChanged.notify_all();
}

void CKamera::WaitForBlockingCalls()
{
    // Released, the camera ends every wait at once: the callers leave promptly.
    std::unique_lock lock(m_blockingMutex);
    m_blockingChanged.wait(lock, [this] { return m_nBlockingCalls == 0; });
}

// ---- Reference frames ----------------------------------------------------------------------

CKamera::ReferenceGeometry CKamera::ReferenceSensor() const
{
    const Geometry& g = m_geometry;
    if (m_nCameraType == 20) {
        return {g.secondWidth, g.secondHeight, g.bitsPerSample};
    }
    return {g.width, g.height, g.bitsPerSample};
}

void CKamera::RequestSyntheticReference(std::int32_t set)
{
    if (m_pSyntheticCamera && set >= 0) {
        m_pSyntheticCamera->RequestReferenceFrame(set);
    }
}

std::int32_t CKamera::TakeReferenceFrame(const LumxShadingParameters& parameters, const LumxLinearity* linearity,
                                         void* samples, std::uint32_t& ticks)
{
    const ReferenceGeometry sensor = ReferenceSensor();
    LumxAcquisitionParameters acq = parameters.Acquisition;
    // The window check of a start on the full sensor: it only updates the camera's window state.
    {
        TKCriticalSectionAutoBlock lock(m_csAcquisition);
        std::int32_t mode = acq.AcquisMode;
        std::int32_t altFrame = acq.AltFrame;
        m_fullFrame.sensorWidth = m_geometry.width;
        m_fullFrame.sensorHeight = m_geometry.height;
        m_fullFrame.altWidth = m_geometry.secondWidth;
        m_fullFrame.altHeight = m_geometry.secondHeight;
        ApplyFullFrameRule(m_fullFrame, m_nCameraType, 1, {0, 0, sensor.width, sensor.height}, mode, altFrame);
    }
    acq.AcquisMode = markedType(m_nCameraType) ? 768 : 0;
    acq.OnlineMode = 0;
    acq.BinningMode = 0;
    acq.AcquisExtra = 0;
    acq.AltFrame = m_nCameraType == 20 ? 1 : 0;
    acq.SubSampX = 0;
    acq.SubSampY = 0;
    acq.BinningX = 1;
    acq.BinningY = 1;

    StepRecord steps{};
    std::fill(std::begin(steps.BayerFactors), std::end(steps.BayerFactors), 1.0);
    steps.WindowWidth = sensor.width;
    steps.WindowHeight = sensor.height;
    const bool linear = linearityGiven(linearity);
    if (linear) {
        LumxLinearity descriptor = *linearity;
        Dispatch(6, &descriptor);
    }
    const bool twoFields = m_nColourCode >= 2 && m_nColourCode <= 4;
    std::size_t n = 0;
    steps.Steps[n++] = linear ? (twoFields ? 29 : 28) : (twoFields ? 2 : 1);
    if (defectsGiven(parameters.DefectData)) {
        steps.Steps[n++] = 6;
        steps.DefectData = parameters.DefectData;
    }
    steps.Steps[n] = 0;

    LUMX_IMAGE target{};
    target.Plane = samples;
    target.Channels = 1;
    target.Width = static_cast<std::uint32_t>(sensor.width);
    target.Height = static_cast<std::uint32_t>(sensor.height);
    target.BitsPerSample = static_cast<std::uint32_t>(sensor.bits);
    target.CameraClass = static_cast<std::uint32_t>(m_cameraClass[0]);
    LUMX_IMAGE* targets[1] = {&target};

    ArmReferenceWait();
    if (const std::int32_t started =
            FullStart(acq, steps, targets, 1, &CKamera::ReferenceThunk, reinterpret_cast<intptr_t>(this));
        started != 0) {
        m_nWakeState.store(0);
        return started;
    }
    const std::int32_t state = WaitReferenceFrame();
    const std::int32_t status = m_nReferenceStatus.load();
    std::int32_t result = 0;
    if (state == 2) {
        result = kAborted;
    } else if (status != LUMX_FRAME_STATUS_TRANSFER_END && status != LUMX_FRAME_STATUS_BLOCK20) {
        result = kFrameFailed;
    }
    m_nWakeState.store(0);
    // Nothing may write into the client's block, nor read the target record, once the frame
    // is taken.
    EndOwnAcquisition();
    ticks = target.Ticks;
    const std::size_t sampleBytes =
        std::size_t(sensor.width) * std::size_t(sensor.height) * std::size_t(sensor.BytesPerSample());
    if (markedType(m_nCameraType) && sampleBytes >= 4 * std::size_t(sensor.width) + kShiftedBytes) {
        auto* bytes = static_cast<std::uint8_t*>(samples);
        std::memmove(bytes, bytes + 4 * std::size_t(sensor.width), kShiftedBytes);
    }
    return result;
}

std::int32_t CKamera::AverageReferenceFrames(const LumxShadingParameters& parameters, const LumxLinearity* linearity,
                                             const ShadingBlock& view, std::int32_t everyFrameSet)
{
    constexpr std::size_t ticksWord = 7;
    const std::int32_t frames = frameCount(parameters);
    std::uint32_t ticks = 0;
    RequestSyntheticReference(everyFrameSet);
    std::int32_t result = TakeReferenceFrame(parameters, linearity, view.Samples(), ticks);
    view.SetWord(ticksWord, ticks);
    if (result != 0 || frames == 1) {
        return result;
    }
    WideSamples samples(view.Samples(), view.SampleCount(), view.BytesPerSample());
    ShadingAccumulator sums;
    sums.Add(samples.Load(), view.Width(), view.Height());
    for (std::int32_t i = 1; i < frames; ++i) {
        RequestSyntheticReference(everyFrameSet);
        result = TakeReferenceFrame(parameters, linearity, view.Samples(), ticks);
        view.SetWord(ticksWord, ticks);
        if (result == 0 && m_bReferenceAbort.load()) {
            result = kAborted;
        }
        if (result != 0) {
            break;
        }
        sums.Add(samples.Load(), view.Width(), view.Height());
    }
    sums.Average(samples.View());
    samples.Store();
    return result;
}

std::int32_t CKamera::BrightnessRule() const
{
    const std::int64_t full = (std::int64_t{1} << std::clamp(ReferenceSensor().bits, 0, 16)) - 2;
    return std::int64_t{m_nBlackFractionLevel} * 100 >= 12 * full ? kTooBright : 0;
}

// ---- Black references ----------------------------------------------------------------------

std::int32_t CKamera::BlackPass(const LumxShadingParameters& parameters, const LumxLinearity* linearity, void* black)
{
    const ReferenceGeometry sensor = ReferenceSensor();
    if (!black || BlockWord(black, 0) < ComputeRawFrameSize(sensor.width, sensor.height, sensor.BytesPerSample())) {
        return kIllegal;
    }
    m_bReferenceAbort.store(false);
    InitBlackShadingData(sensor.width, sensor.height, sensor.bits, IdLo(), IdHi(), black);
    const std::int32_t result = AverageReferenceFrames(parameters, linearity, ShadingBlock(black, ShadingBlockKind::Black), kNoSet);
    if (result == 0) {
        m_processing.ComputeBlackReference(black, &m_nBlackFractionLevel);
    }
    SetBlockWord(black, 9, LibraryClock::UnixSeconds());
    return result;
}

std::int32_t CKamera::AcquireBlackShading(const LumxShadingParameters& parameters, const LumxLinearity* linearity,
                                          void* black)
{
    const BlockingCall call(*this);
    if (parameters.AverageCount > kMaxAveragedFrames) {
        return kIllegal;
    }
    RequestSyntheticReference(kBlackSet);
    const std::int32_t result = BlackPass(parameters, linearity, black);
    return result == 0 ? BrightnessRule() : result;
}

std::int32_t CKamera::AcquireBlackShading2(const LumxShadingParameters& parameters, const LumxLinearity* linearity,
                                           std::int32_t shortTicks, void* black)
{
    const BlockingCall call(*this);
    if (parameters.AverageCount > kMaxAveragedFrames) {
        return kIllegal;
    }
    LumxShadingParameters first = parameters;
    first.Acquisition.stdTicks = shortTicks;
    RequestSyntheticReference(kTwoExposureSet);
    if (const std::int32_t result = BlackPass(first, linearity, black); result != 0) {
        return result;
    }
    const ShadingBlock block(black, ShadingBlockKind::Black);
    AverageLines(block.Samples(), block.Width(), block.Height(), block.BytesPerSample(), block.ExtraRow());
    block.SetWord(13, block.Word(7));
    block.SetWord(14, block.Word(8));
    RequestSyntheticReference(kTwoExposureSet);
    if (const std::int32_t result = BlackPass(parameters, linearity, black); result != 0) {
        return result;
    }
    block.SetWord(12, 1);
    return BrightnessRule();
}

// ---- White references ----------------------------------------------------------------------

std::int32_t CKamera::AcquireWhiteShading(const LumxShadingParameters& parameters, const LumxLinearity* linearity,
                                          bool twoExposureBlack, const void* black, void* white)
{
    const BlockingCall call(*this);
    const ReferenceGeometry sensor = ReferenceSensor();
    // The black block comes from a stored file: it is checked before any word of it is used.
    if (parameters.AverageCount > kMaxAveragedFrames || CheckShadingBlock(black, ShadingBlockKind::Black) != 0 ||
        !white ||
        BlockWord(white, 0) < ComputeFrameBufferSize(sensor.width, sensor.height, sensor.BytesPerSample())) {
        return kIllegal;
    }
    const ShadingBlock dark(const_cast<void*>(black), ShadingBlockKind::Black);
    if (dark.Width() < sensor.width || dark.Height() < sensor.height || dark.Bits() != sensor.bits) {
        return kIllegal;
    }
    m_bReferenceAbort.store(false);
    InitWhiteShadingData(sensor.width, sensor.height, sensor.bits, IdLo(), IdHi(), white);
    std::int32_t result = AverageReferenceFrames(parameters, linearity, ShadingBlock(white, ShadingBlockKind::White), kWhiteSet);
    if (result == 0) {
        result = m_processing.ComputeWhiteReference(twoExposureBlack, black, white);
    }
    if (result == 0) {
        result = WhiteLevelRule(white, BlackLevelAt(black, twoExposureBlack, BlockWord(white, 7)));
    }
    SetBlockWord(white, 22, LibraryClock::UnixSeconds());
    return result;
}

}  // namespace vyk::lumbrix
