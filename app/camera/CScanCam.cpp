#include "app/camera/CScanCam.h"

#include "app/camera/CamCommand.h"
#include "app/camera/CamLibRecords.h"
#include "app/camera/CamText.h"
#include "app/camera/LumxBinding.h"
#include "app/camera/RefFileName.h"
#include "app/camera/VykCamCB.h"
#include "app/camera/VykCamCtrl.h"
#include "app/shell/AppMessages.h"
#include "app/shell/VykCmdProcIF.h"
#include "app/util/C42Log.h"
#include "app/util/UserPrompt.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

// The record keeps the library's layout: its one pointer moves the words after it by 4 bytes.
static_assert(sizeof(LumxScanParameters) == 568 + 4);
static_assert(offsetof(LumxScanParameters, ShotCount) == 8 + 4 && offsetof(LumxScanParameters, EqualizerLimit) == 40 + 4);
static_assert(offsetof(LumxAcquisitionParameters, SequenceCount) == 8 &&
              offsetof(LumxAcquisitionParameters, BinningMode) == 532 + 4);

namespace {

constexpr uint32_t kScannerBit = 0x8000;
constexpr uint32_t kDetailBits = 0x1000;
constexpr int kCalibDialog = 5;
constexpr intptr_t kStepMessageBase = 5000000;
constexpr int kCancelled = 2002;
constexpr int kPosDataArea = 96;
constexpr uint32_t kPosDataBytes = 256;
constexpr std::size_t kCameraSetBytes = 189;
constexpr int kPosDataTimeoutMs = 3000;
constexpr uint8_t kScanPosCommand = 23;
constexpr uint8_t kScanPosReset = 5;

uint32_t ReadWord(const uint8_t* at) { return at[0] | at[1] << 8 | at[2] << 16 | uint32_t(at[3]) << 24; }

double ReadDouble(const uint8_t* at)
{
    return std::bit_cast<double>(uint64_t(ReadWord(at)) | uint64_t(ReadWord(at + 4)) << 32);
}

// What each shot flag calibrates.
struct ShotFlagMode {
    int flag;
    int modeKey;
    int code;
    const char* text;
};
constexpr ShotFlagMode kShotFlagModes[] = {
    {1, 24, 1, "(scanmode: 'VYK_SCAN_4SHOT')..."},
    {2, 26, 2, "(scanmode: 'VYK_SCAN_9SHOT')..."},
    {4, 25, 3, "(scanmode: 'VYK_SCAN_16SHOT')..."},
    {8, 28, 4, "(scanmode: 'VYK_SCAN_36SHOT')..."},
};

const char* const kCycleQuestion = "-- Cycle counter exceeds maximum --\n\n"
                                   "Abort      -  Cancel scanner calibration\n"
                                   "Retry      -  Try some new cycles\n"
                                   "Ignore    -  Assume the new calibration is ok    \n";

std::string Formatted(const char* format, auto... values)
{
    char text[160];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

}  // namespace

double ScanCalibResult::DeviationX() const { return ReadDouble(&bytes[0]); }
double ScanCalibResult::DeviationY() const { return ReadDouble(&bytes[8]); }
uint8_t ScanCalibResult::X(int shot) const { return bytes[20 + 4 * shot]; }
uint8_t ScanCalibResult::Y(int shot) const { return bytes[164 + 4 * shot]; }

int ScanShotsOfMode(int modeKey)
{
    switch (modeKey) {
    case 24:
    case 33:
        return 4;
    case 26:
    case 27:
    case 34:
        return 9;
    case 25:
        return 16;
    case 28:
        return 36;
    default:
        return 1;
    }
}

CScanCam::CScanCam(uint64_t id, int type)
    : VykFwCam(id, type), positionTable_(std::make_unique<std::array<uint8_t, kPositionTableSize>>())
{
    scan_.TransferWord = 2;
    scan_.StartIndex = 2;
    scan_.Assemble = 1;
    scan_.EqualizerMode = 1;
    scan_.EqualizerLimit = 0.5;
}

bool CScanCam::IsScanMode() { return (static_cast<uint32_t>(id_) & kScannerBit) != 0; }

bool CScanCam::SetScanShotMode(int mode)
{
    if (!IsScanMode() || mode < 0 || mode > 2)
        return false;
    shotMode_ = mode;
    return true;
}

int CScanCam::GetScanShotMode() { return IsScanMode() ? shotMode_ : -1; }

bool CScanCam::GetScanModeInfo(int mode, int* shots)
{
    const int key = mode == 0 ? acqMode_ : mode;
    const int count = ScanShotsOfMode(key);
    if (shots)
        *shots = count;
    return count > 1;
}

void CScanCam::SetScanPosDelay(int delay)
{
    scanPosDelay_ = delay;
    positionTable_->fill(0);
}

double CScanCam::ComputeTiming(double ms, int mode, int kind)
{
    const double set = VykFwCam::ComputeTiming(ms, mode, kind);
    scan_.stdTicks = acq_.stdTicks;
    return set;
}

double CScanCam::ScaleTimeDown(double time, const LumxAcquisitionParameters& acq)
{
    if (acq.BinningMode != 2 || acq.BinningX <= 0 || acq.BinningY <= 0)
        return VykFwCam::ScaleTimeDown(time, acq);
    const bool scanner = controller_ && (controller_->IsC24Family() || controller_->IsM24Family()) && IsScanMode();
    const int m = scanner ? 1 : 4;
    int offset = 0;
    int unused = 0;
    ReadOperateValue(&offset, &unused, 1);
    const double scaled = std::round(static_cast<double>(acq.BinningX) * offset * m);
    const double full = std::ldexp(1.0, static_cast<int>(cameraInfo_.BitDepth));
    return time / (((full + scaled * m) / full) * acq.BinningX * acq.BinningY);
}

double CScanCam::ScaleTimeUp(double time, const VykResModeInfo& mode)
{
    if (mode.binningKind != 2)
        return VykFwCam::ScaleTimeUp(time, mode);
    int offset = 0;
    int unused = 0;
    ReadOperateValue(&offset, &unused, 1);
    const double scaled = std::round(static_cast<double>(offset) * 4 * mode.binningX);
    const double full = std::ldexp(1.0, static_cast<int>(cameraInfo_.BitDepth));
    return time * ((full + scaled * 4) / full) * mode.binningX * mode.binningX;
}

int CScanCam::GetTriggerCaps() { return triggerIn_ != 0 || triggerLevelMode_ != 0 ? 1 : 5; }

void CScanCam::FillScanRecord(const LumxAcquisitionParameters& acq, int modeKey)
{
    scan_.ScanMode = acq.AcquisMode;
    scan_.stdTicks = acq.stdTicks;
    scan_.Reduc8Bit = acq.Reduc8Bit;
    scan_.ShotCount = ScanShotsOfMode(modeKey);
    VykCmdProcIF* cmdProc = CmdProc();
    const bool correction = cmdProc && cmdProc->IsIntensityCorrectionOn();
    scan_.EqualizerMode = correction ? 1 : 0;
    scan_.EqualizerLimit = correction ? cmdProc->GetIntensityThreshold() : 1.0;
}

int CScanCam::SetAcquisitionParams(const LumxAcquisitionParameters& acq, const LumxProcessingParameters& proc,
                                   int mode)
{
    const int result = VykFwCam::SetAcquisitionParams(acq, proc, mode);
    if (ScanShotsOfMode(mode) == 1) {
        acq_.SequenceCount = normalBlock_.sequenceCount;
        acq_.SequenceWord = normalBlock_.sequenceWord;
        acq_.SequenceEntries = normalBlock_.sequenceEntries;
        std::memcpy(acq_.SequenceRest, normalBlock_.sequenceRest.data(), sizeof acq_.SequenceRest);
    } else {
        FillScanRecord(acq, mode);
    }
    return result;
}

void CScanCam::Detail(const std::string& text) const { LogText(LOG_DETAIL, kDetailBits, text); }

void CScanCam::StoreCalibration(int set, const ScanCalibResult& result)
{
    ScanPosRecord& user = positions_.user;
    user.SetState(set, ScanPosRecord::kCalibrated);
    const std::span<uint8_t> pairs = user.Pairs(set);
    for (int shot = 0; shot < ScanPosRecord::Shots(set); ++shot) {
        pairs[2 * shot] = result.X(shot);
        pairs[2 * shot + 1] = result.Y(shot);
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const int32_t when[ScanPosRecord::kDateFields] = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                                      local.tm_hour,        local.tm_min,     local.tm_sec};
    for (int field = 0; field < ScanPosRecord::kDateFields; ++field)
        user.SetDateWord(field, set, when[field]);
}

int CScanCam::ScanCalib(int shotFlag)
{
    const ShotFlagMode* chosen = nullptr;
    for (const ShotFlagMode& row : kShotFlagModes)
        if (row.flag == shotFlag)
            chosen = &row;
    if (!chosen) {
        Detail("ScanCalib():                  ## 'LUMX_RES_MODE_NOT_SUPPORTED' => return ##");
        return LUMX_RES_MODE_NOT_SUPPORTED;
    }
    Detail(std::string("ScanCalib():                  start ") + chosen->text);
    LumxAcquisitionParameters acq = acq_;
    acq.AcquisMode = chosen->code;
    const LumxProcessingParameters proc = proc_;
    SetAcquisitionParams(acq, proc, chosen->modeKey);

    VykCmdProcIF* cmdProc = CmdProc();
    const auto send = [cmdProc](intptr_t wParam, intptr_t lParam) {
        if (cmdProc)
            cmdProc->SendMsg(kCalibDialog, WM_SCANCALIB_STEP, wParam, lParam);
    };
    ScanCalibResult result;
    send(kStepMessageBase, 0);
    Detail(Formatted("ScanCalib():                  start calibration loop (thrsh=%lf; maximum steps = %i)...",
                     kDeviationLimit, kStepLimit));
    namespace lumx = vyk::camera::lumx;
    using vyk::camera::IdHigh;
    using vyk::camera::IdLow;
    int code = 0;
    bool converged = false;
    for (int step = 0, limit = kStepLimit; !converged; ++step) {
        if (step == limit) {
            // A calibration cancelled meanwhile is not asked about.
            const bool cancelled = cmdProc && cmdProc->IsScanCalibCancelled();
            const int answer = cancelled ? kPromptAbort
                                         : ShowPrompt({kCycleQuestion, PromptButtons::AbortRetryIgnore,
                                                       PromptIcon::Question, true});
            if (answer == kPromptRetry) {
                limit += kStepLimit;
            } else {
                code = answer == kPromptIgnore ? 0 : kCancelled;
                break;
            }
        }
        vyk::camera::CamCommand reset;
        reset.code = kScanPosCommand;
        reset.sub[0] = kScanPosReset;
        reset.timeoutMs = 1000;
        vyk::camera::CamReply reply;
        vyk::camera::SendCamCommand(id_, reset, reply);
        code = lumx::LUMX_PiezoCalibrationStep(IdLow(id_), IdHigh(id_), &scan_, &proc_, result.bytes.data(),
                                               &VykCamCB::callback_scancalib, reinterpret_cast<intptr_t>(this));
        if (code != 0) {
            Detail("ScanCalib():                  ## error during '' => break loop, return ##");
            break;
        }
        const double dx = result.DeviationX();
        const double dy = result.DeviationY();
        converged = dx <= kDeviationLimit && dy <= kDeviationLimit;
        if (converged)
            Detail("ScanCalib():                  success: deviation < thrsh  => break loop, return");
        else
            Detail(Formatted("ScanCalib():                  next step (#%i), new scanpos (deviation_x = %lf, "
                             "deviation_y = %lf)",
                             step + 1, dx, dy));
        send(kStepMessageBase + 1 + step, reinterpret_cast<intptr_t>(result.bytes.data()));
    }
    if (code == 0)
        StoreCalibration(ScanSetOfFlag(shotFlag), result);
    return code;
}

void CScanCam::ChooseScanPosFile()
{
    positions_.file.clear();
    VykCmdProcIF* cmdProc = CmdProc();
    const std::filesystem::path base(CamText(260));
    const std::string type = GetCamTypeName();
    if (!cmdProc || !vyk::camera::IsPlainRefNamePart(type) || !vyk::camera::IsPlainRefNamePart(serialNumber_)) {
        LogText(LOG_INFO, C42Log::kAllDetailBits,
                "Connect():                    ## no plain camera name or serial number => no scanner pos file ##");
        return;
    }
    const std::string name = base.stem().string() + "_" + type + "_" + serialNumber_ + base.extension().string();
    positions_.file = cmdProc->GetSubFolder() + name;
}

bool CScanCam::Connect()
{
    const bool connected = VykFwCam::Connect();
    if (!connected) {
        LogText(LOG_ERROR, C42Log::kAllDetailBits,
                "Connect():                    ## connect 'Vyk' scanner camera failed ##");
        return false;
    }
    if (controller_ && controller_->IsScanCam()) {
        ChooseScanPosFile();
        LoadScanPosData();
    }
    LogText(LOG_INFO, C42Log::kAllDetailBits, "Connect():                    'Vyk' scanner camera successful connected");
    return true;
}

bool CScanCam::LoadScanPosData()
{
    std::array<uint8_t, kPosDataBytes> block{};
    uint64_t status = 0;
    lastError_ = vyk::camera::lumx::LUMX_ReadDataFromCamera(vyk::camera::IdLow(id_), vyk::camera::IdHigh(id_),
                                                            kPosDataBytes, block.data(), kPosDataArea, 0, &status,
                                                            kPosDataTimeoutMs);
    if (lastError_ != 0)
        return false;
    std::copy_n(block.begin(), kCameraSetBytes, positions_.camera.Bytes().begin());
    positions_.inUse = positions_.camera;
    const bool loaded = ReadScanPos(positions_.file, positions_.user, -1);
    LogText(LOG_INFO, C42Log::kAllDetailBits,
            loaded ? "LoadScanPosData():            ...scanner pos data loaded"
                   : "LoadScanPosData():            load scanner pos data failed => fabric calibration will be used");
    return loaded;
}
