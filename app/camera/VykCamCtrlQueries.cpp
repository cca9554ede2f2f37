// The controller's questions about the active camera and its simple forwards.
#include "app/camera/VykCamCtrl.h"

#include "app/camera/CPuxCtrl.h"
#include "app/camera/ScanPositions.h"
#include "app/camera/VykCam.h"
#include "app/shell/VykCmdProcIF.h"
#include "app/shell/VykPreferences.h"
#include "app/util/C42Log.h"
#include "driver/api/pux.h"

#include <cstring>

namespace {

constexpr int kNotInitialised = 20;
constexpr int kNotScanner = 13;
constexpr int kNoDriverWrapper = 2001;

void Log(int level, uint32_t bits, const char* text) { C42Log::GetInstance().Write(text, level, bits); }

bool TypeIn(int type, std::initializer_list<int> types)
{
    for (int t : types)
        if (t == type)
            return true;
    return false;
}

} // namespace

int VykCamCtrl::ActiveType() const { return activeCam ? activeCam->GetType() : 0; }

bool VykCamCtrl::IsCamReady() const { return IsReady() && activeCam->IsConnected() && IsPuxReady(); }

bool VykCamCtrl::IsLive() const { return IsReady() && activeCam->GetLiveState() > 0; }

int VykCamCtrl::GetLiveState() const { return IsReady() ? activeCam->GetLiveState() : 0; }

bool VykCamCtrl::IsColorCam() const
{
    const int t = ActiveType();
    return (t >= 3 && t <= 5) || (t >= 7 && t <= 9) || (t >= 13 && t <= 15) || t == 17 || t == 18 || t == 20 ||
           t == 22 || (t >= 24 && t <= 27);
}

bool VykCamCtrl::IsCamOpen() const { return IsReady() && activeCam->HasCooling(); }

bool VykCamCtrl::HasTrigger() const
{
    const int t = ActiveType();
    return activeCam && !TypeIn(t, {3, 4, 13}) && !(t >= 24 && t <= 27);
}

bool VykCamCtrl::IsScanCam() const { return TypeIn(ActiveType(), {5, 9, 12}); }
bool VykCamCtrl::IsC24Family() const { return TypeIn(ActiveType(), {5, 7, 8, 9}); }
bool VykCamCtrl::IsM24Family() const { return TypeIn(ActiveType(), {6, 10, 11, 12}); }
bool VykCamCtrl::IsCmosCam() const { return ActiveType() == 13; }
bool VykCamCtrl::IsC9Cam() const { return ActiveType() == 14; }
bool VykCamCtrl::IsUsbCam() const { return ActiveType() >= 15 && ActiveType() <= 27; }

bool VykCamCtrl::IsPuxSupported() const
{
    return IsUsbCam() || TypeIn(ActiveType(), {3, 4}) || IsC9Cam() || IsCmosCam() || IsC24Family() || IsM24Family();
}

bool VykCamCtrl::DriverRoute() const { return IsPuxSupported(); }

bool VykCamCtrl::GetScanModeInfo(int mode, int* shots) { return IsReady() && activeCam->GetScanModeInfo(mode, shots); }

bool VykCamCtrl::HasShadingData() const { return IsReady() && activeCam->HasShadingData(); }

unsigned VykCamCtrl::GetShadingFlags() const { return IsReady() ? activeCam->GetShadingFlags() : 0; }

bool VykCamCtrl::IsColorLiveMode(int mode) const
{
    VykResModeInfo record;
    GetResModeInfo(mode, record);
    return IsColorResMode(record.acqModeCode);
}

bool VykCamCtrl::IsColorResMode(int code) const
{
    return (code >= 0 && code <= 4) || (code >= 257 && code <= 259) || (code >= 273 && code <= 278) ||
           (code >= 290 && code <= 292) || code == 294 || code == 295 || code == 312 || code == 313;
}

int VykCamCtrl::GetCamTypeId() const { return ActiveType(); }

int VykCamCtrl::ReadyValue(int value, const char* notReadyText)
{
    if (IsReady())
        return value;
    lastError_ = kNotInitialised;
    Log(LOG_INFO, C42Log::kAllDetailBits, notReadyText);
    return 0;
}

int VykCamCtrl::GetPackSize()
{
    return ReadyValue(packSize_, "GetPackSize():                ## 'VykCamCtrl' not initialized ##");
}

int VykCamCtrl::GetPixClock()
{
    return ReadyValue(pixClock_, "GetPixClock():                ## 'VykCamCtrl' not initialized ##");
}

