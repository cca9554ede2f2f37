// The scanner of the scanning FireWire camera: the unit's position commands, the positions
// block in camera memory, the scan records for the camera access library and the calibration
// rounds.
#include "driver/cameras/Cam1394Scan.h"

#include "driver/api/CameraCatalogue.h"
#include "driver/api/CameraTypeRecord.h"
#include "driver/api/timing.h"
#include "driver/cameras/FireWireExposureWords.h"
#include "driver/cameras/FireWireLumxRecords.h"
#include "driver/cameras/FireWireProcessingSteps.h"
#include "driver/cameras/LumxBinding.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace vyk::driver {

namespace {

constexpr int32_t kNotOpen = 3;
constexpr int32_t kRefused = 8;
constexpr int32_t kStepFailed = 9;
constexpr uint8_t kPositionCommand = 23;
constexpr int32_t kPositionsArea = 96;
constexpr uint32_t kPositionsTimeoutMs = 3000;
constexpr int32_t kDispatchFastLive = 28;
constexpr uint32_t kWithoutSignals = 0x10;
constexpr uint32_t kCalibrationFlags = 0x40;
constexpr auto kSwitchOnPause = std::chrono::milliseconds(100);
constexpr auto kRoundPause = std::chrono::milliseconds(200);
constexpr uint32_t kType4LongestUs = 3000000;

// The calibration record of the client.
constexpr size_t kRoundsOffset = 0;
constexpr size_t kSourceOffset = 4;
constexpr size_t kTarget1Offset = 8;
constexpr size_t kTarget2Offset = 16;
constexpr size_t kResult1Offset = 24;
constexpr size_t kResult2Offset = 32;
// The calibration output of the camera access library.
constexpr size_t kOutputXOffset = 20;
constexpr size_t kOutputYOffset = 164;

template <class T>
T load(const uint8_t* at)
{
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

template <class T>
void store(uint8_t* at, T value)
{
    std::memcpy(at, &value, sizeof value);
}

int32_t PiezoProgress(int32_t, int32_t, int32_t, intptr_t) { return 0; }

}  // namespace

int32_t Cam1394Scan::Scanner::LoadCalibration()
{
    const int32_t result = ReadScannerPositions(positions_);
    EnableScanning(true);
    return result;
}

bool Cam1394Scan::Scanner::EnableScanning(bool on)
{
    std::lock_guard lock(commandMutex_);
    ControlFields fields{};
    if (camera_.ReadControlRegister(fields) != 0) {
        return false;
    }
    const uint8_t wanted = on ? kFieldOn : kFieldOff;
    if (fields[kScanUnitField] == wanted) {
        return true;
    }
    fields[kScanUnitField] = wanted;
    return camera_.WriteControlRegister(fields) == 0;
}

void Cam1394Scan::Scanner::MoveTo(uint16_t x, uint16_t y)
{
    std::lock_guard lock(commandMutex_);
    const CameraGuid guid = camera_.Guid();
    FireWireReply reply;
    if (RunFireWireCommand(guid, {kPositionCommand, kCommandRead, 0, 0, 0}, reply) != 0) {
        return;
    }
    if (uint16_t(reply.Word(4)) == x && uint16_t(reply.Word(6)) == y) {
        return;
    }
    if (RunFireWireCommand(guid, {kPositionCommand, kCommandWrite, 0, 0, uint32_t(x) | uint32_t(y) << 16}, reply) != 0) {
        return;
    }
    ControlFields fields{};
    if (camera_.ReadControlRegister(fields) == 0 && fields[kScanUnitField] != kFieldOn) {
        EnableScanning(true);
        std::this_thread::sleep_for(kSwitchOnPause);
    }
}

int32_t Cam1394Scan::Scanner::ReadScannerPositions(Positions& block)
{
    if (!camera_.IsOpen()) {
        return kNotOpen;
    }
    uint64_t status = 0;
    if (LUMX_ReadDataFromCamera(camera_.guidLow_, camera_.guidHigh_, uint32_t(block.size()), block.data(),
                                kPositionsArea, 0, &status, kPositionsTimeoutMs) != 0) {
        return kRefused;
    }
    return 0;
}

int32_t Cam1394Scan::Scanner::SetScannerPositions(const puxScannerPositions* positions)
{
    if (!positions) {
        return kRefused;
    }
    static_assert(sizeof(puxScannerPositions) == kScanPositionsSize);
    std::memcpy(positions_.data(), positions, positions_.size());
    return 0;
}

int32_t Cam1394Scan::Scanner::GetScannerPositions(puxScannerPositions* positions)
{
    if (!positions) {
        return kRefused;
    }
    std::memcpy(positions, positions_.data(), positions_.size());
    return 0;
}

int32_t Cam1394Scan::Scanner::ResetScannerPositions()
{
    if (!camera_.IsOpen()) {
        return kNotOpen;
    }
    return ReadScannerPositions(positions_);
}

int32_t Cam1394Scan::Scanner::BuildScanRecords(const puxAcquisParams& record, LumxScanParameters& scan,
                                               LumxProcessingParameters& proc, const Positions& positions,
                                               uint32_t flags)
{
    Cam1394Scan& c = camera_;
    const int32_t type = c.type_.load();
    const AcqModeProps& mode = type_info::FindMode(c.typeInfo_, record.mode);
    const int32_t shots = int32_t(mode.ShotType);
    const int32_t code = ScanLayoutCode(shots);
    if (shots < 2 || code == 0) {
        return kRefused;
    }
    const puxEqualizer equalizer = c.equalizer_.Values();
    scan.ShotCount = shots;
    scan.ScanMode = code;
    scan.Assemble = record.runas != 4 ? 1 : 0;
    scan.Reduc8Bit = record.ccdtransferCode == 219 ? 1 : record.ccdtransferCode;
    scan.EqualizerMode = equalizer.bEnable ? 1 : 0;
    scan.EqualizerLimit = equalizer.Limit;
    scan.StartIndex = 1;
    scan.TransferWord = record.ccdtransferCode > 0 ? 2 : 0;
    scan.RgbFilterLevel =
        c.typeInfo_.SupportedFeatures[puxFeatScanSharpFilter] && shots >= 5 ? record.optionBytes[3] : 0;
    if ((flags & kWithoutSignals) == 0) {
        const int32_t flag = BuildScanSignals(c.signalSets_, code, int32_t(record.stdTicks), positions, configWords_[0]);
        if (flag < 1) {
            return kRefused;
        }
        scan.StartIndex = flag;
        scan.ShotSequences = c.signalSets_.Rows() < 3 ? nullptr : c.signalSets_.RowHeaders();
        const std::array<uint32_t, 3> conditions = c.TriggerOutConditions();
        const std::array<int32_t, 3> values{int32_t(conditions[0]), int32_t(conditions[1]), int32_t(conditions[2])};
        for (int32_t row = 0; row < std::min(shots, c.signalSets_.Rows()); ++row) {
            c.signalSets_.Apply(c.modelIndex_, row, record.notifymask, c.TriggerIn(), values);
        }
    }
    const int32_t m = ModeRowIndex(type, record.mode);
    const int32_t* bounds = record.rcsensorBounds;
    proc.WindowX = bounds[0];
    proc.WindowY = bounds[1];
    proc.WindowWidth = bounds[2] - bounds[0];
    proc.WindowHeight = bounds[3] - bounds[1];
    std::fill_n(proc.ColorFactors, 3, 1.0);
    proc.Binning = m == 24 ? 2 : 1;
    proc.DefectData = &c.defects_;
    proc.Step11Data = proc.Step12Data = proc.Step13Data = 0;
    const std::array<double, 4> gains = c.Gains();
    std::copy(gains.begin(), gains.end(), proc.BayerFactors);
    proc.ShadingData = nullptr;
    if (!record.bwhitebalance) {
        std::fill_n(proc.BayerFactors, 4, 1.0);
        std::fill_n(proc.ColorFactors, 3, 1.0);
    }
    const uint32_t colorCode = c.SelectColorMatrix(record, proc);
    proc.Step14Data = nullptr;
    if ((record.buseblackref || record.busewhiteref) && c.SupportsShading(record.mode)) {
        proc.ShadingData = c.shadingFeature_.Data();
    }
    ProcessingStepInputs steps;
    steps.type = type;
    steps.modeRow = m;
    steps.acquisitionCode = code;
    steps.interpolation = record.ciCode;
    steps.colorCode = colorCode;
    steps.whiteBalance = record.bwhitebalance != 0;
    steps.transfer219 = record.ccdtransferCode == 219;
    steps.defects = c.defects_.count != 0 && c.defects_.first != nullptr;
    steps.rowShading = type_info::SupportsShading(c.typeInfo_, ModeFromRowIndex(type, m));
    steps.gains = gains;
    BuildProcessingSteps(steps, proc);
    const CameraGuid guid = c.Guid();
    if (LUMX_GetCameraImageInfoScan(guidLow(guid), guidHigh(guid), &scan, &proc, &geometry_) != 0) {
        return kRefused;
    }
    ScanExposure(record, scan, m);
    Shading::Request shading;
    shading.black = record.buseblackref != 0;
    shading.white = record.busewhiteref != 0;
    shading.whiteBalance = record.bwhitebalance != 0;
    shading.ticks = scan.stdTicks;
    shading.modeCode = code;
    shading.modeId = record.mode;
    shading.tablesValid = (flags & kShadingQuery) != 0;
    const ModeTranslation row = FindModeTranslation(type, record.mode);
    if (IsTranslated(row)) {
        shading.binningCode = row.binningCode;
        shading.binningFactors = row.binningFactors;
    }
    c.shadingFeature_.PrepareShadingData(shading, proc);
    return 0;
}

void Cam1394Scan::Scanner::ScanExposure(const puxAcquisParams& record, LumxScanParameters& scan, int32_t modeRow)
{
    Cam1394Scan& c = camera_;
    const int32_t type = c.type_.load();
    const uint32_t width = uint32_t(geometry_.Width);
    std::lock_guard lock(c.parameterMutex_);
    ExposureTiming& timing = c.exposureTiming_;
    timing.LineParam = int32_t(width);
    const bool timed = timing.Time != ExposureTiming::kNoTime;
    uint32_t ticks = timed ? timing.Recalculate(modeRow, RecordReadoutSpeed(type, record)) : record.stdTicks;
    if (type == 4) {
        ticks = std::max(ticks, 1u);
        if (!timed && TicksToMicroSecondsWithOffset(ticks, 4, record.mode, 1, width) > kType4LongestUs) {
            ticks = MicroSecondsToTicksWithOffset(kType4LongestUs, 4, record.mode, 1, width);
        }
    }
    puxAcquisParams adjusted = record;
    adjusted.stdTicks = ticks;
    const ExposureWords words = ComputeExposureWords(timing, type, c.guidLow_, modeRow, adjusted, width);
    scan.stdTicks = int32_t(words.stdTicks);
    scan.addTicks = int32_t(words.addTicks);
}

int32_t Cam1394Scan::Scanner::CalibrateScanner(const puxAcquisParams* record, void* calibration,
                                               puxScanCalibProc callback, intptr_t user)
{
    if (!record || !calibration) {
        return kRefused;
    }
    auto* bytes = static_cast<uint8_t*>(calibration);
    if (!working_) {
        working_ = std::make_unique<Positions>();
    }
    Positions& working = *working_;
    const int32_t source = load<int32_t>(bytes + kSourceOffset);
    if (source == 1) {
        ReadScannerPositions(working);
    } else {
        DefaultScanPositions(working);
        if (source == 2) {
            // At most the layout's own pairs of the client's record, into the working block only.
            std::array<uint8_t, kCalibrationRecordSize> copy{};
            std::memcpy(copy.data(), bytes, copy.size());
            CopyCalibrationPositions(working, ModeRowIndex(camera_.type_.load(), record->mode), copy);
        }
    }
    calibrationCallback_ = callback;
    calibrationUser_ = user;
    if (type_info::FindMode(camera_.typeInfo_, record->mode).ShotType <= 1) {
        return kRefused;
    }
    const CameraGuid guid = camera_.Guid();
    int32_t fast = 0;
    LUMX_Dispatch(guidLow(guid), guidHigh(guid), kDispatchFastLive, &fast);
    const int32_t rounds = load<int32_t>(bytes + kRoundsOffset);
    for (int32_t round = 0; round < rounds; ++round) {
        int32_t result = 0;
        if (!CalibrationRound(round, *record, bytes, working, result)) {
            return result;
        }
    }
    return 0;
}

bool Cam1394Scan::Scanner::CalibrationRound(int32_t round, const puxAcquisParams& record, uint8_t* calibration,
                                            Positions& working, int32_t& result)
{
    Cam1394Scan& c = camera_;
    if (BuildScanRecords(record, scan_, proc_, working, kCalibrationFlags) != 0) {
        return true;
    }
    MoveTo(kScanRestPosition, kScanRestPosition);
    std::this_thread::sleep_for(kRoundPause);
    c.acquisition_.aborting.store(false);
    const bool defects = c.defects_.count != 0 && c.defects_.first != nullptr;
    std::fill(std::begin(proc_.LumxStepList), std::end(proc_.LumxStepList), 0);
    proc_.LumxStepList[0] = 1;
    proc_.LumxStepList[1] = defects ? 5 : 0;
    ScanExposure(record, scan_, ModeRowIndex(c.type_.load(), record.mode));
    c.acquisition_.stop.store(false);
    const CameraGuid guid = c.Guid();
    calibrationOutput_.fill(0);
    if (LUMX_PiezoCalibrationStep(guidLow(guid), guidHigh(guid), &scan_, &proc_, calibrationOutput_.data(),
                                  &PiezoProgress, reinterpret_cast<intptr_t>(this)) != 0) {
        result = kStepFailed;
        return false;
    }
    const double result1 = load<double>(calibrationOutput_.data());
    const double result2 = load<double>(calibrationOutput_.data() + 8);
    store(calibration + kResult1Offset, result1);
    store(calibration + kResult2Offset, result2);
    const int32_t shots = scan_.ShotCount;
    const ScanLayout* layout = FindScanLayout(shots);
    for (int32_t i = 0; i < std::min(shots, 36); ++i) {
        const auto x = uint8_t(load<uint32_t>(calibrationOutput_.data() + kOutputXOffset + 4 * size_t(i)));
        const auto y = uint8_t(load<uint32_t>(calibrationOutput_.data() + kOutputYOffset + 4 * size_t(i)));
        calibration[kCalibrationPairsOffset + 2 * size_t(i)] = x;
        calibration[kCalibrationPairsOffset + 2 * size_t(i) + 1] = y;
        if (layout) {
            working[size_t(layout->pairsOffset) + 2 * size_t(i)] = x;
            working[size_t(layout->pairsOffset) + 2 * size_t(i) + 1] = y;
        }
    }
    const int32_t rounds = load<int32_t>(calibration + kRoundsOffset);
    if (calibrationCallback_ && calibrationCallback_(round + 1, rounds, result1, result2, calibrationUser_) != 0) {
        result = 0;
        return false;
    }
    if (result1 <= load<double>(calibration + kTarget1Offset) && result2 <= load<double>(calibration + kTarget2Offset)) {
        result = 0;
        return false;
    }
    return true;
}

}  // namespace vyk::driver