void VykCamCtrl::SetPackSize(int mode, bool store)
{
    if (!IsReady())
        return;
    if (mode == 1 && pixClock_ == 2)
        pixClock_ = 1;
    if (store) {
        VykPreferences& prefs = cmdProc_->GetPreferences();
        prefs.packSizeMode = mode;
        prefs.pixClockMode = pixClock_;
    }
    packSize_ = mode;
    activeCam->SetPackSize(mode);
}

void VykCamCtrl::SetPixClock(int mode, bool store)
{
    if (!IsReady() || (mode == 2 && packSize_ == 1))
        return;
    pixClock_ = mode;
    if (store)
        cmdProc_->GetPreferences().pixClockMode = mode;
    activeCam->SetPixClock(mode);
}

void VykCamCtrl::ApplyPackSizePref()
{
    if (cmdProc_)
        SetPackSize(cmdProc_->GetPreferences().packSizeMode, false);
}

void VykCamCtrl::ApplyPixClockPref()
{
    if (cmdProc_)
        SetPixClock(cmdProc_->GetPreferences().pixClockMode, false);
}

bool VykCamCtrl::SetTriggerIn(int mode) { return HasTrigger() && activeCam->SetTriggerIn(mode); }
bool VykCamCtrl::GetTriggerIn(int* mode) { return HasTrigger() && activeCam->GetTriggerIn(mode); }
bool VykCamCtrl::SetTriggerOut(int mode) { return HasTrigger() && activeCam->SetTriggerOut(mode); }
bool VykCamCtrl::GetTriggerOut(bool* on) { return HasTrigger() && activeCam->GetTriggerOut(on); }
bool VykCamCtrl::SetTriggerLevel(int mode, int level) { return HasTrigger() && activeCam->SetTriggerLevel(mode, level); }
bool VykCamCtrl::GetTriggerLevel(int* mode, int* level)
{
    return HasTrigger() && activeCam->GetTriggerLevel(mode, level);
}

bool VykCamCtrl::HasRef(int kind) const
{
    if (!IsReady())
        return false;
    return kind == 0 ? activeCam->IsBlackReady() : kind == 1 && activeCam->IsWhiteReady();
}

RefFileStatus VykCamCtrl::GetRefImgStatus(int kind)
{
    RefFileStatus status;
    if (!IsReady()) {
        Log(LOG_INFO, 0x20, "GetRefImgStatus():            ## 'VykCamCtrl' not initialized ##");
        return status;
    }
    if (kind == 0 || kind == 1) {
        const FilePath& path = kind == 0 ? activeCam->GetBlackRefPath() : activeCam->GetWhiteRefPath();
        if (!GetRefFileStatus(path.GetFullPath(), status))
            status.Clear();
    }
    return status;
}

std::string VykCamCtrl::GetSerialNumberText() const
{
    return IsReady() ? activeCam->GetSerialNumber() : std::string("<SN unknown>");
}

InfoRecord VykCamCtrl::GetCamInfo(int part, std::string* text)
{
    InfoRecord record;
    if (IsReady())
        activeCam->GetVersionText(&record, part, text);
    return record;
}

double VykCamCtrl::GetExposureTime(bool flag)
{
    if (!IsReady()) {
        Log(LOG_INFO, 0x20, "GetExposureTime():            ## 'VykCamCtrl' not initialized ##");
        return -1.0;
    }
    return activeCam->GetExposure(flag);
}

int VykCamCtrl::ScanCalib(int shotFlag)
{
    lastError_ = 0;
    if (!IsScanCam()) {
        lastError_ = kNotScanner;
        return kNotScanner;
    }
    return activeCam->ScanCalib(shotFlag);
}

ScanPositions* VykCamCtrl::ActiveScanPositions(int level, uint32_t bits, const char* notSupportedText)
{
    lastError_ = 0;
    ScanPositions* positions = IsScanCam() ? activeCam->GetScanPositions() : nullptr;
    if (!positions) {
        lastError_ = kNotScanner;
        Log(level, bits, notSupportedText);
    }
    return positions;
}

bool VykCamCtrl::IsUserCalibAvailable(int shotBit)
{
    const ScanPositions* positions =
        ActiveScanPositions(LOG_DETAIL, 0x20, "IsUserCalibAvailable():       ## camera not supported ##");
    const int set = ScanSetOfFlag(shotBit);
    return positions && set >= 0 && positions->user.State(set) == ScanPosRecord::kCalibrated;
}

bool VykCamCtrl::InvalidateUserCalibData(int bits)
{
    ScanPositions* positions = ActiveScanPositions(LOG_INFO, C42Log::kAllDetailBits,
                                                   "InvalidateUserCalibData():    ## camera not supported ##");
    if (!positions)
        return false;
    const int sets = bits & ((1 << ScanPosRecord::kSetCount) - 1);
    for (int set = 0; set < ScanPosRecord::kSetCount; ++set)
        if (sets & (1 << set))
            positions->user.SetState(set, 0);
    ReadScanPos(positions->file, positions->user, sets);
    return true;
}

bool VykCamCtrl::UpdateCalibData(int bits)
{
    ScanPositions* positions =
        ActiveScanPositions(LOG_INFO, C42Log::kAllDetailBits, "UpdateCalibData():            ## camera not supported ##");
    if (!positions)
        return false;
    MergeUserScanPos(positions->inUse, positions->user, bits, lastError_);
    cmdProc_->SetUserCalibChoice(static_cast<unsigned>(bits));
    return true;
}

bool VykCamCtrl::WriteScanPos()
{
    const ScanPositions* positions =
        ActiveScanPositions(LOG_INFO, C42Log::kAllDetailBits, "WriteScanPos():               ## camera not supported ##");
    if (!positions)
        return false;
    WriteScanPosFile(positions->user, positions->file);
    return true;
}

bool VykCamCtrl::GetScanCalibDayTime(RefFileStatus& out, int kind)
{
    out.Clear();
    const ScanPositions* positions =
        ActiveScanPositions(LOG_INFO, C42Log::kAllDetailBits, "GetScanCalibDayTime():        ## camera not supported ##");
    return positions && GetScanSetDate(kind, out, positions->user, lastError_);
}

std::string VykCamCtrl::GetBufferStateName(int state) const
{
    static const char* const kNames[] = {"FREE", "ACQ", "CAM", "PROC"};
    return state >= 0 && state < 4 ? kNames[state] : "INV.";
}

int VykCamCtrl::GetModelRows() { return IsReady() ? activeCam->GetModelRows() : 1; }
int VykCamCtrl::GetModelTimeLimit() { return IsReady() ? activeCam->GetModelTimeLimit() : 1; }
double VykCamCtrl::GetModelFactor(int mode) { return IsReady() ? activeCam->GetModeFactor(mode) : 1.0; }
int VykCamCtrl::GetModelValue() { return IsReady() ? activeCam->GetModelValue() : 1; }

bool VykCamCtrl::GetLiveResPair(int& live, int& capture) const
{
    const auto copied = [](int mode) { return TypeIn(mode, {0, 2, 44, 45, 46}); };
    live = copied(liveResMode_) ? liveResMode_ : 0;
    capture = copied(captureResMode_) ? captureResMode_ : 0;
    return !copied(liveResMode_) && !copied(captureResMode_);
}

bool VykCamCtrl::IsScanShotMode(int kind) const
{
    return kind == 1 && (IsC24Family() || IsM24Family()) && (activeCam->GetId() & 0x8000) != 0;
}

void VykCamCtrl::GetAcqParams(ImgInfo& out) const { out = acqParams_; }

void VykCamCtrl::SetAcqParams(const uint32_t* info, const void* modeRecord)
{
    if (info) {
        acqParams_.width = static_cast<int>(info[0]);
        acqParams_.height = static_cast<int>(info[1]);
        acqParams_.bitsPerSample = static_cast<int>(info[2]);
        acqParams_.planeType = static_cast<int>(info[4]);
    }
    static_assert(sizeof(AcqModeProps) >= 27 * sizeof(uint32_t));
    if (modeRecord)
        std::memcpy(acqParams_.further, static_cast<const uint32_t*>(modeRecord) + 21, sizeof(acqParams_.further));
}

int VykCamCtrl::GetBitRange(const puxImg& image, int* highest) const
{
    int bits = 0;
    for (uint32_t mask = image.bitmask; mask != 0; mask >>= 1)
        ++bits;
    if (highest)
        *highest = bits - 1;
    return bits;
}

bool VykCamCtrl::IsSpecialSubtype()
{
    if (!IsUsbCam())
        return true;
    char letter = 0;
    if (!CheckSubType(activeCam->GetId(), letter))
        return false;
    static const char kSpecial[] = "26:BKTVX`hopq";
    return letter != 0 && std::strchr(kSpecial, letter) != nullptr;
}

int VykCamCtrl::GetImgInfo(int modeKey, AcqModeProps* out)
{
    lastError_ = 0;
    CPuxCtrl* pux = CPuxCtrl::GetInstance();
    if (!pux || !pux->IsInitialized() || !activeCam)
        return kNoDriverWrapper;
    return pux->GetImgInfo(activeCam->GetId(), modeKey, out);
}

bool VykCamCtrl::CheckAcqModeFlags(unsigned flags) { return IsReady() && activeCam->CheckAcquisitionMode(flags); }
